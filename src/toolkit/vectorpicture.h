// VectorPicture: the game's map pictures, drawn without antialiasing so that every pixel keeps the
// exact colour that the answer checks compare.
//
// Supported SVG subset (anything else is refused with an error naming the file and line):
//   <svg viewBox="0 0 W H">      root; the frame, in twips for the maps (11394 x 12038) and the
//                                department pieces (1815 x 1815). The attributes xmlns, version,
//                                width and height are accepted and ignored: only the viewBox counts.
//   <g>                          groups style attributes for its children (inherited).
//   <polygon points="x,y ...">   closed outline.
//   <polyline points="x,y ...">  open line (filled like SVG does unless fill="none").
//   <path d="...">               straight segments only: M m L l H h V v Z z; several subpaths allowed.
//   <circle cx cy r>, <rect x y width height>
//   <text x y>content</text>     one line of text; x, y is the baseline anchor.
// Style attributes, on any element or on <g>:
//   fill, stroke        "none" or "#rrggbb" (solid colours only; no opacity);
//   stroke-width        in frame units (scaled with the picture);
//   fill-rule           "nonzero" (default) or "evenodd";
//   font-family, font-size (frame units), font-weight ("normal", "bold" or a number),
//   text-anchor         "start", "middle" or "end".
//   id                  accepted on any element and ignored (the artwork checks use it as a label).
// Defaults follow SVG: fill #000000, stroke none, stroke-width 1, font-family sans-serif,
// font-size 16, font-weight normal, text-anchor start. Strokes use round joins and caps.
// Comments and the XML declaration are allowed.
#pragma once

#include <QImage>
#include <QRectF>
#include <QSharedPointer>
#include <QSizeF>
#include <QString>

class QPainter;
class QXmlStreamReader;

class VectorPicture {
public:
    VectorPicture();                                   // a null picture
    // Parses the file (a Qt resource path like ":/maps/carte1.svg" works too). On failure returns a null
    // picture and, if error is given, sets it to "<file>, line <n>: <what is wrong>".
    static VectorPicture load(const QString& path, QString* error = nullptr);
    // Parses SVG text held in memory; name is used in error messages in place of a file name.
    static VectorPicture fromData(const QByteArray& svg, const QString& name, QString* error = nullptr);
    bool isNull() const;
    QSizeF frameSize() const;                           // the viewBox size
    void render(QPainter& painter, const QRectF& target) const;   // whole frame stretched to target, no antialiasing
    QImage rasterize(const QSize& pixels, qreal devicePixelRatio = 1.0) const; // ARGB32_Premultiplied, transparent where nothing is drawn; size = pixels * devicePixelRatio device pixels

    struct Data;

private:
    static VectorPicture parse(QXmlStreamReader& xml, const QString& name, QString* error);
    QSharedPointer<const Data> d;
};
