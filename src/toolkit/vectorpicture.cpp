/*
 * Loads a small subset of SVG: one root <svg> with viewBox "0 0 W H", groups, straight-segment
 * shapes, circles, rectangles and text. parse walks the XML stream once, keeping a stack of
 * inherited Style values, one per open element, and turns each shape into a Trace that stores its
 * path calls compactly. Any unsupported element or attribute raises ParseError, which parse turns
 * into a "name, line N: message" string and a null picture. render maps the frame onto the target,
 * skips items outside the clip by their bounds, and draws fills, unantialiased text and strokes
 * split by tracerParMorceaux.
 */
#include "toolkit/vectorpicture.h"

#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QXmlStreamReader>

#include <algorithm>
#include <charconv>
#include <deque>
#include <initializer_list>
#include <cmath>
#include <optional>
#include <vector>

namespace {

// Defaults are SVG's initial values: black fill, no stroke, nonzero rule, width 1.
struct Style {
    std::optional<QColor> fill = QColor(0, 0, 0);    // nullopt: none
    std::optional<QColor> stroke;                     // nullopt: none
    qreal strokeWidth = 1.0;
    Qt::FillRule fillRule = Qt::WindingFill;
    QString fontFamily = QStringLiteral("sans-serif");
    qreal fontSize = 16.0;
    int fontWeight = 400;
    int anchor = -1;                                  // -1 start, 0 middle, 1 end
};

// A shape kept as the calls that build its path, its numbers in as few bytes as keep them exactly
// (a map's borders hold tens of thousands of points, in whole twips), and its path built again each
// time it is drawn: the same calls give the same path.
class Trace {
public:
    // nombres: how many numbers the calls will take, if known, so that they are held without slack.
    explicit Trace(qsizetype nombres = 0) { entiers_.reserve(static_cast<size_t>(nombres)); }
    void moveTo(QPointF p) { ajouter(MoveTo, {p.x(), p.y()}); }
    void lineTo(QPointF p) { ajouter(LineTo, {p.x(), p.y()}); }
    void closeSubpath() { ajouter(Close, {}); }
    void addEllipse(QPointF c, double rx, double ry) { ajouter(Ellipse, {c.x(), c.y(), rx, ry}); }
    void addRect(double x, double y, double w, double h) { ajouter(Rect, {x, y, w, h}); }

    // Once every call is made.
    void finir()
    {
        ops_.shrink_to_fit();
        entiers_.shrink_to_fit();
        floats_.shrink_to_fit();
        doubles_.shrink_to_fit();
    }

    // Each op takes a fixed count of numbers in call order: two for moveTo and lineTo, none for
    // close, four for ellipse and rect.
    QPainterPath chemin(Qt::FillRule regle) const
    {
        QPainterPath p;
        p.setFillRule(regle);
        size_t k = 0;
        const auto n = [&] {
            // Reads from whichever vector forme_ names, so all numbers come from one vector.
            const double v = forme_ == Entiers ? entiers_[k] : forme_ == Floats ? floats_[k] : doubles_[k];
            ++k;
            return v;
        };
        for (const uint8_t op : ops_) {
            switch (op) {
            // x is read into its own variable first because argument evaluation order is
            // unspecified, so p.moveTo(n(), n()) could read y first.
            case MoveTo: { const double x = n(); p.moveTo(x, n()); break; }
            case LineTo: { const double x = n(); p.lineTo(x, n()); break; }
            case Close: p.closeSubpath(); break;
            case Ellipse: { const double x = n(), y = n(), rx = n(); p.addEllipse(QPointF(x, y), rx, n()); break; }
            // Rect is the only op left.
            default: { const double x = n(), y = n(), w = n(); p.addRect(x, y, w, n()); break; }
            }
        }
        return p;
    }

private:
    enum : uint8_t { MoveTo, LineTo, Close, Ellipse, Rect };
    enum Forme { Entiers, Floats, Doubles };
    void ajouter(uint8_t op, std::initializer_list<double> nombres)
    {
        ops_.push_back(op);
        for (const double v : nombres) {
            // Example: 12.5 is not whole and 40000 is beyond int16, so either moves every number
            // to floats. Every int16 value is exact as a float, so the move loses nothing.
            if (forme_ == Entiers && !(v >= -32768 && v <= 32767 && v == std::trunc(v))) {
                // Not a whole number of two bytes: every number at four bytes, or eight, from now on.
                floats_.assign(entiers_.begin(), entiers_.end());
                entiers_ = {};
                forme_ = Floats;
            }
            // Checked after the first switch, so a single value can go from Entiers through Floats
            // to Doubles. 0.1 is not exact as a float, so it forces doubles.
            if (forme_ == Floats && static_cast<double>(static_cast<float>(v)) != v) {
                doubles_.assign(floats_.begin(), floats_.end());
                floats_ = {};
                forme_ = Doubles;
            }
            switch (forme_) {
            case Entiers: entiers_.push_back(static_cast<int16_t>(v)); break;
            case Floats: floats_.push_back(static_cast<float>(v)); break;
            case Doubles: doubles_.push_back(v); break;
            }
        }
    }
    std::vector<uint8_t> ops_;
    std::vector<int16_t> entiers_; // the numbers, while each is a whole number of two bytes,
    std::vector<float> floats_;    // or while each is exactly a float,
    std::vector<double> doubles_;  // or all of them, once one is not
    // Only moves forward, from Entiers to Floats to Doubles.
    Forme forme_ = Entiers;
};

struct Item {
    Trace trace;                                      // shapes
    QRectF bounds;                                    // what it can touch, but for half its pen
    QString text;                                     // text items
    QPointF at;
    Style style;
    bool isText = false;
};

// Parse failure: message without the file and line, which the caller adds.
struct ParseError {
    QString what;
};

class NumberReader {
public:
    // Converts to Latin-1 bytes so std::from_chars can read them; p and end point into bytes,
    // which this object owns.
    explicit NumberReader(QStringView text) : bytes(text.toLatin1()), p(bytes.constData()), end(p + bytes.size()) {}

    void skipSeparators()
    {
        // Spaces, commas, tabs and line breaks all separate, so "1,2 3" reads as three numbers.
        while (p < end && (*p == ' ' || *p == ',' || *p == '\t' || *p == '\n' || *p == '\r'))
            ++p;
    }
    bool atEnd()
    {
        skipSeparators();
        return p >= end;
    }
    bool nextIsCommand()
    {
        skipSeparators();
        // An exponent's 'e' is consumed inside number(), so a letter seen here comes between
        // numbers.
        return p < end && ((*p >= 'A' && *p <= 'Z') || (*p >= 'a' && *p <= 'z'));
    }
    // Call only after nextIsCommand returned true, which guarantees p < end.
    char command() { return *p++; }
    double number()
    {
        skipSeparators();
        const char* start = p;
        // std::from_chars rejects a leading '+', so it is skipped here.
        if (p < end && *p == '+')
            ++p;
        double v = 0;
        auto [ptr, ec] = std::from_chars(p, end, v);
        if (ec != std::errc() || ptr == p)
            throw ParseError{QStringLiteral("a number was expected at \"%1\"")
                                 .arg(QString::fromLatin1(start, int(std::min<qsizetype>(end - start, 12))))};
        p = ptr;
        return v;
    }

private:
    QByteArray bytes;
    const char* p;
    const char* end;
};

// Exactly one number, with separators allowed around it.
double parseNumber(QStringView text, const char* attribute)
{
    NumberReader r(text);
    if (r.atEnd())
        throw ParseError{QStringLiteral("attribute %1 is empty").arg(QLatin1String(attribute))};
    double v = r.number();
    if (!r.atEnd())
        throw ParseError{QStringLiteral("attribute %1 holds more than one number").arg(QLatin1String(attribute))};
    return v;
}

std::optional<QColor> parsePaint(QStringView v, const char* attribute)
{
    // Only "none" or six hex digits after '#' are accepted; "#fff" and colour names are rejected,
    // and alpha is always opaque.
    if (v == u"none")
        return std::nullopt;
    if (v.size() == 7 && v[0] == u'#') {
        bool ok = false;
        uint rgb = v.mid(1).toUInt(&ok, 16);
        if (ok)
            return QColor(QRgb(0xFF000000u | rgb));
    }
    throw ParseError{QStringLiteral("%1 must be \"none\" or #rrggbb, not \"%2\"")
                         .arg(QLatin1String(attribute), v.toString())};
}

// An upper bound of the numbers in a list of coordinates or path data: the starts of runs of digits.
qsizetype compterNombres(QStringView text)
{
    // A '.' counts as a digit. "10,20 30.5" gives 3, and "1e5" gives 2 for its single number,
    // which is why this is only an upper bound.
    qsizetype n = 0;
    bool dans = false;
    for (const QChar c : text) {
        const bool chiffre = c.isDigit() || c == u'.';
        n += chiffre && !dans;
        dans = chiffre;
    }
    return n;
}

Trace parsePoints(QStringView text, bool close)
{
    NumberReader r(text);
    Trace path(compterNombres(text));
    bool first = true;
    // Numbers are read in pairs; an odd count makes the missing y's number() throw.
    while (!r.atEnd()) {
        double x = r.number();
        double y = r.number();
        if (first)
            path.moveTo(QPointF(x, y));
        else
            path.lineTo(QPointF(x, y));
        first = false;
    }
    if (first)
        throw ParseError{QStringLiteral("points is empty")};
    if (close)
        path.closeSubpath();
    return path;
}

// Commands repeat implicitly: pairs after M become L, and after m become l. Other commands repeat
// themselves, so "H 10 20" draws two horizontal lines.
Trace parsePathData(QStringView text)
{
    NumberReader r(text);
    Trace path(compterNombres(text));
    QPointF cur, start;
    char cmd = 0;
    bool any = false;
    while (!r.atEnd()) {
        if (r.nextIsCommand()) {
            cmd = r.command();
        } else if (cmd == 0) {
            throw ParseError{QStringLiteral("path data must begin with M or m")};
        } else if (cmd == 'M') {
            cmd = 'L';   // further pairs after a move are lines
        } else if (cmd == 'm') {
            cmd = 'l';
        } else if (cmd == 'Z' || cmd == 'z') {
            throw ParseError{QStringLiteral("a number follows Z in path data")};
        }
        switch (cmd) {
        case 'M': case 'm': {
            double x = r.number(), y = r.number();
            // cur starts at (0, 0), so a leading m acts as absolute.
            cur = cmd == 'm' ? cur + QPointF(x, y) : QPointF(x, y);
            start = cur;
            path.moveTo(cur);
            any = true;
            break;
        }
        case 'L': case 'l': {
            double x = r.number(), y = r.number();
            cur = cmd == 'l' ? cur + QPointF(x, y) : QPointF(x, y);
            path.lineTo(cur);
            break;
        }
        case 'H': case 'h': {
            double x = r.number();
            cur.setX(cmd == 'h' ? cur.x() + x : x);
            path.lineTo(cur);
            break;
        }
        case 'V': case 'v': {
            double y = r.number();
            cur.setY(cmd == 'v' ? cur.y() + y : y);
            path.lineTo(cur);
            break;
        }
        case 'Z': case 'z':
            path.closeSubpath();
            // Z returns the current point to the subpath's start, so a relative command after it
            // counts from there.
            cur = start;
            break;
        default:
            throw ParseError{QStringLiteral("path command '%1' is not supported (straight segments only: M L H V Z)")
                                 .arg(QChar::fromLatin1(cmd))};
        }
        // Checked after every command, so a first command other than M or m, as in "L 1 2", is
        // rejected.
        if (!any)
            throw ParseError{QStringLiteral("path data must begin with M or m")};
    }
    return path;
}

// Applies the style attributes of an element to an inherited style; returns false for an attribute
// that is not a style attribute.
bool applyStyle(Style& s, QStringView name, QStringView v)
{
    if (name == u"fill")
        s.fill = parsePaint(v, "fill");
    else if (name == u"stroke")
        s.stroke = parsePaint(v, "stroke");
    else if (name == u"stroke-width")
        s.strokeWidth = parseNumber(v, "stroke-width");
    else if (name == u"fill-rule") {
        if (v == u"evenodd")
            s.fillRule = Qt::OddEvenFill;
        else if (v == u"nonzero")
            s.fillRule = Qt::WindingFill;
        else
            throw ParseError{QStringLiteral("fill-rule must be nonzero or evenodd")};
    } else if (name == u"font-family")
        s.fontFamily = v.toString().remove(u'\'').remove(u'"');
    else if (name == u"font-size")
        s.fontSize = parseNumber(v, "font-size");
    else if (name == u"font-weight") {
        if (v == u"bold")
            s.fontWeight = 700;
        else if (v == u"normal")
            s.fontWeight = 400;
        else
            s.fontWeight = int(parseNumber(v, "font-weight"));
    } else if (name == u"text-anchor") {
        if (v == u"start")
            s.anchor = -1;
        else if (v == u"middle")
            s.anchor = 0;
        else if (v == u"end")
            s.anchor = 1;
        else
            throw ParseError{QStringLiteral("text-anchor must be start, middle or end")};
    } else
        return false;
    return true;
}

} // namespace

struct VectorPicture::Data {
    QSizeF frame;
    std::deque<Item> items; // in pieces: no copy of them all as they grow
};

VectorPicture::VectorPicture() = default;

// Null exactly when there is no Data, which is what every failed load returns.
bool VectorPicture::isNull() const { return !d; }

QSizeF VectorPicture::frameSize() const { return d ? d->frame : QSizeF(); }

VectorPicture VectorPicture::load(const QString& path, QString* error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("%1, line 0: cannot be opened: %2").arg(path, f.errorString());
        return {};
    }
    // Read from the file as parsed: the whole text is never held as characters.
    QXmlStreamReader xml(&f);
    return parse(xml, path, error);
}

VectorPicture VectorPicture::fromData(const QByteArray& svg, const QString& name, QString* error)
{
    QXmlStreamReader xml(svg);
    return parse(xml, name, error);
}

VectorPicture VectorPicture::parse(QXmlStreamReader& xml, const QString& name, QString* error)
{
    auto data = QSharedPointer<Data>::create();
    std::vector<Style> styles;          // one per open element
    bool seenRoot = false;
    bool rootClosed = false;
    try {
        while (!xml.atEnd()) {
            const auto token = xml.readNext();
            if (token == QXmlStreamReader::StartElement) {
                const QStringView el = xml.name();
                if (rootClosed)
                    throw ParseError{QStringLiteral("element <%1> after the end of <svg>").arg(el.toString())};
                // Each element starts from its parent's style; the root starts from the defaults.
                Style style = styles.empty() ? Style{} : styles.back();
                if (styles.empty()) {
                    if (el != u"svg")
                        throw ParseError{QStringLiteral("the root element must be <svg>, not <%1>").arg(el.toString())};
                }
                const bool isShape = el == u"polygon" || el == u"polyline" || el == u"path" || el == u"circle"
                    || el == u"rect";
                const bool isText = el == u"text";
                if (!styles.empty() && !isShape && !isText && el != u"g")
                    throw ParseError{QStringLiteral("element <%1> is not supported").arg(el.toString())};
                if (!styles.empty() && el == u"svg")
                    throw ParseError{QStringLiteral("nested <svg> is not supported")};

                Item item;
                double geo[4] = {0, 0, 0, 0};   // x/cx, y/cy, width/r, height
                bool has[4] = {false, false, false, false};
                QStringView points, pathData;
                bool hasPoints = false, hasD = false;
                for (const QXmlStreamAttribute& a : xml.attributes()) {
                    const QStringView n = a.name();
                    const QStringView v = a.value();
                    // Namespaced attributes and id are skipped whatever the element.
                    if (!a.namespaceUri().isEmpty() || n == u"id")
                        continue;
                    // Style attributes are accepted on every element, the root included.
                    if (applyStyle(style, n, v))
                        continue;
                    if (el == u"svg") {
                        if (n == u"viewBox") {
                            NumberReader r(v);
                            // Fewer than four numbers makes number() throw.
                            double x0 = r.number(), y0 = r.number(), w = r.number(), h = r.number();
                            if (x0 != 0 || y0 != 0 || w <= 0 || h <= 0 || !r.atEnd())
                                throw ParseError{QStringLiteral("viewBox must be \"0 0 W H\" with W, H > 0")};
                            data->frame = QSizeF(w, h);
                            continue;
                        }
                        if (n == u"xmlns" || n == u"version" || n == u"width" || n == u"height")
                            continue;
                    } else if ((el == u"polygon" || el == u"polyline") && n == u"points") {
                        points = v;
                        hasPoints = true;
                        continue;
                    } else if (el == u"path" && n == u"d") {
                        pathData = v;
                        hasD = true;
                        continue;
                    } else if (el == u"circle" || el == u"rect" || isText) {
                        // Each table puts names at their slot in geo and has: a circle's r sits in
                        // slot 2, like a rect's width. A nullptr slot can never match, so text
                        // takes only x and y.
                        static const char* const circleNames[] = {"cx", "cy", "r", nullptr};
                        static const char* const rectNames[] = {"x", "y", "width", "height"};
                        static const char* const textNames[] = {"x", "y", nullptr, nullptr};
                        const char* const* names = el == u"circle" ? circleNames : el == u"rect" ? rectNames : textNames;
                        bool matched = false;
                        for (int i = 0; i < 4 && !matched; ++i) {
                            if (names[i] && n == QLatin1String(names[i])) {
                                geo[i] = parseNumber(v, names[i]);
                                has[i] = true;
                                matched = true;
                            }
                        }
                        if (matched)
                            continue;
                    }
                    throw ParseError{QStringLiteral("attribute %1 of <%2> is not supported").arg(n.toString(), el.toString())};
                }
                if (el == u"svg") {
                    if (data->frame.isEmpty())
                        throw ParseError{QStringLiteral("<svg> has no viewBox")};
                    seenRoot = true;
                } else if (isShape) {
                    if (el == u"polygon" || el == u"polyline") {
                        if (!hasPoints)
                            throw ParseError{QStringLiteral("<%1> has no points").arg(el.toString())};
                        item.trace = parsePoints(points, el == u"polygon");
                    } else if (el == u"path") {
                        if (!hasD)
                            throw ParseError{QStringLiteral("<path> has no d")};
                        item.trace = parsePathData(pathData);
                    } else if (el == u"circle") {
                        if (!has[2])
                            throw ParseError{QStringLiteral("<circle> has no r")};
                        // cx and cy default to 0 when absent.
                        item.trace.addEllipse(QPointF(geo[0], geo[1]), geo[2], geo[2]);
                    } else {
                        // x and y default to 0, but width and height are required.
                        if (!has[2] || !has[3])
                            throw ParseError{QStringLiteral("<rect> needs width and height")};
                        item.trace.addRect(geo[0], geo[1], geo[2], geo[3]);
                    }
                    item.trace.finir();
                    // Bounds come from control points once, at load, and render uses them to skip
                    // items outside the clip.
                    item.bounds = item.trace.chemin(style.fillRule).controlPointRect();
                    item.style = style;
                    data->items.push_back(std::move(item));
                } else if (isText) {
                    item.isText = true;
                    item.at = QPointF(geo[0], geo[1]);
                    item.style = style;
                    // A child element inside <text> sets a reader error. The break leaves the
                    // loop, and the error is reported after it.
                    item.text = xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
                    if (xml.hasError())
                        break;
                    // Wide enough for any glyph of that size, whatever the anchor.
                    const qreal w = 2 * style.fontSize * (item.text.size() + 1);
                    // Example: fontSize 10 and 3 characters give w = 80, a box from x - 80 and y -
                    // 20 that is 160 wide and 40 tall.
                    item.bounds = QRectF(item.at.x() - w, item.at.y() - 2 * style.fontSize, 2 * w, 4 * style.fontSize);
                    data->items.push_back(std::move(item));
                    continue;   // readElementText consumed the end element
                }
                // Pushed for <svg>, <g> and shapes, so each of their end elements pops exactly one
                // style.
                styles.push_back(style);
            } else if (token == QXmlStreamReader::EndElement) {
                styles.pop_back();
                // An empty stack means the root has closed; any start element after that is an
                // error.
                if (styles.empty())
                    rootClosed = true;
            } else if (token == QXmlStreamReader::Characters) {
                // Non-whitespace text anywhere but inside <text> is rejected.
                if (!xml.isWhitespace())
                    throw ParseError{QStringLiteral("unexpected text outside <text>")};
            }
        }
        if (xml.hasError())
            throw ParseError{xml.errorString()};
        if (!seenRoot)
            throw ParseError{QStringLiteral("no <svg> element")};
    } catch (const ParseError& e) {
        if (error)
            *error = QStringLiteral("%1, line %2: %3").arg(name).arg(xml.lineNumber()).arg(e.what);
        return {};
    }
    VectorPicture pic;
    pic.d = data;
    return pic;
}

namespace {

// A long line stroked in pieces of a few hundred points, each ending where the next begins. With
// round joins and round caps the pieces make the same shape as the whole, while the stroker builds
// one small outline at a time rather than one outline of the whole line. A piece whose points,
// widened by marge, lie wholly outside visible (when not null) is not stroked: it would draw
// nothing there.
void tracerParMorceaux(QPainter& painter, const QPainterPath& path, const QRectF& visible, qreal marge)
{
    // Each piece ends after 256 points.
    constexpr int parMorceau = 256;
    const int n = path.elementCount();
    bool courbes = false;
    for (int i = 0; i < n && !courbes; ++i)
        courbes = path.elementAt(i).isCurveTo();
    // Short paths and paths with curves (from circles) are drawn whole, since the splitting below
    // handles only moves and lines.
    if (n <= parMorceau || courbes) {
        painter.drawPath(path);
        return;
    }
    QPainterPath morceau;
    const auto tracer = [&] {
        // Pieces are culled by their own control rectangle widened by marge, so a piece is skipped
        // only when its stroke could not reach the clip.
        if (visible.isNull() || morceau.controlPointRect().adjusted(-marge, -marge, marge, marge).intersects(visible))
            painter.drawPath(morceau);
    };
    int points = 0;
    for (int i = 0; i < n; ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.isMoveTo()) {
            morceau.moveTo(e);
            points = 1;
            continue;
        }
        morceau.lineTo(e);
        // The next piece starts at the point this one ended on, so consecutive pieces share an
        // endpoint.
        if (++points >= parMorceau) {
            tracer();
            morceau = QPainterPath();
            morceau.moveTo(e);
            points = 1;
        }
    }
    tracer();
}

} // namespace

void VectorPicture::render(QPainter& painter, const QRectF& target) const
{
    if (!d)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.translate(target.topLeft());
    // parse only accepts a frame with width and height above 0, so neither division is by zero.
    painter.scale(target.width() / d->frame.width(), target.height() / d->frame.height());
    // Qt draws pens thinner than a device pixel with reduced opacity, which would blend colours:
    // no stroke goes below one device pixel. Large text is drawn through the raster engine's
    // antialiased path: above this size it is filled as an aliased path instead.
    const QTransform dt = painter.deviceTransform();
    // The smaller of the two axis scales. Example: a frame 1000 wide drawn 500 pixels wide gives
    // 0.5, so minPen is 2.1 frame units, about one device pixel.
    const qreal deviceScale = qMin(std::hypot(dt.m11(), dt.m12()), std::hypot(dt.m21(), dt.m22()));
    const qreal minPen = deviceScale > 0 ? 1.05 / deviceScale : 0;
    constexpr qreal largestGlyph = 40;   // device pixels
    // What lies wholly outside the clip is not drawn at all: a painter clipped to a corner or to a
    // repainted strip does not stroke the whole picture for nothing.
    const QRectF visible = painter.hasClipping() ? painter.clipBoundingRect() : QRectF();
    // Two device pixels of slack, in frame units.
    const qreal pixel = deviceScale > 0 ? 2 / deviceScale : 0;
    for (const Item& item : d->items) {
        const Style& s = item.style;
        // Example: strokeWidth 4 at scale 0.5 gives 4 / 2 + 4 = 6 frame units of margin.
        const qreal marge = (s.stroke ? qMax(s.strokeWidth, minPen) : 0) / 2 + pixel;
        if (!visible.isNull() && !item.bounds.adjusted(-marge, -marge, marge, marge).intersects(visible))
            continue;
        if (item.isText) {
            // Text is drawn only in its fill colour; its stroke is not used.
            if (!s.fill)
                continue;
            QFont font;
            QStringList families;
            for (const QString& f : s.fontFamily.split(u',', Qt::SkipEmptyParts))
                families << f.trimmed();
            font.setFamilies(families);
            // Pixel size in frame units, rounded and at least 1; the painter's scale sizes it on
            // the device.
            font.setPixelSize(qMax(1, qRound(s.fontSize)));
            // Clamped to the range QFont::Weight accepts.
            font.setWeight(QFont::Weight(qBound(1, s.fontWeight, 1000)));
            font.setStyleStrategy(QFont::NoAntialias);
            font.setHintingPreference(QFont::PreferNoHinting);
            QPointF at = item.at;
            // middle shifts left by half the advance and end by the whole of it.
            if (s.anchor >= 0) {
                const qreal w = QFontMetricsF(font).horizontalAdvance(item.text);
                at.rx() -= s.anchor == 0 ? w / 2 : w;
            }
            // Example: fontSize 30 at scale 2 is 60 device pixels, above 40, so the glyphs are
            // filled as a path.
            if (s.fontSize * deviceScale > largestGlyph) {
                QPainterPath glyphs;
                glyphs.addText(at, font, item.text);
                painter.fillPath(glyphs, *s.fill);
            } else {
                painter.setFont(font);
                painter.setPen(*s.fill);
                painter.drawText(at, item.text);
            }
            continue;
        }
        // Built for this drawing only: the painter keeps a converted form of every path it draws for
        // as long as the path lives.
        const QPainterPath path = item.trace.chemin(s.fillRule);
        // Fill is drawn before stroke, so the stroke lies on top.
        if (s.fill) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(*s.fill);
            painter.drawPath(path);
        }
        if (s.stroke) {
            painter.setPen(QPen(*s.stroke, qMax(s.strokeWidth, minPen), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter.setBrush(Qt::NoBrush);
            tracerParMorceaux(painter, path, visible, marge);
        }
    }
    painter.restore();
}

QImage VectorPicture::rasterize(const QSize& pixels, qreal devicePixelRatio) const
{
    // The image is sized in device pixels, and its device pixel ratio lets render work in logical
    // pixels.
    QImage image(QSize(qRound(pixels.width() * devicePixelRatio), qRound(pixels.height() * devicePixelRatio)),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    // Starts transparent, so only what the picture draws is opaque.
    image.fill(Qt::transparent);
    if (d) {
        QPainter painter(&image);
        render(painter, QRectF(QPointF(0, 0), QSizeF(pixels)));
    }
    return image;
}
