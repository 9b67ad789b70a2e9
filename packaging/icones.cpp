// Draws the program's icon as the PNG files that desktops and software centres look for, at build
// time, with the game's own picture renderer:
//   zel_icones <icon.svg> <folder> <size>...
// writes <folder>/<size>/zelmoria.png for each size. The renderer draws without antialiasing (the
// maps need exact colours), so each size is drawn eight times larger and scaled down with a
// smoothing filter, which gives the edges their antialiasing.
#include <QDir>
#include <QImage>
#include <QString>

#include <cstdio>
#include "toolkit/vectorpicture.h"

int main(int argc, char* argv[])
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: zel_icones <icon.svg> <folder> <size>...\n");
        return 2;
    }
    QString erreur;
    const VectorPicture icone = VectorPicture::load(QString::fromLocal8Bit(argv[1]), &erreur);
    if (icone.isNull()) {
        std::fprintf(stderr, "zel_icones: %s\n", qUtf8Printable(erreur));
        return 1;
    }
    constexpr int surechantillonnage = 8;
    for (int i = 3; i < argc; ++i) {
        bool ok = false;
        const int cote = QString::fromLocal8Bit(argv[i]).toInt(&ok);
        if (!ok || cote < 1 || cote > 1024) {
            std::fprintf(stderr, "zel_icones: « %s » is not a size in pixels\n", argv[i]);
            return 2;
        }
        const QImage grande = icone.rasterize(QSize(cote, cote) * surechantillonnage);
        const QImage image = grande.scaled(cote, cote, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                 .convertToFormat(QImage::Format_ARGB32);
        const QString dossier = QDir(QString::fromLocal8Bit(argv[2])).filePath(QString::number(cote));
        const QString fichier = QDir(dossier).filePath(QStringLiteral("zelmoria.png"));
        if (!QDir().mkpath(dossier) || !image.save(fichier, "PNG")) {
            std::fprintf(stderr, "zel_icones: %s cannot be written\n", qUtf8Printable(fichier));
            return 1;
        }
    }
    return 0;
}
