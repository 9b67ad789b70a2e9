#include "shared/runtime.h"

#include <cfenv>
#include <cmath>
#include <limits>
#include "shared/erreurs.h"

namespace zel {

int16_t Entier16::verifier(long long v)
{
    if (v < std::numeric_limits<int16_t>::min() || v > std::numeric_limits<int16_t>::max())
        erreurDepassement(std::to_string(v) + " ne tient pas dans un entier de 16 bits");
    return static_cast<int16_t>(v);
}

namespace {
int16_t en16(long long v, const char* op)
{
    if (v < -32768 || v > 32767)
        erreurDepassement(std::string(op) + " donne " + std::to_string(v) + ", hors des 16 bits");
    return static_cast<int16_t>(v);
}
} // namespace

int16_t ajouter16(int a, int b) { return en16(static_cast<long long>(a) + b, "l'addition"); }
int16_t soustraire16(int a, int b) { return en16(static_cast<long long>(a) - b, "la soustraction"); }
int16_t multiplier16(int a, int b) { return en16(static_cast<long long>(a) * b, "la multiplication"); }

double arrondiPair(double x)
{
    // The default rounding mode of the FPU is to nearest, ties to even; make it explicit.
    const int mode = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double r = std::nearbyint(x);
    std::fesetround(mode);
    return r;
}

int16_t CInt(double x)
{
    const double r = arrondiPair(x);
    if (!(r >= -32768.0 && r <= 32767.0))
        erreurDepassement(std::to_string(x) + " ne tient pas dans un entier de 16 bits");
    return static_cast<int16_t>(r);
}

int32_t CLng(double x)
{
    const double r = arrondiPair(x);
    if (!(r >= -2147483648.0 && r <= 2147483647.0))
        erreurDepassement(std::to_string(x) + " ne tient pas dans un entier de 32 bits");
    return static_cast<int32_t>(r);
}

QString formatEntier(double x)
{
    const double r = std::round(x); // halves away from zero
    if (r == 0.0)
        return QStringLiteral("0"); // never "-0"
    return QString::number(r, 'f', 0);
}

QString formatPourcent(long long numérateur, long long dénominateur)
{
    if (dénominateur == 0)
        erreur("division par zéro : un taux sans aucune réponse");
    if (dénominateur < 0) {
        numérateur = -numérateur;
        dénominateur = -dénominateur;
    }
    // |100 n / d| + 1/2, rounded down, is the nearest whole number with halves away from zero.
    const long long absolu = numérateur < 0 ? -numérateur : numérateur;
    const long long arrondi = (200 * absolu + dénominateur) / (2 * dénominateur);
    return QString::number(numérateur < 0 ? -arrondi : arrondi) + QLatin1Char('%');
}

namespace {
// The characters that follow the first field of the locale's short date format, blanks and direction
// marks left out ("dd.MM.yy" gives ".", "yyyy. MM. dd." gives "."). A format without one, such as the
// C locale's "d MMM yyyy", keeps the slash.
QString separateurDate(const QLocale& locale)
{
    const QString f = locale.dateFormat(QLocale::ShortFormat);
    qsizetype i = 0;
    while (i < f.size() && !f[i].isLetter())
        ++i;
    while (i < f.size() && f[i].isLetter())
        ++i;
    QString separateur;
    for (; i < f.size() && !f[i].isLetter() && f[i] != u'\''; ++i)
        if (!f[i].isSpace() && f[i].category() != QChar::Other_Format)
            separateur += f[i];
    return separateur.isEmpty() ? QStringLiteral("/") : separateur;
}
} // namespace

QString formatDate(const QDate& d) { return formatDate(d, QLocale::system()); }

QString formatDate(const QDate& d, const QLocale& locale)
{
    const QString s = separateurDate(locale);
    return d.toString(QStringLiteral("dd")) + s + d.toString(QStringLiteral("MM")) + s + d.toString(QStringLiteral("yy"));
}

double Val(const QString& texte)
{
    int i = 0;
    const int n = static_cast<int>(texte.size());
    while (i < n && (texte[i] == u' ' || texte[i] == u'\t' || texte[i] == u'\n' || texte[i] == u'\r'))
        ++i;
    const int debut = i;
    if (i < n && (texte[i] == u'+' || texte[i] == u'-'))
        ++i;
    int chiffres = 0;
    while (i < n && texte[i].isDigit() && texte[i].unicode() < 128) { ++i; ++chiffres; }
    if (i < n && texte[i] == u'.') {
        ++i;
        while (i < n && texte[i].isDigit() && texte[i].unicode() < 128) { ++i; ++chiffres; }
    }
    if (chiffres == 0)
        return 0.0;
    // An exponent counts only when digits follow it.
    if (i < n && (texte[i] == u'e' || texte[i] == u'E')) {
        int j = i + 1;
        if (j < n && (texte[j] == u'+' || texte[j] == u'-'))
            ++j;
        if (j < n && texte[j].isDigit() && texte[j].unicode() < 128) {
            while (j < n && texte[j].isDigit() && texte[j].unicode() < 128)
                ++j;
            i = j;
        }
    }
    bool ok = false;
    const double v = texte.mid(debut, i - debut).toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0.0;
}

} // namespace zel
