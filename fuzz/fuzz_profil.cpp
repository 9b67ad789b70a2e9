// Fuzzes the settings-file reader and writer on any bytes. Besides crashes and sanitizer reports it
// checks what the writer promises: the key just set reads back, the other sections keep their values.
#include <cstddef>
#include <cstdint>
#include "shared/profil.h"

namespace {
const QString kSections[] = {QStringLiteral("Regions"), QStringLiteral("NouvRegions"), QStringLiteral("a")};
const QString kCles[] = {QStringLiteral("Score"), QStringLiteral("Nom"), QStringLiteral("Date")};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const QByteArrayView octets(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    zel::FichierProfil p = zel::FichierProfil::depuisOctets(octets);
    QString avant[3][3];
    for (int s = 0; s < 3; ++s)
        for (int c = 0; c < 3; ++c) {
            avant[s][c] = p.valeur(kSections[s], kCles[c]);
            if (avant[s][c].size() > zel::LongueurMaxValeurProfil)
                __builtin_trap();
        }

    // A value with line breaks, blanks and a letter outside ASCII, chosen by the first byte.
    const int s = data[0] % 3, c = (data[0] / 3) % 3;
    const QString valeur = QStringLiteral("v\r\n%1 é\n").arg(data[0]);
    p.fixer(kSections[s], kCles[c], valeur);
    const QByteArray ecrit = p.octets();
    const zel::FichierProfil relu = zel::FichierProfil::depuisOctets(ecrit);
    if (relu.valeur(kSections[s], kCles[c]) != QStringLiteral("v  %1 é").arg(data[0]))
        __builtin_trap();
    // A file in Windows-1252 keeps every other value, and writing what was read changes nothing more.
    // (A UTF-8 or UTF-16 file is written back in Windows-1252, where what that code page lacks becomes
    // '?', and written text may begin like a byte-order mark.)
    const auto marque = [](QByteArrayView o) {
        return o.startsWith("\xEF\xBB\xBF") || o.startsWith("\xFF\xFE") || o.startsWith("\xFE\xFF");
    };
    if (marque(octets) || marque(ecrit))
        return 0;
    for (int s2 = 0; s2 < 3; ++s2)
        for (int c2 = 0; c2 < 3; ++c2)
            if (!(s2 == s && c2 == c) && relu.valeur(kSections[s2], kCles[c2]) != avant[s2][c2])
                __builtin_trap();
    if (zel::FichierProfil::depuisOctets(ecrit).octets() != ecrit)
        __builtin_trap();
    return 0;
}
