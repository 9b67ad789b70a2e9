#include "toolkit/memoirefenetre.h"

#include <QBackingStore>
#include <QImage>
#include <QRegion>
#include <QWidget>
#include <cstdint>
#ifdef __linux__
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace tk {

std::span<const uchar> memoireDePeinture(QWidget* fenetre)
{
    QBackingStore* store = fenetre->backingStore();
    if (!store)
        return {};
    store->resize(fenetre->size()); // what the first paint does, at the window's size
    // The image exists now; on a scaled screen the painter's view of it is made as a paint begins:
    // an empty one.
    store->beginPaint(QRegion());
    const auto* image = dynamic_cast<const QImage*>(store->paintDevice());
    const std::span<const uchar> bloc = image && !image->isNull()
        ? std::span<const uchar>(image->constBits(), static_cast<size_t>(image->sizeInBytes()))
        : std::span<const uchar>();
    store->endPaint();
    return bloc;
}

bool engagerPages(std::span<const uchar> bloc)
{
    if (bloc.empty())
        return true;
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    // Whole pages: the first and the last may hold other data too, which this leaves as it is.
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto debut = reinterpret_cast<std::uintptr_t>(bloc.data()) & ~(page - 1);
    const auto fin = reinterpret_cast<std::uintptr_t>(bloc.data() + bloc.size());
    return madvise(reinterpret_cast<void*>(debut), fin - debut, MADV_POPULATE_WRITE) == 0;
#else
    return false;
#endif
}

} // namespace tk
