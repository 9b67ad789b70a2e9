/*
 * Keeps images of up to 256 colours as runs of one colour index along each row, and prepares
 * pictures on one background thread. Couleurs hands out table places as colours first appear.
 * ImageCompacte encodes each row through ajouterLigne and ajouterRun into runs_, records where
 * each row starts in debuts_, and reads rows back with lireLongueur. A four-byte image goes in
 * through ajouter and then finir, and an indexed one through depuis or avecLignes. Preparateur
 * shares its queue travaux_ with its thread under verrou_, and signal_ wakes both that thread and
 * attendre.
 */
#include "toolkit/preparation.h"

#include <algorithm>
#include <cstring>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace tk {

// Seeds the lookup from an existing table so its colours keep their places. A colour listed twice
// maps to its last place, because each insert overwrites the one before.
Couleurs::Couleurs(const QList<QRgb>& table) : table_(table)
{
    for (int i = 0; i < table_.size(); ++i)
        indices_.insert(table_[i], static_cast<uchar>(i));
}

int Couleurs::indice(QRgb c)
{
    // Alpha is forced opaque, so two pixels that differ only in alpha share one index, and the
    // table stores the opaque colour.
    c |= 0xFF000000u;
    if (const auto it = indices_.constFind(c); it != indices_.constEnd())
        return *it;
    // A full table has no uchar left for a new colour, so -1 tells ajouterLigne to give up.
    if (table_.size() == 256)
        return -1;
    // The new index is the size before the append: with 3 colours known, a new one gets 3 and the
    // table grows to 4.
    indices_.insert(c, static_cast<uchar>(table_.size()));
    table_.append(c);
    return static_cast<int>(table_.size()) - 1;
}

namespace {
// A run's length, in groups of 7 bits, low first, each but the last with its high bit set.
int lireLongueur(const uchar*& r)
{
    // Example: bytes 0xAC 0x02 give 0x2C | (2 << 7) = 44 + 256 = 300, and r is left just past the
    // last byte read.
    unsigned longueur = 0;
    for (int decalage = 0;; decalage += 7) {
        const uchar o = *r++;
        longueur |= static_cast<unsigned>(o & 0x7F) << decalage;
        if (!(o & 0x80))
            return static_cast<int>(longueur);
    }
}

// A pixel of an image of one byte a pixel is its place in the table.
int sonIndice(uchar i) { return i; }
} // namespace

void ImageCompacte::ajouterRun(uchar indice, int longueur)
{
    runs_.append(static_cast<char>(indice));
    // The index byte comes first, then the length in 7-bit groups. 300 is written 0xAC 0x02, and
    // any length under 128 takes one byte.
    for (auto n = static_cast<unsigned>(longueur);; n >>= 7) {
        if (n < 0x80) {
            runs_.append(static_cast<char>(n));
            return;
        }
        runs_.append(static_cast<char>(0x80 | (n & 0x7F)));
    }
}

template <typename Pixel, typename Indice>
bool ImageCompacte::ajouterLigne(const Pixel* ligne, Indice indice)
{
    // The start is recorded before the row's runs, so decoder can jump straight to any row without
    // reading the rows above it.
    debuts_.push_back(static_cast<qint32>(runs_.size()));
    for (int x = 0; x < largeur_;) {
        int fin = x + 1;
        // A run grows while pixels equal its first pixel, so each run is at least one pixel long
        // and a row's runs add up to exactly largeur_.
        while (fin < largeur_ && ligne[fin] == ligne[x])
            ++fin;
        // indice is called once per run, not once per pixel, so Couleurs is consulted only at the
        // start of each run.
        const int i = indice(ligne[x]);
        if (i < 0)
            return false;
        ajouterRun(static_cast<uchar>(i), fin - x);
        x = fin;
    }
    return true;
}

// couleurs_ lives across calls, so successive ajouter calls share one growing table and their rows
// agree on indexes.
bool ImageCompacte::ajouter(const QImage& rgb32, int lignes)
{
    // An image of four bytes a pixel without alpha: its pixels compare as their colours.
    for (int y = 0; y < lignes; ++y)
        if (!ajouterLigne(reinterpret_cast<const QRgb*>(rgb32.constScanLine(y)), [&](QRgb c) { return couleurs_.indice(c); }))
            return false;
    // table_ is refreshed after each successful batch, so the image can be decoded before finir
    // clears couleurs_.
    table_ = couleurs_.table();
    return true;
}

void ImageCompacte::finir()
{
    // Capacity left over from appending is released. couleurs_ is then dropped, because table_
    // already holds its colours. An ajouter after this would number colours from 0 again.
    runs_.squeeze();
    debuts_.shrink_to_fit();
    couleurs_ = {};
}

void ImageCompacte::decoder(int y0, int n, uchar* vers, qsizetype pas) const
{
    const auto* runs = reinterpret_cast<const uchar*>(runs_.constData());
    // Each run is filled with memset. vers must hold largeur_ bytes per row, which the runs fill
    // exactly.
    for (int y = y0; y < y0 + n; ++y, vers += pas) {
        const uchar* r = runs + debuts_[static_cast<size_t>(y)];
        for (int x = 0; x < largeur_;) {
            const uchar indice = *r++;
            const int longueur = lireLongueur(r);
            std::memset(vers + x, indice, static_cast<size_t>(longueur));
            x += longueur;
        }
    }
}

// Pixels are their own indexes (sonIndice), so the colour table is copied as is and ajouterLigne
// never fails here.
ImageCompacte ImageCompacte::depuis(const QImage& indexee)
{
    ImageCompacte c(indexee.width());
    c.table_ = indexee.colorTable();
    c.debuts_.reserve(static_cast<size_t>(indexee.height()));
    for (int y = 0; y < indexee.height(); ++y)
        c.ajouterLigne(indexee.constScanLine(y), sonIndice);
    c.runs_.squeeze();
    return c;
}

// Splices three parts. Runs before row y0 are copied byte for byte, rows y0 .. y1 - 1 are encoded
// anew, and runs from row y1 on are copied and their starts shifted. Example: if old row y1 began
// at 500 and the new rows end at 470, the shift is -30 and a start of 620 becomes 590.
ImageCompacte ImageCompacte::avecLignes(const QImage& indexee, int y0, int y1) const
{
    ImageCompacte c(largeur_);
    c.table_ = indexee.colorTable();
    const auto debut = static_cast<size_t>(y0), fin = static_cast<size_t>(y1);
    const qint32 avant = debuts_[debut];
    // When y1 is the height there is no following row, so the tail is empty and starts at the end
    // of runs_.
    const qint32 apres = fin < debuts_.size() ? debuts_[fin] : static_cast<qint32>(runs_.size());
    c.runs_.reserve(runs_.size() + (apres - avant) * 2);
    c.runs_.append(runs_.constData(), avant);
    c.debuts_.reserve(debuts_.size());
    // Starts of rows before y0 stay valid because the bytes before avant are copied unchanged.
    c.debuts_.assign(debuts_.begin(), debuts_.begin() + y0);
    for (int y = y0; y < y1; ++y)
        c.ajouterLigne(indexee.constScanLine(y), sonIndice);
    // Taken before the tail is appended: this is where the old byte at apres now lands.
    const qint32 decalage = static_cast<qint32>(c.runs_.size()) - apres;
    c.runs_.append(runs_.constData() + apres, runs_.size() - apres);
    for (size_t y = fin; y < debuts_.size(); ++y)
        c.debuts_.push_back(debuts_[y] + decalage);
    c.runs_.squeeze();
    return c;
}

// Runs are not indexed by column, so each row is walked from column 0 and stops once x reaches x1.
// Each run is clipped to x0 .. x1 and written relative to x0. Example: a run over 10..20 with x0 =
// 15 and l = 10 fills vers[0..5).
void ImageCompacte::decoder(int y0, int n, int x0, int l, QRgb* vers, qsizetype pas) const
{
    const auto* runs = reinterpret_cast<const uchar*>(runs_.constData());
    const int x1 = x0 + l;
    for (int y = y0; y < y0 + n; ++y, vers += pas) {
        const uchar* r = runs + debuts_[static_cast<size_t>(y)];
        for (int x = 0; x < x1;) {
            const uchar indice = *r++;
            const int fin = x + lireLongueur(r);
            if (fin > x0)
                std::fill(vers + (qMax(x, x0) - x0), vers + (qMin(fin, x1) - x0), table_[indice]);
            x = fin;
        }
    }
}

QImage ImageCompacte::image() const
{
    QImage img;
    ecrireDans(img);
    return img;
}

void ImageCompacte::ecrireDans(QImage& vers) const
{
    // vers is reused only when it is unshared, because bits() on a shared image would copy it
    // first.
    if (vers.size() != QSize(largeur_, hauteur()) || vers.format() != QImage::Format_Indexed8 || !vers.isDetached())
        vers = QImage(largeur_, hauteur(), QImage::Format_Indexed8);
    vers.setColorTable(table_);
    decoder(0, hauteur(), vers.bits(), vers.bytesPerLine());
}

// fil_ is the last member, so the mutex, condition and queue already exist when boucle starts on
// the new thread.
Preparateur::Preparateur() : fil_([this] { boucle(); }) {}

// The flag is set and the queue emptied under the lock, so the thread takes no further job. The
// join then waits for any job under way.
Preparateur::~Preparateur()
{
    {
        const std::lock_guard garde(verrou_);
        arret_ = true;
        travaux_.clear();
    }
    signal_.notify_all();
    fil_.join();
}

void Preparateur::lire(const Picture& p)
{
    {
        const std::lock_guard garde(verrou_);
        // Read jobs always go to the back and are never merged.
        travaux_.push_back({p, {}, true});
    }
    signal_.notify_all();
}

void Preparateur::dessiner(const Picture& p, const Picture::Cle& cle, bool devant)
{
    {
        const std::lock_guard garde(verrou_);
        // Only drawing jobs for the same picture and the same key match. A job already taken by
        // the thread is no longer in travaux_, so it is never matched.
        const auto pareil = [&](const Travail& t) { return !t.lireSeulement && t.picture.meme(p) && t.cle == cle; };
        if (devant) {
            // Any waiting copy is removed before the urgent one goes to the front, so the same
            // drawing is never queued twice.
            std::erase_if(travaux_, pareil);
            travaux_.push_front({p, cle, false, true});
        } else if (std::find_if(travaux_.begin(), travaux_.end(), pareil) == travaux_.end()) {
            travaux_.push_back({p, cle, false});
        }
    }
    signal_.notify_all();
}

// occupe_ is needed because the queue is already empty while the last job taken is still running.
void Preparateur::attendre()
{
    std::unique_lock attente(verrou_);
    signal_.wait(attente, [&] { return travaux_.empty() && !occupe_; });
}

// The lock is held except while a job runs, so callers can queue work during a drawing. arret_ is
// passed to preparer, so a stop set by the destructor reaches the drawing under way.
void Preparateur::boucle()
{
    std::unique_lock attente(verrou_);
    for (;;) {
        signal_.wait(attente, [&] { return arret_ || !travaux_.empty(); });
        if (arret_)
            return;
        Travail t = std::move(travaux_.front());
        travaux_.pop_front();
        occupe_ = true;
        attente.unlock();
        if (t.lireSeulement)
            t.picture.lireIci();
        else
            t.picture.preparer(t.cle, arret_, t.devant);
#ifdef __GLIBC__
        // What a drawing took goes back to the system before the next: without this, the pieces
        // left free between the window's allocations stay counted against the process.
        malloc_trim(0);
#endif
        attente.lock();
        occupe_ = false;
        // Wakes attendre, which also waits for occupe_ to be false.
        signal_.notify_all();
    }
}

} // namespace tk
