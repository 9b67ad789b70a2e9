// The end of a game and the best-score update.
#include <QDate>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include "mainwindow/selcarte.h"
#include "shared/jugement.h"
#include "shared/scores.h"
#include "shared/zelglobal.h"
#include "toolkit/twips.h"

using namespace ZelGlobal;

namespace {

// The input box: the text typed, empty when cancelled. It takes no more than the settings file
// gives back.
QString demanderNom(QWidget* parent, const QString& invitation, const QString& nomParDéfaut)
{
    QInputDialog boîte(parent);
    boîte.setInputMode(QInputDialog::TextInput);
    boîte.setWindowTitle(QStringLiteral("Mise à jour du Score"));
    boîte.setLabelText(invitation);
    boîte.setTextValue(nomParDéfaut);
    boîte.setCancelButtonText(QStringLiteral("Annuler")); // the player's language, not the toolkit's
    if (auto* saisie = boîte.findChild<QLineEdit*>())
        saisie->setMaxLength(zel::LongueurMaxNom);
    if (boîte.exec() != QDialog::Accepted)
        return QString();
    return zel::nomPourRecord(boîte.textValue());
}

} // namespace

void SelCarte::Résultat()
{
    DessineBarre();
    calculerEtAfficherPoints();
    BarreNbQ->Box(0, 0, static_cast<float>(tk::largeur(BarreNbQ)), static_cast<float>(tk::hauteur(BarreNbQ)),
                  0x00800000);
    QRestantes->setCaption(QStringLiteral("0"));

    // Back to the choice state.
    Carte->setActif(false);
    ChoixJeu->setEnabled(true);
    Suivant->hide();
    Commencer->show();
    NumDept->setCaption(QString());
    Barre->Refresh();
    BarreNbQ->Refresh();
    Points->repaint();
    Trouver->setCaption(QStringLiteral("Terminé !"));

    LireScores();
    if (RepPourcent->caption() == QLatin1String("100%")) {
        Points->setCaption(QStringLiteral("200"));
        NbPoints = 200;
    }
    if (!(NbPoints > zel::Val(MeilleurScore(ModeJeu))))
        return;

    SectionIni = QString::fromUtf8(Mode(ModeJeu).section);
    const QString invitation = zel::invitationRecord(MeilleurNom(ModeJeu), MeilleureDate(ModeJeu),
                                                     MeilleurScore(ModeJeu), NbPoints, RetourLigne);
    const QString nom = demanderNom(this, invitation, MeilleurNom(ModeJeu));
    if (nom.isEmpty())
        return;
    const FicheScore fiche{zel::formatEntier(NbPoints), nom, zel::formatDate(QDate::currentDate())};
    QString erreur;
    // Another game may have stored a better score while the box was open: the write compares again.
    if (!zel::EcrireMeilleurScore(ModeJeu, fiche, &erreur, NbPoints))
        QMessageBox::warning(this, QStringLiteral("Zelmoria"),
                             QStringLiteral("Le meilleur score n'a pas été enregistré.\n\n") + erreur);
}
