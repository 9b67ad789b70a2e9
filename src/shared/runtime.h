#pragma once
// Number helpers with the game's rules: conversions to 16-bit integers round a half to the even
// neighbour and fail on overflow; the display patterns "0", "#0" and "0%" round a half away from zero.
#include <QDate>
#include <QLocale>
#include <QString>
#include <cstdint>

namespace zel {

// A 16-bit integer whose every store is checked: a value outside -32768..32767 is an overflow error.
class Entier16 {
public:
    constexpr Entier16() = default;
    Entier16(int v) : v_(verifier(v)) {}
    operator int() const { return v_; }
    Entier16& operator+=(int d) { v_ = verifier(static_cast<long long>(v_) + d); return *this; }
    Entier16& operator-=(int d) { v_ = verifier(static_cast<long long>(v_) - d); return *this; }
    Entier16& operator++() { return *this += 1; }
    Entier16& operator--() { return *this -= 1; }

private:
    static int16_t verifier(long long v);
    int16_t v_ = 0;
};

// Checked 16-bit arithmetic, for the places where an intermediate result must stay in range.
int16_t ajouter16(int a, int b);
int16_t soustraire16(int a, int b);
int16_t multiplier16(int a, int b);

// Nearest integer, a half to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
double arrondiPair(double x);
// To a 16-bit / 32-bit integer with that rounding; out of range (or not a number) is an overflow.
int16_t CInt(double x);
int32_t CLng(double x);

// The pattern "0" (and "#0"): the number rounded to a whole one, a half away from zero.
QString formatEntier(double x);
// The pattern "0%" applied to the ratio of two whole counts: the exact ratio times 100, rounded to a
// whole number a half away from zero, followed by "%". Worked in integers: in binary floating point
// 23 / 40 × 100 falls just below 57.5. A denominator of 0 is a run-time error.
QString formatPourcent(long long numérateur, long long dénominateur);
// The pattern "dd/mm/yy": day, month and year in that order, two digits each, separated by the date
// separator of the user's locale (of the given one in the second form).
QString formatDate(const QDate& d);
QString formatDate(const QDate& d, const QLocale& locale);
// The number that a text begins with (leading blanks skipped), 0 when it begins with none.
double Val(const QString& texte);

} // namespace zel
