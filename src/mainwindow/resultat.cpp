// The end of a game and the best-score update.
#include <QApplication>
#include <QDate>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QWindow>
#include "mainwindow/selcarte.h"
#include "shared/jugement.h"
#include "shared/profil.h"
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

// While the record waits for another program to let go of the settings file (a few seconds at most),
// the window stays drawn and shows that it is busy, but takes no press and no key: they are dropped,
// as on a window behind a message box. A request to close the window is carried out once the record
// is written.
class AttenteDuVerrou : public QObject {
public:
    explicit AttenteDuVerrou(QWidget* fenêtre) : fenêtre_(fenêtre)
    {
        zel::fixerAttenteVerrou([this] { pendant(); });
    }
    ~AttenteDuVerrou() override
    {
        zel::fixerAttenteVerrou({});
        if (occupée_) {
            qApp->removeEventFilter(this);
            QApplication::restoreOverrideCursor();
        }
        if (fermer_)
            QMetaObject::invokeMethod(fenêtre_, &QWidget::close, Qt::QueuedConnection);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::ContextMenu:
            return true;
        case QEvent::Close:
            if (o == fenêtre_->windowHandle() || o == fenêtre_) {
                fermer_ = true;
                e->ignore();
                return true;
            }
            return false;
        default:
            return false;
        }
    }

private:
    void pendant()
    {
        if (!occupée_) {
            occupée_ = true;
            QApplication::setOverrideCursor(Qt::WaitCursor);
            qApp->installEventFilter(this);
        }
        QCoreApplication::processEvents();
    }

    QWidget* fenêtre_;
    bool occupée_ = false;
    bool fermer_ = false;
};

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
    bool écrit = false;
    {
        const AttenteDuVerrou attente(this);
        // Another game may have stored a better score while the box was open: the write compares again.
        écrit = zel::EcrireMeilleurScore(ModeJeu, fiche, &erreur, NbPoints);
    }
    if (!écrit)
        QMessageBox::warning(this, QStringLiteral("Zelmoria"),
                             QStringLiteral("Le meilleur score n'a pas été enregistré.\n\n") + erreur);
}
