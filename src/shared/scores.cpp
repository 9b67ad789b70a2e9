#include "shared/scores.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include "shared/profil.h"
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

bool EcrireMeilleurScore(int typeJeu, const FicheScore& fiche, QString* erreur)
{
    const QString section = QString::fromUtf8(ZelGlobal::Mode(typeJeu).section);
    const QString lu = fichierIniLu();
    return ecrireFichierProfil(ZelGlobal::FichierIni, section,
                               {{QStringLiteral("Score"), fiche.Score},
                                {QStringLiteral("Nom"), fiche.Nom},
                                {QStringLiteral("Date"), fiche.Date}},
                               erreur, lu == ZelGlobal::FichierIni ? QString() : lu);
}

QString cheminFichierIni(const QString& dossierProgramme)
{
    const QString nom = QStringLiteral("Zelmoria.ini");
    const QFileInfo dossier(dossierProgramme);
    const QFileInfo fichier(QDir(dossierProgramme).filePath(nom));
    // A new file needs a writable folder; an existing one is replaced through a temporary file beside
    // it, which needs the folder too, so the file's own permission alone is not enough.
    if (dossier.isDir() && dossier.isWritable() && (!fichier.exists() || fichier.isWritable()))
        return fichier.absoluteFilePath();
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
    const QString programme = QFileInfo(QDir(dossierProgramme).filePath(QStringLiteral("Zelmoria.ini"))).absoluteFilePath();
    ZelGlobal::FichierIni = cheminFichierIni(dossierProgramme);
    fichierUtilisateur() = ZelGlobal::FichierIni;
    fichierProgramme() = ZelGlobal::FichierIni == programme ? QString() : programme;
}

QString fichierIniLu()
{
    const QString& f = ZelGlobal::FichierIni;
    if (f == fichierUtilisateur() && !fichierProgramme().isEmpty() && !QFileInfo::exists(f))
        return fichierProgramme();
    return f;
}

} // namespace zel
