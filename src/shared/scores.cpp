#include "shared/scores.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include "shared/profil.h"
#include "shared/runtime.h"
#include "shared/zelglobal.h"

void LireScores()
{
    using namespace ZelGlobal;
    const zel::FichierProfil ini = zel::lireFichierProfil(zel::fichierIniLu());
    for (int c = 1; c <= 6; ++c) {
        const QString section = QString::fromUtf8(Mode(c).section);
        MeilleurScore(c) = ini.valeur(section, QStringLiteral("Score"));
        if (MeilleurScore(c).isEmpty())
            MeilleurScore(c) = QStringLiteral("0");
        MeilleurNom(c) = ini.valeur(section, QStringLiteral("Nom"));
        if (MeilleurNom(c).isEmpty())
            MeilleurNom(c) = QStringLiteral("Personne");
        MeilleureDate(c) = ini.valeur(section, QStringLiteral("Date"));
    }
}

namespace zel {

bool EcrireMeilleurScore(int typeJeu, const FicheScore& fiche, QString* erreur, std::optional<double> points)
{
    const QString& fichier = ZelGlobal::FichierIni;
    if (fichier.isEmpty()) {
        if (erreur)
            *erreur = QStringLiteral("Le dossier du programme ne peut pas être écrit, et l'utilisateur n'a pas de "
                                     "dossier personnel où garder ses scores (la variable HOME n'est pas définie).");
        return false;
    }
    const QString section = QString::fromUtf8(ZelGlobal::Mode(typeJeu).section);
    // For example, a fiche.Score of "1200 pts" with no `points` compares as 1200.
    const double nouveau = points.value_or(Val(fiche.Score));
    FicheScore enPlace;
    // Runs under the lock on the file just read again. enPlace keeps what stood there so that the
    // refusal message can name it.
    const auto changer = [&](FichierProfil& p) {
        enPlace = {p.valeur(section, QStringLiteral("Score")), p.valeur(section, QStringLiteral("Nom")), {}};
        // A tie does not replace the record. An empty stored Score reads as 0, so a score of 0 is
        // never written.
        if (!(nouveau > Val(enPlace.Score)))
            return false;
        p.fixer(section, QStringLiteral("Score"), fiche.Score);
        p.fixer(section, QStringLiteral("Nom"), fiche.Nom);
        p.fixer(section, QStringLiteral("Date"), fiche.Date);
        return true;
    };
    const QString lu = fichierIniLu();
    QString raison;
    // When the file read differs from the file written, it becomes the starting content. A user's
    // first file then keeps the other modes' records from the program-side file.
    switch (modifierFichierProfil(fichier, changer, &raison, lu == fichier ? QString() : lu)) {
    case Modification::Faite:
        return true;
    case Modification::Inutile:
        // `changer` declined: the score stored by then is equal or higher.
        raison = QStringLiteral("Entre-temps, %1 a enregistré %2 points dans ce mode depuis une autre partie.")
                     .arg(enPlace.Nom.isEmpty() ? QStringLiteral("Personne") : enPlace.Nom,
                          enPlace.Score.isEmpty() ? QStringLiteral("0") : enPlace.Score);
        break;
    case Modification::Echouee:
        // The reason is already set by modifierFichierProfil.
        break;
    }
    if (erreur)
        *erreur = raison;
    return false;
}

QString cheminFichierIni(const QString& dossierProgramme)
{
    const QString nom = QStringLiteral("Zelmoria.ini");
    const QFileInfo dossier(dossierProgramme);
    const QFileInfo fichier(QDir(dossierProgramme).filePath(nom));
    // A new file needs a writable folder; an existing one is replaced through a temporary file beside
    // it, which needs the folder too, so the file's own permission alone is not enough.
    if (dossier.isDir() && dossier.isWritable() && (fichierAbsent(fichier.filePath()) || fichier.isWritable()))
        return fichier.absoluteFilePath();
#ifdef Q_OS_UNIX
    // Without them Qt falls back on the root folder, "/.config": no place for a user's scores.
    if (!qEnvironmentVariable("XDG_CONFIG_HOME").startsWith(u'/') && !qEnvironmentVariable("HOME").startsWith(u'/'))
        return {};
#endif
    // Only reached when the program folder cannot take the file.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)).filePath(nom);
}

namespace {
// The user's file as fixerFichierIni set it, and the file beside the program that stands in for it.
// Both apply only while FichierIni is still that file.
QString& fichierUtilisateur()
{
    static QString f;
    return f;
}
QString& fichierProgramme()
{
    static QString f;
    return f;
}
} // namespace

void fixerFichierIni(const QString& dossierProgramme)
{
    // This is built the same way as the first path in cheminFichierIni, so the comparison on the
    // next lines matches when the program folder was chosen.
    const QString programme = QFileInfo(QDir(dossierProgramme).filePath(QStringLiteral("Zelmoria.ini"))).absoluteFilePath();
    ZelGlobal::FichierIni = cheminFichierIni(dossierProgramme);
    fichierUtilisateur() = ZelGlobal::FichierIni;
    fichierProgramme() = ZelGlobal::FichierIni == programme ? QString() : programme;
}

QString fichierIniLu()
{
    const QString& f = ZelGlobal::FichierIni;
    if (f == fichierUtilisateur() && !fichierProgramme().isEmpty() && (f.isEmpty() || fichierAbsent(f)))
        return fichierProgramme();
    return f;
}

} // namespace zel
