#include <gtest/gtest.h>

#include <QBackingStore>
#include <QTest>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>
#include "mainwindow/selcarte.h"
#include "shared/zelglobal.h"
#include "toolkit/memoirefenetre.h"

namespace {

const size_t Page = static_cast<size_t>(sysconf(_SC_PAGESIZE));

// Fresh pages of this process, each mapped only when first touched.
struct PagesNeuves {
    explicit PagesNeuves(size_t n) : taille(n * Page)
    {
        void* p = mmap(nullptr, taille, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        debut = p == MAP_FAILED ? nullptr : static_cast<uchar*>(p);
    }
    ~PagesNeuves()
    {
        if (debut)
            munmap(debut, taille);
    }
    // How many of its pages are mapped now.
    size_t presentes() const
    {
        std::vector<unsigned char> v(taille / Page);
        if (mincore(debut, taille, v.data()) != 0)
            return 0;
        size_t n = 0;
        for (unsigned char c : v)
            n += c & 1;
        return n;
    }
    uchar* debut;
    size_t taille;
};

// The main window as the program starts it, its memory mapped ahead or not, shown and painted once:
// what its first paint left in its memory, and where that memory was.
struct PremierePeinture {
    QImage image;
    const uchar* memoire = nullptr;
};

PremierePeinture peindre(bool memoireEngagee, std::span<const uchar>* engagee = nullptr)
{
    ZelGlobal::Réinitialiser();
    SelCarte f;
    // As the program does it: as soon as the window has its size, while the start-up goes on.
    if (memoireEngagee)
        QObject::connect(&f, &SelCarte::dimensionnee, &f, [&] {
            *engagee = tk::memoireDePeinture(&f);
            tk::engagerPages(*engagee);
        });
    f.Form_Load();
    f.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&f));
    const auto* ecran = dynamic_cast<const QImage*>(f.backingStore()->paintDevice());
    EXPECT_NE(ecran, nullptr);
    if (!ecran)
        return {};
    return {ecran->copy(), ecran->constBits()};
}

} // namespace

TEST(MemoireFenetre, EveryPageOfTheBlockIsMappedAtOnceAndWhatItHeldStays)
{
    PagesNeuves pages(64);
    ASSERT_NE(pages.debut, nullptr);
    // Two pages already written; the block begins and ends inside a page.
    std::memset(pages.debut, 0x5A, Page);
    std::memset(pages.debut + 40 * Page, 0xA5, Page);
    ASSERT_EQ(pages.presentes(), 2u);
    ASSERT_TRUE(tk::engagerPages({}));
    const std::span<const uchar> bloc(pages.debut + Page / 2, 63 * Page);
    if (!tk::engagerPages(bloc))
        GTEST_SKIP() << "this system cannot map a block's pages at once (before Linux 5.14): the window's "
                        "memory is then mapped as its first paint touches it";
    EXPECT_EQ(pages.presentes(), 64u);
    for (size_t i = 0; i < pages.taille; ++i) {
        const uchar attendu = i < Page ? 0x5A : (i / Page == 40 ? 0xA5 : 0);
        ASSERT_EQ(pages.debut[i], attendu) << "byte " << i;
    }
}

TEST(MemoireFenetre, TheFirstPaintGoesIntoTheMemoryMappedAheadAndIsTheSame)
{
    const PremierePeinture avant = peindre(false);
    std::span<const uchar> engagee;
    const PremierePeinture apres = peindre(true, &engagee);
    ASSERT_FALSE(engagee.empty());
    // The window painted into the memory given ahead of its first paint, not into memory made anew
    // at another size.
    EXPECT_EQ(apres.memoire, engagee.data());
    EXPECT_EQ(static_cast<qsizetype>(engagee.size()), apres.image.sizeInBytes());
    ASSERT_FALSE(avant.image.isNull());
    EXPECT_EQ(apres.image, avant.image);
}
