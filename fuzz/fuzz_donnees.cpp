// Fuzzes the place data file reader: any bytes, any mode, a few scale factors. A bad file must end in
// ErreurExecution; anything else that escapes, a crash or a sanitizer report is a fault.
#include <cstddef>
#include <cstdint>
#include "shared/donnees.h"
#include "shared/erreurs.h"
#include "shared/zelglobal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static const double echelles[] = {1.0, 0.75, 0.5, 2.0, 1.0 / 3.0, 0.0, -1.0, 1e300};
    const int mode = data[0] % 6 + 1;
    const double echelle = echelles[(data[0] / 6) % 8];
    const QByteArrayView octets(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    try {
        const auto fiches = zel::lireFiches(mode, octets, echelle, QStringLiteral("F.ZMDX"));
        if (fiches.size() > static_cast<size_t>(ZelGlobal::Mode(mode).capacite))
            __builtin_trap();
        for (const auto& f : fiches)
            if (f.size() != zel::champsFiche(mode).size())
                __builtin_trap();
        zel::rangerFiches(mode, fiches);
        if (ZelGlobal::NbQuestions(mode) != static_cast<int>(fiches.size()))
            __builtin_trap();
    } catch (const zel::ErreurExecution&) {
    }
    return 0;
}
