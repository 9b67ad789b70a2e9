// Shared helpers of the artwork checks: the place data files as the game reads them, and the
// game's mapping from data coordinates to map pixels.
#pragma once

#include "shared/runtime.h"
#include "toolkit/vectorpicture.h"

#include <QGuiApplication>
#include <QImage>
#include <QString>
#include <QStringList>

#include <cmath>
#include <cstdint>
#include <map>
#include <vector>

namespace art {

inline QString resources() { return QStringLiteral(ZEL_RESOURCES); }

// The fixed colours of the answer checks, 0x00BBGGRR.
constexpr uint32_t kNeutral[] = {0x00DEDFDF, 0x00000000, 0x00F0C575, 0x00151514};
constexpr uint32_t kInset = 0x000C1BD9;
constexpr uint32_t kRiver = 0x0013E0FA;
constexpr uint32_t kWhite = 0x00FFFFFF;
constexpr uint32_t kDarkBlue = 0x00982A3B;
constexpr int kFrameW = 11394, kFrameH = 12038, kPiece = 1815;

inline bool isNeutral(uint32_t c)
{
    for (uint32_t n : kNeutral)
        if (c == n)
            return true;
    return false;
}

// One record: its fields as text (quotes removed).
using Record = QStringList;

// Reads a place data file of `fields` fields per record. Fails the calling test (through the
// returned error) on anything the game's loader would refuse.
struct PlaceFile {
    std::vector<Record> records;
    QString error;
};
PlaceFile readPlaces(const QString& name, int fields);

// The two screen sizes that the checks render at.
struct Scale {
    const char* name;
    int width, height;       // the map's drawing area in pixels
    double echelle;          // the factor the loader multiplies data coordinates by
};
constexpr Scale kDesign{"design", 760, 803, 1.0};
constexpr Scale kHd{"1920x1080", 1018, 1074, 16200.0 / 12105.0};
constexpr Scale kSmall{"1366x768", 726, 766, 11520.0 / 12105.0};

// Data coordinate -> map twips, as the loader scales it (ties to even), then the pixel the game reads.
inline int scaled(int c, const Scale& s) { return int(zel::arrondiPair(c * s.echelle)); }
inline int pixelOf(int c, const Scale& s) { return int(std::floor(scaled(c, s) / 15.0)); }

inline uint32_t gameColour(QRgb p) { return uint32_t(qRed(p)) | uint32_t(qGreen(p)) << 8 | uint32_t(qBlue(p)) << 16; }

// A map picture rendered at a scale, cached for the whole run.
const QImage& mapImage(const QString& file, const Scale& s);

// Colour of the map pixel that the game reads for data point (x, y); -1 outside the image.
inline int64_t colourAt(const QImage& img, int x, int y, const Scale& s)
{
    const int px = pixelOf(x, s), py = pixelOf(y, s);
    if (px < 0 || py < 0 || px >= img.width() || py >= img.height())
        return -1;
    return gameColour(img.pixel(px, py));
}

int toInt(const QString& field);

} // namespace art
