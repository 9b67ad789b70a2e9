// The mode choice and the start of a game.
#include <QCoreApplication>
#include <QDir>
#include <QListWidget>
#include <QMessageBox>
#include "mainwindow/selcarte.h"
#include "shared/melanger.h"
#include "shared/zelglobal.h"
#include "toolkit/twips.h"

using namespace ZelGlobal;

void SelCarte::Choix_Click(int index)
{
    ModeJeu = index;
    NumCarte = index;
    NumDept->setVisible(Mode(ModeJeu).numeroVisible);
    // The mode's map drawn next, if it is not yet, for its game's start.
    if (isVisible())
        preparateur_->dessiner(Cartes(NumCarte)->picture(), Carte->cle(), true);
}

void SelCarte::Commencer_Click()
{
    if (débutEnAttente_)
        return;
    if (NbQuestions(ModeJeu) == 0) {
        // Nothing to ask: say which file is empty rather than start a game without questions.
        const QString fichier = QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromUtf8(Mode(ModeJeu).fichier));
        QMessageBox::warning(this, QStringLiteral("Zelmoria"),
                             QStringLiteral("Le jeu « %1 » ne peut pas commencer : le fichier\n%2\nne contient aucun lieu.")
                                 .arg(QString::fromUtf8(Mode(ModeJeu).option), QDir::toNativeSeparators(fichier)));
        return;
    }
    if (attente_) {
        // A check of the abandoned game still waits: it ends first, without acting, and the new game
        // starts once it has unwound, so that nothing of the old question reaches the new game.
        abandonnerAttente();
        débutEnAttente_ = true;
        QMetaObject::invokeMethod(this, [this] { débutDifféré(); }, Qt::QueuedConnection);
        return;
    }
    lancerPartie();
}

void SelCarte::débutDifféré()
{
    if (attente_) { // still unwinding
        QMetaObject::invokeMethod(this, [this] { débutDifféré(); }, Qt::QueuedConnection);
        return;
    }
    débutEnAttente_ = false;
    Commencer_Click();
}

void SelCarte::lancerPartie()
{
    ++partie_;
    modePartie_ = ModeJeu;

    ChoixJeu->setEnabled(false);
    Commencer->hide();
    Suivant->show();
    Suivant->setEnabled(false);
    Carte->setActif(true);
    for (int i = 1; i <= 97; ++i) {
        if (tk::ImageBox* d = Depts.existant(i))
            d->hide();
        if (tk::Etiquette* e = NomLieu.existant(i))
            e->hide();
    }
    Carte->setPicture(Cartes(NumCarte)->picture());
    SauveCarte();
    RepBonnes->setCaption(QStringLiteral("0"));
    RepFausses->setCaption(QStringLiteral("0"));
    RepPourcent->setCaption(QStringLiteral("0%"));
    ListePointé->clear();
    NbPoints = 0;
    NbFausses = 0;
    NbBonnes = 0;
    Barre->Cls();
    Points->setCaption(QStringLiteral("0"));
    // The widths in single precision, the quotients kept in double. The widths are those of the
    // drawing areas: taken with the borders, the last steps of a game would lie under them, unseen.
    PasBarre = static_cast<double>(static_cast<float>(Barre->largeurInterieure())) / NbQuestions(ModeJeu);
    PasBarreNbQ =
        static_cast<double>(static_cast<float>(BarreNbQ->largeurInterieure())) / zel::ajouter16(NbQuestions(ModeJeu), 1);
    BarreNbQ->Cls();
    QRestantes->setCaption(ModeJeu == JeuPuzzle ? QStringLiteral("96") : QString::number(NbQuestions(ModeJeu)));
    NumQuestion = 1;
    Continuer = false;

    switch (ModeJeu) {
    case JeuRégions: MélangerRégions(); break;
    case JeuDépartements: MélangerDépartements(); break;
    case JeuPréfectures: MélangerPréfectures(); break;
    case JeuSousPréfectures: MélangerSousPréfectures(); break;
    case JeuRivières: MélangerRivières(); break;
    default: DébutPuzzle(); return;
    }
    AfficherQuestion();
}

void SelCarte::AfficherQuestion()
{
    const int q = NumQuestion;
    switch (ModeJeu) {
    case JeuRégions:
        Trouver->setCaption(RegTexte(q, 1));
        break;
    case JeuDépartements:
        NumDept->setCaption(DeptTexte(q, 1));
        Trouver->setCaption(DeptTexte(q, 2));
        break;
    case JeuPréfectures:
        NumDept->setCaption(PrefTexte(q, 1));
        Trouver->setCaption(PrefTexte(q, 2));
        break;
    case JeuSousPréfectures:
        NumDept->setCaption(SPrefTexte(q, 1));
        Trouver->setCaption(SPrefTexte(q, 2) + QStringLiteral(" (") + SPrefCompl(q) + QStringLiteral(")"));
        break;
    case JeuRivières:
        Trouver->setCaption(RivNom(q));
        break;
    default:
        break;
    }
}
