#include "shared/profil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace zel {

namespace {

// Bytes 0x80..0x9F of Windows-1252.
constexpr char16_t kHaut1252[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

bool estBlanc(QChar c) { return c == u' ' || c == u'\t'; }

QString sansBlancs(QStringView s)
{
    qsizetype debut = 0, fin = s.size();
    while (debut < fin && estBlanc(s[debut]))
        ++debut;
    while (fin > debut && estBlanc(s[fin - 1]))
        --fin;
    return s.mid(debut, fin - debut).toString();
}

bool memeNom(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Reads a whole file. `existe` tells a missing file apart from one that cannot be read.
bool lireOctets(const QString& chemin, QByteArray& octets, bool& existe, QString& raison)
{
    QFile f(chemin);
    existe = f.exists();
    if (!existe)
        return false;
    if (!f.open(QIODevice::ReadOnly)) {
        raison = f.errorString();
        return false;
    }
    octets = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        raison = f.errorString();
        return false;
    }
    return true;
}

} // namespace

QString depuisWindows1252(QByteArrayView octets)
{
    QString s;
    s.reserve(octets.size());
    for (char o : octets) {
        const auto b = static_cast<unsigned char>(o);
        s.append(b >= 0x80 && b < 0xA0 ? QChar(kHaut1252[b - 0x80]) : QChar(b));
    }
    return s;
}

QByteArray versWindows1252(const QString& texte)
{
    QByteArray o;
    o.reserve(texte.size());
    for (qsizetype i = 0; i < texte.size(); ++i) {
        const char16_t c = texte[i].unicode();
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            o.append(static_cast<char>(c));
            continue;
        }
        char sortie = '?';
        for (int k = 0; k < 32; ++k)
            if (kHaut1252[k] == c)
                sortie = static_cast<char>(0x80 + k);
        // One character outside the plane takes two code units; it becomes a single '?'.
        if (QChar::isHighSurrogate(c) && i + 1 < texte.size() && texte[i + 1].isLowSurrogate())
            ++i;
        o.append(sortie);
    }
    return o;
}

FichierProfil::Ligne FichierProfil::analyser(const QByteArray& brut)
{
    Ligne l;
    l.brut = brut;
    const QString t = sansBlancs(depuisWindows1252(brut));
    if (t.startsWith(u'[')) {
        l.entete = true;
        const qsizetype fin = t.indexOf(u']');
        l.section = sansBlancs(QStringView(t).mid(1, fin < 0 ? -1 : fin - 1));
    } else if (!t.startsWith(u';')) {
        const qsizetype egal = t.indexOf(u'=');
        if (egal >= 0) {
            l.estCle = true;
            l.cle = sansBlancs(QStringView(t).left(egal));
        }
    }
    return l;
}

FichierProfil FichierProfil::depuisOctets(QByteArrayView octets)
{
    FichierProfil p;
    qsizetype debut = 0;
    while (debut < octets.size()) {
        qsizetype fin = octets.indexOf('\n', debut);
        const qsizetype suivant = fin < 0 ? octets.size() : fin + 1;
        if (fin < 0)
            fin = octets.size();
        // CR LF or a lone LF ends a line.
        qsizetype finTexte = fin;
        if (finTexte > debut && octets[finTexte - 1] == '\r')
            --finTexte;
        p.lignes_.push_back(analyser(octets.sliced(debut, finTexte - debut).toByteArray()));
        debut = suivant;
    }
    return p;
}

int FichierProfil::chercherSection(const QString& section) const
{
    for (size_t i = 0; i < lignes_.size(); ++i)
        if (lignes_[i].entete && memeNom(lignes_[i].section, section))
            return static_cast<int>(i);
    return -1;
}

QString FichierProfil::valeur(const QString& section, const QString& cle) const
{
    const int s = chercherSection(section);
    if (s < 0)
        return {};
    for (size_t i = static_cast<size_t>(s) + 1; i < lignes_.size() && !lignes_[i].entete; ++i) {
        const Ligne& l = lignes_[i];
        if (!l.estCle || !memeNom(l.cle, cle))
            continue;
        const QString t = depuisWindows1252(l.brut);
        QString v = sansBlancs(QStringView(t).mid(t.indexOf(u'=') + 1));
        if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
            v = v.mid(1, v.size() - 2);
        return v.left(LongueurMaxValeurProfil);
    }
    return {};
}

void FichierProfil::fixer(const QString& section, const QString& cle, const QString& valeur)
{
    QString v = valeur;
    v.replace(u'\r', u' ').replace(u'\n', u' ');
    const auto ligneCle = [&](const QString& nom) {
        return analyser(versWindows1252(nom) + '=' + versWindows1252(v));
    };

    const int s = chercherSection(section);
    if (s < 0) {
        lignes_.push_back(analyser(versWindows1252(QLatin1Char('[') + section + QLatin1Char(']'))));
        lignes_.push_back(ligneCle(cle));
        return;
    }
    // The key's own line if the section has it; otherwise after the section's last non-blank line,
    // so that a blank line before the next section stays where it is.
    size_t apres = static_cast<size_t>(s);
    for (size_t i = apres + 1; i < lignes_.size() && !lignes_[i].entete; ++i) {
        Ligne& l = lignes_[i];
        if (l.estCle && memeNom(l.cle, cle)) {
            l = ligneCle(l.cle); // keeps the name as the file spells it
            return;
        }
        if (!sansBlancs(depuisWindows1252(l.brut)).isEmpty())
            apres = i;
    }
    lignes_.insert(lignes_.begin() + static_cast<std::ptrdiff_t>(apres) + 1, ligneCle(cle));
}

QByteArray FichierProfil::octets() const
{
    QByteArray o;
    for (const Ligne& l : lignes_)
        o += l.brut + "\r\n";
    return o;
}

FichierProfil lireFichierProfil(const QString& chemin)
{
    QByteArray octets;
    bool existe = false;
    QString raison;
    if (!lireOctets(chemin, octets, existe, raison))
        return {};
    return FichierProfil::depuisOctets(octets);
}

bool ecrireFichierProfil(const QString& chemin, const QString& section,
                         const std::vector<std::pair<QString, QString>>& valeurs, QString* erreur,
                         const QString& depart)
{
    const auto echec = [&](const QString& raison) {
        if (erreur)
            *erreur = QStringLiteral("Le fichier « %1 » n'a pas pu être écrit : %2")
                          .arg(QDir::toNativeSeparators(chemin), raison);
        return false;
    };

    const QString dossier = QFileInfo(chemin).absolutePath();
    if (!QDir().mkpath(dossier))
        return echec(QStringLiteral("le dossier « %1 » ne peut pas être créé")
                         .arg(QDir::toNativeSeparators(dossier)));

    // Every other line of the file must survive: a file that exists but cannot be read is not
    // overwritten.
    QByteArray ancien;
    bool existe = false;
    QString raison;
    if (!lireOctets(chemin, ancien, existe, raison) && existe)
        return echec(QStringLiteral("il ne peut pas être lu (%1)").arg(raison));
    if (!existe && !depart.isEmpty() && !lireOctets(depart, ancien, existe, raison) && existe)
        return echec(QStringLiteral("le fichier « %1 », dont il reprend les lignes, ne peut pas être lu (%2)")
                         .arg(QDir::toNativeSeparators(depart), raison));

    FichierProfil p = FichierProfil::depuisOctets(ancien);
    for (const auto& [cle, valeur] : valeurs)
        p.fixer(section, cle, valeur);
    const QByteArray nouveau = p.octets();

    // QSaveFile writes a temporary file beside the target, syncs it and renames it on commit.
    QSaveFile f(chemin);
    if (!f.open(QIODevice::WriteOnly))
        return echec(f.errorString());
    if (f.write(nouveau) != nouveau.size()) {
        const QString r = f.errorString();
        f.cancelWriting();
        return echec(r);
    }
    if (!f.commit())
        return echec(f.errorString());
    return true;
}

} // namespace zel
