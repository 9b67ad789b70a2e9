/*
 * Checks the runtime helpers that behave differently from plain C++. CInt and CLng round halves to
 * even and throw ErreurExecution past their range. Entier16 arithmetic throws on overflow, while
 * formatEntier and formatPourcent round halves away from zero. formatDate always writes day, month
 * and year as two digits each, Val reads the number a text begins with, and Tableau indices stop
 * at an inclusive upper bound.
 */
#include <gtest/gtest.h>

#include <cmath>
#include "shared/runtime.h"
#include "shared/tableau.h"

using namespace zel;

TEST(Arrondis, HalvesToEvenFor16BitConversions)
{
    // Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4; -32768.5 stays in range
    // because its even neighbour is -32768.
    const struct { double x; int attendu; } cas[] = {
        {2.5, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4}, {0.5, 0}, {1.5, 2}, {7.5, 8}, {8.5, 8},
        {9.6, 10}, {15.0, 15}, {2.4999, 2}, {-0.4, 0}, {32767.4, 32767}, {-32768.5, -32768},
    };
    for (const auto& c : cas)
        EXPECT_EQ(CInt(c.x), c.attendu) << c.x;
}

TEST(Arrondis, OverflowIsAnError)
{
    // 32767.5 rounds to the even 32768, one past the 16-bit maximum, so it throws just as NaN and
    // far values do.
    for (double x : {32767.5, 32768.0, -32769.0, 1e10, std::nan("")})
        EXPECT_THROW(CInt(x), ErreurExecution) << x;
    EXPECT_EQ(CLng(2147483647.0), 2147483647);
    EXPECT_THROW(CLng(2147483647.5), ErreurExecution);
}

TEST(Entiers16, CheckedArithmetic)
{
    Entier16 n = 32766;
    ++n;
    EXPECT_EQ(int(n), 32767);
    // n already holds 32767, so one more leaves the 16-bit range.
    EXPECT_THROW(++n, ErreurExecution);
    EXPECT_THROW(Entier16(40000), ErreurExecution);
    EXPECT_EQ(multiplier16(10, 15), 150);
    EXPECT_THROW(multiplier16(10, 4000), ErreurExecution);
    EXPECT_THROW(ajouter16(32000, 1000), ErreurExecution);
    // -32000 - 768 lands exactly on the 16-bit minimum and is accepted.
    EXPECT_EQ(soustraire16(-32000, 768), -32768);
}

TEST(Formats, WholeNumberAndPercentRoundHalvesAwayFromZero)
{
    // Unlike CInt, 2.5 gives 3 and -0.5 gives -1, while 0.125 and -0.2 are below the half and give
    // 0.
    const struct { double x; const char* entier; } entiers[] = {
        {0.0, "0"},     {0.5, "1"},      {1.5, "2"},     {2.5, "3"},      {-0.5, "-1"},
        {-0.2, "0"},    {199.5, "200"},  {0.125, "0"},   {133.33, "133"}, {123456.0, "123456"},
    };
    for (const auto& c : entiers)
        EXPECT_EQ(formatEntier(c.x), QString::fromUtf8(c.entier)) << c.x;

    // The percentage of a ratio of counts, exact: 23 / 40 is 57.5 %, which binary floating point
    // puts just below the half.
    const struct { long long n, d; const char* pourcent; } pourcents[] = {
        {1, 2, "50%"},    {1, 8, "13%"},     {23, 40, "58%"},   {46, 80, "58%"},  {29, 200, "15%"},
        {57, 200, "29%"}, {113, 200, "57%"}, {115, 200, "58%"}, {199, 200, "100%"}, {249, 250, "100%"},
        {0, 7, "0%"},     {3, 2, "150%"},    {-1, 8, "-13%"},   {1, -8, "-13%"},  {-1, -200, "1%"},
    };
    // The sign comes from numerator and denominator together: -1 / -200 is +0.5 %, which rounds
    // away from zero to 1%.
    for (const auto& c : pourcents)
        EXPECT_EQ(formatPourcent(c.n, c.d), QString::fromUtf8(c.pourcent)) << c.n << "/" << c.d;
    // A zero denominator throws instead of giving any text.
    EXPECT_THROW(formatPourcent(0, 0), ErreurExecution);
}

TEST(Formats, DateIsTwoDigitsEachWithTheLocalesSeparator)
{
    // Day, month, year in that order whatever the locale's own order; only the separator is its.
    const struct { const char* locale; const char* attendu; } cas[] = {
        {"fr_FR", "05/03/24"}, {"en_US", "05/03/24"}, {"ja_JP", "05/03/24"},
        {"de_DE", "05.03.24"}, {"hu_HU", "05.03.24"}, {"sk_SK", "05.03.24"},
        {"nl_NL", "05-03-24"}, {"sv_SE", "05-03-24"},
        {"ar_EG", "05/03/24"}, // direction marks around the slash are left out
        {"C", "05/03/24"},     // a month name and no separator: the slash
    };
    for (const auto& c : cas)
        EXPECT_EQ(formatDate(QDate(2024, 3, 5), QLocale(QString::fromLatin1(c.locale))), QString::fromUtf8(c.attendu))
            << c.locale;
    // Only the last two digits of the year are kept, so 1999 gives 99 and 2000 gives 00.
    EXPECT_EQ(formatDate(QDate(1999, 12, 31), QLocale(QLocale::French)), QStringLiteral("31/12/99"));
    EXPECT_EQ(formatDate(QDate(2000, 1, 1), QLocale(QLocale::German)), QStringLiteral("01.01.00"));
}

TEST(Formats, NumberATextBeginsWith)
{
    // Leading spaces are skipped, and the longest number at the start is read. "1e" stops before
    // its empty exponent, no digits gives 0, and a leading zero is not an octal prefix.
    const struct { const char* texte; double attendu; } cas[] = {
        {"150", 150}, {"  42 points", 42}, {"abc", 0}, {"", 0}, {"-12", -12}, {"+7", 7},
        {"3.5", 3.5}, {".5", 0.5}, {"1e2", 100}, {"1e", 1}, {"12abc", 12}, {"-", 0},
        {"200", 200}, {"0150", 150},
    };
    for (const auto& c : cas)
        EXPECT_DOUBLE_EQ(Val(QString::fromUtf8(c.texte)), c.attendu) << c.texte;
}

TEST(Tableaux, IndexOutsideBoundsIsAnError)
{
    // Indices run from 0 to 25 inclusive, so 25 is valid and 26 is not.
    Tableau<int, 25> t;
    t(0) = 1;
    t(25) = 2;
    EXPECT_EQ(t(25), 2);
    EXPECT_THROW(t(26), ErreurExecution);
    EXPECT_THROW(t(-1), ErreurExecution);
    // Each dimension has the same inclusive bound, 0 to 3 for the first and 0 to 2 for the second.
    Tableau2<int, 3, 2> u;
    u(3, 2) = 5;
    EXPECT_EQ(u(3, 2), 5);
    EXPECT_THROW(u(3, 3), ErreurExecution);
    EXPECT_THROW(u(4, 0), ErreurExecution);
}
