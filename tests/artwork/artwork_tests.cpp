// Checks of the generated maps, department pieces and place data files: what the answer checks
// of the game rely on, rendered with the game's own renderer at the design size and at 1920x1080.
#include "artwork_support.h"

#include <QFile>
#include <QPainter>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <set>

using namespace art;

namespace {

// One vector per place data file, each record's fields as text, in file order.
struct Places {
    std::vector<Record> regions, depts, prefs, sprefs, rivers, pieces;
};

const Places& places()
{
    // Built on first use, in whichever test calls first, so a file's error is reported only in
    // that test; later tests get the records that were read.
    static const Places p = [] {
        Places p;
        // The file's records are taken even when there is an error, so a refused file leaves its
        // vector empty.
        auto read = [](const char* name, int fields, std::vector<Record>& into) {
            PlaceFile f = readPlaces(name, fields);
            if (!f.error.isEmpty())
                ADD_FAILURE() << f.error.toStdString();
            into = f.records;
        };
        // The field counts must match the game's list for each file's mode, or readPlaces refuses
        // the file.
        read("Regn.ZMDX", 12, p.regions);
        read("Dept-N.ZMDX", 5, p.depts);
        read("Pref-N.ZMDX", 6, p.prefs);
        read("SPref-N.ZMDX", 5, p.sprefs);
        read("Rivr-N.ZMDX", 3, p.rivers);
        read("PuzReg-N.ZMDX", 5, p.pieces);
        return p;
    }();
    return p;
}

// Puzzle piece number of a department number (Corsica's two departments come last).
int pieceOf(const QString& number)
{
    // "2A" gives 96 and "2B" gives 97; other numbers parse as integers, and text that is not a
    // number gives 0.
    return number == "2A" ? 96 : number == "2B" ? 97 : number.toInt();
}

struct Box {
    // For example, with x0 = 0 and x1 = 1815, the point x = 1815 is outside.
    int x0, y0, x1, y1;   // data twips, inclusive-exclusive
    bool contains(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};

Box pieceBox(int piece)
{
    // Piece records are in piece-number order, so piece n is record n - 1, and at() throws past
    // the last one; fields 2 and 3 hold the box's top-left corner.
    const Record& r = places().pieces.at(piece - 1);
    const int x = toInt(r[2]), y = toInt(r[3]);
    return {x, y, x + kPiece, y + kPiece};
}

// The enlarged inset, as the map file marks it (<rect id="encadre" ...>).
Box insetBox(const QString& map)
{
    // An unreadable file or a missing rect gives an empty box, which the colour test rejects with
    // its x1 > x0 assertion.
    QFile f(resources() + "/maps/" + map);
    if (!f.open(QIODevice::ReadOnly))
        return {0, 0, 0, 0};
    // Only matches when the attributes appear in exactly this order with plain digit values.
    static const QRegularExpression re(
        R"re(<rect id="encadre" x="(\d+)" y="(\d+)" width="(\d+)" height="(\d+)")re");
    const auto m = re.match(QString::fromUtf8(f.readAll()));
    if (!m.hasMatch())
        return {0, 0, 0, 0};
    const int x = m.captured(1).toInt(), y = m.captured(2).toInt();
    return {x, y, x + m.captured(3).toInt(), y + m.captured(4).toInt()};
}

// ---------------------------------------------------------------------------------------------
// The data files themselves
// ---------------------------------------------------------------------------------------------

TEST(PlaceData, FilesHoldTheExpectedPlaces)
{
    // The counts come before the lookups below because those lookups index records directly.
    const Places& p = places();
    EXPECT_EQ(p.regions.size(), 22u);
    EXPECT_EQ(p.depts.size(), 96u);
    EXPECT_EQ(p.prefs.size(), 96u);
    EXPECT_EQ(p.sprefs.size(), 224u);
    EXPECT_GE(p.rivers.size(), 50u);
    EXPECT_EQ(p.pieces.size(), 97u);

    // Duplicate numbers collapse in the set, so a size of 96 shows that they are unique; Corsica
    // appears as 2A and 2B, never as 20.
    std::set<QString> numbers;
    for (const Record& d : p.depts)
        numbers.insert(d[0]);
    EXPECT_EQ(numbers.size(), 96u);
    EXPECT_TRUE(numbers.count("2A") && numbers.count("2B") && numbers.count("95") && !numbers.count("20"));
    for (const Record& r : p.prefs)
        EXPECT_TRUE(numbers.count(r[0])) << r[1].toStdString();
    for (const Record& r : p.sprefs)
        EXPECT_TRUE(numbers.count(r[0])) << r[1].toStdString();
    // Records 1 to 95 must carry their own position as their number; 20 is skipped because no
    // department has that number, and 96 and 97 are checked by name below.
    for (int i = 1; i <= 95; ++i) {
        if (i != 20) {
            EXPECT_EQ(pieceOf(p.pieces[i - 1][0]), i);
        }
    }
    EXPECT_EQ(p.pieces[95][0], "2A");
    EXPECT_EQ(p.pieces[96][0], "2B");

    std::set<QString> rivers;
    for (const Record& r : p.rivers)
        rivers.insert(r[0]);
    // Names are compared as exact UTF-8 text, accents included.
    for (const char* name : {"Seine", "Loire", "Garonne", "Rhône", "Dordogne", "Saône", "Marne", "Oise", "Aisne", "Yonne",
             "Aube", "Somme", "Escaut", "Meuse", "Moselle", "Meurthe", "Rhin", "Ill", "Doubs", "Allier", "Cher", "Indre",
             "Vienne", "Creuse", "Loir", "Sarthe", "Mayenne", "Vilaine", "Orne", "Eure", "Charente", "Isle", "Lot", "Tarn",
             "Aveyron", "Ariège", "Adour", "Aude", "Hérault", "Durance", "Isère", "Drôme", "Ardèche", "Ain", "Gard", "Var",
             "Loing", "Golo"})
        EXPECT_TRUE(rivers.count(QString::fromUtf8(name))) << name;
}

TEST(PlaceData, CoordinatesLieInTheFrameAndFitSixteenBits)
{
    const Places& p = places();
    // x is the index of a record's x field; its y field always follows it.
    struct File { const char* name; const std::vector<Record>* recs; int x; };
    for (const File& f : {File{"Regn", &p.regions, 9}, File{"Dept-N", &p.depts, 2}, File{"Pref-N", &p.prefs, 3},
             File{"SPref-N", &p.sprefs, 3}, File{"Rivr-N", &p.rivers, 1}, File{"PuzReg-N", &p.pieces, 2}}) {
        for (const Record& r : *f.recs) {
            const int x = toInt(r[f.x]), y = toInt(r[f.x + 1]);
            // The bounds are inclusive, so a point on the right or bottom edge of the frame
            // passes.
            EXPECT_TRUE(x >= 0 && x <= kFrameW && y >= 0 && y <= kFrameH)
                << f.name << " " << r.join(',').toStdString();
            // The larger coordinate, scaled to 1920x1080, must fit in signed 16 bits: for example,
            // 12038 scales to about 16110.
            EXPECT_LE(scaled(std::max(x, y), kHd), 32767);
        }
    }
    // Field 5 of a prefecture record must fit the signed 16-bit range; an unparsable field
    // (INT32_MIN) fails.
    for (const Record& r : p.prefs)
        EXPECT_TRUE(toInt(r[5]) >= -32768 && toInt(r[5]) <= 32767);
    for (const Record& r : p.pieces) {
        // The flight of a piece divides by its larger coordinate.
        EXPECT_TRUE(toInt(r[2]) >= 0 && toInt(r[3]) >= 0 && std::max(toInt(r[2]), toInt(r[3])) > 0);
    }
}

TEST(PlaceData, PlaceColoursAreUniqueAndNeverAFixedColour)
{
    const Places& p = places();
    struct File { const char* name; const std::vector<Record>* recs; int col; };
    // col is the index of the colour field, read as an unsigned integer.
    for (const File& f : {File{"Regn", &p.regions, 11}, File{"Dept-N", &p.depts, 4}}) {
        std::set<uint32_t> seen;
        for (const Record& r : *f.recs) {
            // Text that is not a number reads as 0, which is in kNeutral, so it fails the check
            // below.
            const uint32_t c = r[f.col].toUInt();
            EXPECT_TRUE(seen.insert(c).second) << f.name << ": colour used twice: " << r[0].toStdString();
            EXPECT_FALSE(isNeutral(c) || c == kInset || c == kRiver || c == kWhite || c == kDarkBlue) << f.name;
        }
    }
    // The puzzle: one colour per 2016 region, 13 of them.
    std::set<uint32_t> regions;
    for (const Record& r : p.pieces) {
        // Pieces of one region share its colour, so only distinct colours are counted.
        const uint32_t c = r[4].toUInt();
        regions.insert(c);
        EXPECT_FALSE(isNeutral(c) || c == kInset) << r[1].toStdString();
    }
    EXPECT_EQ(regions.size(), 13u);
}

// ---------------------------------------------------------------------------------------------
// The maps
// ---------------------------------------------------------------------------------------------

TEST(Maps, AllParseInTheCommonFrame)
{
    // The designed map is checked along with the eight mode maps.
    for (const char* name : {"carte-design.svg", "carte0.svg", "carte1.svg", "carte2.svg", "carte3.svg", "carte4.svg",
             "carte5.svg", "carte6.svg", "carte7.svg"}) {
        QString error;
        const VectorPicture pic = VectorPicture::load(resources() + "/maps/" + name, &error);
        ASSERT_FALSE(pic.isNull()) << error.toStdString();
        EXPECT_EQ(pic.frameSize(), QSizeF(kFrameW, kFrameH)) << name;
    }
}

TEST(Maps, PieceCornerAndMessageStripAreFreeOfFrance)
{
    // Pieces wait at (15, 15) in a 1815-twip box; the puzzle's message shows from (2250, 150).
    const Box corner{0, 0, 1830, 1830}, strip{2250, 150, 3750, 550};
    for (const char* name : {"carte0.svg", "carte1.svg", "carte2.svg", "carte3.svg", "carte4.svg", "carte5.svg",
             "carte6.svg", "carte7.svg"}) {
        for (const Scale& s : {kDesign, kHd}) {
            const QImage& img = mapImage(name, s);
            ASSERT_FALSE(img.isNull());
            for (const Box& b : {corner, strip})
                for (int y = b.y0; y < b.y1; y += 15)
                    for (int x = b.x0; x < b.x1; x += 15) {
                        const int64_t c = colourAt(img, x, y, s);
                        // A point outside the image gives -1, which becomes 0xFFFFFFFF and is not
                        // neutral, so it fails.
                        ASSERT_TRUE(isNeutral(uint32_t(c))) << name << " " << s.name << " at " << x << "," << y;
                    }
        }
    }
}

// Every place colour of a map: on the place's reference point, and nowhere but within the place's
// own department pieces' frames or the inset; the map holds no other colour than these and the
// fixed ones.
struct ColourCase {
    const char* name;
    const char* map;
    // Picks which records supply the colours and the reference points.
    int mode;   // 1 regions, 2 departments, 6 puzzle
};

// gtest uses this to name the parameter in failure messages.
void PrintTo(const ColourCase& c, std::ostream* os) { *os << c.name << " (" << c.map << ")"; }

class PlaceColours : public ::testing::TestWithParam<ColourCase> {};

TEST_P(PlaceColours, EachPlaceHasItsColourOnItsPlaceOnly)
{
    const ColourCase c = GetParam();
    const Places& p = places();
    // allowed maps each place colour to the boxes where its pixels may appear; points lists
    // reference points whose pixel must show that colour.
    std::map<uint32_t, std::vector<Box>> allowed;
    std::vector<std::tuple<QString, int, int, uint32_t>> points;   // name, x, y, colour
    const Box inset = insetBox(c.map);
    ASSERT_GT(inset.x1, inset.x0) << "no inset in " << c.map;
    // A region's field 2 lists its department numbers separated by spaces; each one's piece box is
    // allowed, and fields 9, 10 and 11 give the reference point and colour.
    if (c.mode == 1) {
        for (const Record& r : p.regions) {
            const uint32_t col = r[11].toUInt();
            for (const QString& n : r[2].split(' '))
                allowed[col].push_back(pieceBox(pieceOf(n)));
            points.emplace_back(r[0], toInt(r[9]), toInt(r[10]), col);
        }
    } else if (c.mode == 2) {
        for (const Record& r : p.depts) {
            const uint32_t col = r[4].toUInt();
            allowed[col].push_back(pieceBox(pieceOf(r[0])));
            points.emplace_back(r[1], toInt(r[2]), toInt(r[3]), col);
        }
    } else {
        // The puzzle has no reference points; pieces of one region add their boxes under the same
        // colour.
        for (int i = 1; i <= 97; ++i)
            allowed[p.pieces[i - 1][4].toUInt()].push_back(pieceBox(i));
    }
    // Every colour may also appear anywhere in the inset.
    for (auto& [col, boxes] : allowed)
        boxes.push_back(inset);

    for (const Scale& s : {kDesign, kHd}) {
        const QImage& img = mapImage(c.map, s);
        ASSERT_FALSE(img.isNull());
        for (const auto& [name, x, y, col] : points) {
            const int64_t at = colourAt(img, x, y, s);
            // In modes 1 and 2, reading the inset colour at a reference point is also accepted.
            EXPECT_TRUE(at == col || (c.mode != 6 && at == kInset))
                << c.map << " " << s.name << ": " << name.toStdString() << " reads " << std::hex << at;
        }
        std::map<uint32_t, int> found;
        int stray = 0;
        for (int py = 0; py < img.height(); ++py)
            for (int px = 0; px < img.width(); ++px) {
                const uint32_t col = gameColour(img.pixel(px, py));
                // Any pixel that is not fully opaque counts as stray, so the map must cover its
                // whole drawing area.
                if (qAlpha(img.pixel(px, py)) != 255) {
                    ++stray;
                    continue;
                }
                auto it = allowed.find(col);
                if (it == allowed.end()) {
                    // Colours that are not place colours pass only if they are neutral or, outside
                    // the puzzle, the inset colour.
                    if (!isNeutral(col) && !(col == kInset && c.mode != 6))
                        ++stray;
                    continue;
                }
                ++found[col];
                // Back to data twips (the inverse of the loader's scaling and the pixel read).
                const int x = int((px + 0.5) * 15 / s.echelle), y = int((py + 0.5) * 15 / s.echelle);
                bool inside = false;
                for (const Box& b : it->second)
                    inside = inside || Box{b.x0 - 30, b.y0 - 30, b.x1 + 30, b.y1 + 30}.contains(x, y);
                EXPECT_TRUE(inside) << c.map << " " << s.name << ": colour " << std::hex << col << std::dec
                                    << " outside its place at pixel " << px << "," << py;
                // Stops at the first misplaced pixel, so one bad colour gives one failure; the
                // stray and missing checks, and any later scale, are not reached.
                if (!inside)
                    return;
            }
        // Strays are counted over the whole image and reported once per scale.
        EXPECT_EQ(stray, 0) << c.map << " " << s.name << ": pixels of a colour that is neither a place's nor a fixed one";
        // found[col] reads 0 for a colour that never appeared, so a place missing from the map
        // fails here.
        for (const auto& [col, boxes] : allowed)
            EXPECT_GT(found[col], 0) << c.map << " " << s.name << ": colour " << std::hex << col << " missing";
    }
}

// The lambda names each instance after its case; "Designed" checks carte-design.svg against the
// puzzle colours.
INSTANTIATE_TEST_SUITE_P(Maps, PlaceColours,
    ::testing::Values(ColourCase{"Regions", "carte1.svg", 1}, ColourCase{"Departments", "carte2.svg", 2},
        ColourCase{"Puzzle", "carte6.svg", 6}, ColourCase{"Designed", "carte-design.svg", 6}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Maps, PrefecturesAndSubPrefecturesLieOnTheirMarksAndInTheirDepartments)
{
    const Places& p = places();
    std::map<QString, uint32_t> deptColour;
    for (const Record& d : p.depts)
        deptColour[d[0]] = d[4].toUInt();
    struct Case { const char* map; const std::vector<Record>* recs; const char* what; };
    for (const Scale& s : {kDesign, kHd}) {
        // Each mode's own marks are white on its map.
        for (const Case& c : {Case{"carte3.svg", &p.prefs, "prefecture"}, Case{"carte4.svg", &p.sprefs, "sub-prefecture"}}) {
            const QImage& img = mapImage(c.map, s);
            for (const Record& r : *c.recs)
                EXPECT_EQ(colourAt(img, toInt(r[3]), toInt(r[4]), s), int64_t(kWhite))
                    << c.what << " " << r[1].toStdString() << " off its mark, " << s.name;
        }
        // And the other mode's marks are dark blue there.
        const QImage& three = mapImage("carte3.svg", s);
        int darkOnThree = 0;
        for (const Record& r : p.sprefs)
            darkOnThree += colourAt(three, toInt(r[3]), toInt(r[4]), s) == kDarkBlue;
        // Integer arithmetic: for 224 sub-prefectures, 224 * 9 / 10 = 201, so at least 202 must
        // read dark blue.
        EXPECT_GT(darkOnThree, int(p.sprefs.size()) * 9 / 10);
        const QImage& depts = mapImage("carte2.svg", s);
        // On the departments map, every prefecture and sub-prefecture point must show the colour
        // of the department named in its field 0.
        for (const auto* recs : {&p.prefs, &p.sprefs})
            for (const Record& r : *recs)
                EXPECT_EQ(colourAt(depts, toInt(r[3]), toInt(r[4]), s), int64_t(deptColour[r[0]]))
                    << r[1].toStdString() << " (" << r[0].toStdString() << ") outside its department, " << s.name;
    }
}

// Where the generator found each town on the map (unrounded data twips) and the map's scale there.
struct Town {
    // twipsPerKm turns a distance in data twips into kilometres at that place.
    double x, y, twipsPerKm;
};
std::map<QString, Town> towns()
{
    std::map<QString, Town> out;
    QFile f(resources() + "/controle/villes.csv");
    if (!f.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "controle/villes.csv cannot be opened";
        return out;
    }
    const QList<QByteArray> lines = f.readAll().split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QStringList v = QString::fromUtf8(lines[i]).split(',');
        if (v.size() != 6)
            continue;
        QString name = v[2];
        name.remove('"');
        // The key file|department|name matches the lookup made in MarksStandByTheirTowns.
        out[v[0] + "|" + v[1] + "|" + name] = {v[3].toDouble(), v[4].toDouble(), v[5].toDouble()};
    }
    return out;
}

// The colour of the departments map at one data point, drawn at one twip per pixel: what a
// reader of the map sees there, the outline's stroke included.
uint32_t fineColourAt(const VectorPicture& pic, double x, double y)
{
    // One pixel at one twip per pixel: the frame is offset so that data point (x, y) lands on the
    // pixel centre. For example, (1000, 2000) gives a target starting at (-999.5, -1999.5).
    QImage px(1, 1, QImage::Format_ARGB32_Premultiplied);
    px.fill(Qt::transparent);
    QPainter painter(&px);
    pic.render(painter, QRectF(0.5 - x, 0.5 - y, kFrameW, kFrameH));
    painter.end();
    // Nothing drawn there reads as 0.
    return gameColour(px.pixel(0, 0));
}

TEST(Maps, MarksStandByTheirTowns)
{
    // A mark within 3 km of its town; 4 km where the drawn outline leaves the town outside its
    // department (or under the outline's stroke).
    const Places& p = places();
    // Keyed by file|department|name, as built in towns().
    const auto where = towns();
    std::map<QString, uint32_t> deptColour;
    for (const Record& d : p.depts)
        deptColour[d[0]] = d[4].toUInt();
    const VectorPicture depts = VectorPicture::load(resources() + "/maps/carte2.svg");
    ASSERT_FALSE(depts.isNull());
    int checked = 0;
    for (const auto& [file, recs] : {std::pair{"Pref-N", &p.prefs}, std::pair{"SPref-N", &p.sprefs}})
        for (const Record& r : *recs) {
            const auto it = where.find(QString(file) + "|" + r[0] + "|" + r[1]);
            if (it == where.end()) {
                ADD_FAILURE() << file << ": " << r[1].toStdString() << " missing from controle/villes.csv";
                continue;
            }
            const Town& t = it->second;
            // Mark coordinates are whole data twips and the town's are unrounded; dividing by the
            // local scale gives kilometres.
            const double km = std::hypot(toInt(r[3]) - t.x, toInt(r[4]) - t.y) / t.twipsPerKm;
            if (km <= 3.0) {
                ++checked;
                continue;
            }
            // At twip resolution the outline's stroke has its own colour, so a town under it reads
            // as outside its department.
            const bool standsInside = fineColourAt(depts, t.x, t.y) == deptColour[r[0]];
            // Beyond 3 km a mark passes only when the town reads as outside its department and the
            // mark is within 4 km.
            EXPECT_TRUE(!standsInside && km <= 4.0)
                << file << ": the mark of " << r[1].toStdString() << " (" << r[0].toStdString() << ") stands " << km
                << " km from the town, which the map shows " << (standsInside ? "inside" : "outside") << " its department";
            ++checked;
        }
    // Every record must have been matched, and the CSV may hold no extra towns.
    EXPECT_EQ(checked, int(p.prefs.size() + p.sprefs.size()));
    EXPECT_EQ(where.size(), p.prefs.size() + p.sprefs.size());
}

// The rivers' lines of the rivers map, by record number (<g id="riviere-k"> groups of polylines),
// and the other drawn lines under key 0.
std::map<int, std::vector<std::vector<QPointF>>> riverLines()
{
    std::map<int, std::vector<std::vector<QPointF>>> lines;
    QFile f(resources() + "/maps/carte5.svg");
    if (!f.open(QIODevice::ReadOnly))
        return lines;
    int current = 0;
    for (const QByteArray& raw : f.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw);
        // Each group opening, closing tag and polyline must be on its own line; polylines outside
        // river groups go under key 0, and any line starting with </g> returns to key 0.
        static const QRegularExpression group(R"re(<g id="riviere-(\d+)">)re"), points(R"re(<polyline points="([^"]*)")re");
        if (auto m = group.match(line); m.hasMatch())
            current = m.captured(1).toInt();
        else if (line.startsWith("</g>"))
            current = 0;
        else if (auto m = points.match(line); m.hasMatch()) {
            std::vector<QPointF> pts;
            for (const QString& xy : m.captured(1).split(' ')) {
                const QStringList v = xy.split(',');
                // Points are "x,y" pairs separated by single spaces.
                pts.emplace_back(v[0].toDouble(), v[1].toDouble());
            }
            lines[current].push_back(pts);
        }
    }
    return lines;
}

double distanceTo(const std::vector<std::vector<QPointF>>& lines, QPointF p)
{
    // A line with fewer than two points adds no segment; with no segments at all, the result stays
    // 1e18.
    double best = 1e18;
    for (const auto& l : lines)
        for (size_t i = 1; i < l.size(); ++i) {
            const QPointF a = l[i - 1], d = l[i] - a;
            const double len = QPointF::dotProduct(d, d);
            // t projects p onto the segment and is clamped to its ends; a zero-length segment uses
            // a. For example, a = (0,0), b = (10,0), p = (15,3) clamps t to 1 and gives hypot(5,
            // 3) ≈ 5.83.
            const double t = len ? std::clamp(QPointF::dotProduct(p - a, d) / len, 0.0, 1.0) : 0.0;
            const QPointF q = a + t * d - p;
            best = std::min(best, std::hypot(q.x(), q.y()));
        }
    return best;
}

TEST(Maps, RiverMarksSitOnTheirOwnRiverAndCarryTheirPresses)
{
    const Places& p = places();
    const auto lines = riverLines();
    for (size_t k = 0; k < p.rivers.size(); ++k) {
        const Record& r = p.rivers[k];
        const QPointF at(toInt(r[1]), toInt(r[2]));
        // Record k, counted from 0, is drawn by group riviere-(k+1).
        ASSERT_TRUE(lines.count(int(k) + 1)) << "no line for " << r[0].toStdString();
        // A mark must lie within 2 twips of its own river's lines and more than 125 twips from
        // every other group's lines, the key-0 lines included.
        EXPECT_LE(distanceTo(lines.at(int(k) + 1), at), 2.0) << r[0].toStdString() << ": mark off its line";
        for (const auto& [other, ls] : lines) {
            if (other != int(k) + 1) {
                EXPECT_GT(distanceTo(ls, at), 125.0) << r[0].toStdString() << ": mark over another river's line";
            }
        }
        for (size_t j = k + 1; j < p.rivers.size(); ++j) {
            const QPointF o(toInt(p.rivers[j][1]), toInt(p.rivers[j][2]));
            // Each pair of marks is compared once and must be more than 260 twips apart.
            EXPECT_GT(std::hypot(o.x() - at.x(), o.y() - at.y()), 260.0)
                << r[0].toStdString() << " and " << p.rivers[j][0].toStdString() << ": marks touch";
        }
    }
    // At 1920x1080 every pixel within 5 of the reference point is the river colour, so that the
    // walks of the river check succeed from anywhere near it.
    for (const Scale& s : {kDesign, kHd}) {
        const QImage& img = mapImage("carte5.svg", s);
        // Compares addresses, so only the kHd object itself counts as HD; the check covers an
        // 11x11 square at HD and a 7x7 square at the design size.
        const int reach = &s == &kHd ? 5 : 3;
        for (const Record& r : p.rivers) {
            const int px = pixelOf(toInt(r[1]), s), py = pixelOf(toInt(r[2]), s);
            for (int dy = -reach; dy <= reach; ++dy)
                for (int dx = -reach; dx <= reach; ++dx)
                    ASSERT_EQ(gameColour(img.pixel(px + dx, py + dy)), kRiver)
                        << r[0].toStdString() << " " << s.name << " at offset " << dx << "," << dy;
        }
    }
}

// The complete map: each department's label (<g id="nom-XX"> of <text> lines) drawn alone, and the
// map without any text.
struct CompleteMap {
    QByteArray textless;
    // Each label's SVG is the map's first line, the lettering style group, and that label's text
    // lines.
    std::map<QString, QByteArray> labels;   // department number -> an SVG of its label alone
};

CompleteMap completeMap()
{
    CompleteMap m;
    QFile f(resources() + "/maps/carte7.svg");
    if (!f.open(QIODevice::ReadOnly))
        return m;
    static const QRegularExpression group(R"re(<g id="nom-(\w+)">)re");
    QByteArray head, style, current;
    QString code;
    for (const QByteArray& line : f.readAll().split('\n')) {
        // The first line is kept as head, and it is also copied into the textless map below.
        if (head.isEmpty())
            head = line;   // the <svg> element, with the frame
        // Group openings are copied nowhere; the matching </g> closes the label below.
        if (auto g = group.match(QString::fromUtf8(line)); g.hasMatch()) {
            code = g.captured(1);
            current.clear();
            continue;
        }
        // The style line is remembered for the labels and also kept in the textless map.
        if (line.startsWith("<g font-family"))
            style = line;   // the lettering's style, around the labels
        // Closes the label: head, style group, text lines, then closing tags for the style group
        // and for svg.
        if (!code.isEmpty() && line == "</g>") {
            m.labels[code] = head + "\n" + style + "\n" + current + "</g>\n</svg>\n";
            code.clear();
            continue;
        }
        // Text lines are dropped from the textless map even outside label groups.
        if (line.startsWith("<text")) {
            current += line + "\n";
            continue;
        }
        m.textless += line + "\n";
    }
    return m;
}

TEST(Maps, CompleteMapLabelsStandWholeOnTheirDepartmentsWithoutTouching)
{
    // At the map sizes of a 1366x768 and a 1920x1080 screen: every pixel of a department's label on
    // its department's colour (the name is not cut by an outline), or, for a label put beside its
    // department, every pixel over the sea or a neighbouring country; no two labels touch.
    const Places& p = places();
    const CompleteMap m = completeMap();
    // One label per department, so none went missing in the split.
    ASSERT_EQ(m.labels.size(), p.depts.size());
    std::map<QString, uint32_t> deptColour;
    for (const Record& d : p.depts)
        deptColour[d[0]] = d[4].toUInt();
    QString error;
    const VectorPicture textless = VectorPicture::fromData(m.textless, "carte7 without text", &error);
    ASSERT_FALSE(textless.isNull()) << error.toStdString();
    for (const Scale& s : {kSmall, kHd}) {
        const QSize size(s.width, s.height);
        const QImage base = textless.rasterize(size);
        // owner holds, for each pixel, the index of the label that drew it, or -1.
        std::vector<int> owner(size.width() * size.height(), -1);
        int index = 0;
        for (const auto& [code, svg] : m.labels) {
            const VectorPicture label = VectorPicture::fromData(svg, "label " + code, &error);
            ASSERT_FALSE(label.isNull()) << error.toStdString();
            const QImage img = label.rasterize(size);
            int own = 0, neutral = 0, other = 0, touching = 0;
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x) {
                    // Every pixel with any coverage belongs to the label.
                    if (qAlpha(img.pixel(x, y)) == 0)
                        continue;
                    // Each label pixel is sorted by what the textless map shows under it: its own
                    // department, neutral, or another department.
                    const uint32_t under = gameColour(base.pixel(x, y));
                    own += under == deptColour[code];
                    neutral += isNeutral(under);
                    other += under != deptColour[code] && !isNeutral(under);
                    // The 3x3 neighbourhood includes diagonals and only sees earlier labels,
                    // because this label's pixels are marked afterwards; each pair is checked
                    // once, by the later label.
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int dx = -1; dx <= 1; ++dx) {
                            const int ax = x + dx, ay = y + dy;
                            if (ax < 0 || ay < 0 || ax >= size.width() || ay >= size.height())
                                continue;
                            const int o = owner[ay * size.width() + ax];
                            touching += o >= 0 && o != index;
                        }
                }
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x)
                    if (qAlpha(img.pixel(x, y)))
                        owner[y * size.width() + x] = index;
            EXPECT_GT(own + neutral, 0) << s.name << ": the label of " << code.toStdString() << " draws nothing";
            // A label must lie wholly on its department or wholly off France; a mix, or any pixel
            // on another department, fails.
            EXPECT_TRUE(other == 0 && (own == 0 || neutral == 0))
                << s.name << ": the label of " << code.toStdString() << " has " << own << " pixels on its department, "
                << neutral << " on the sea, a neighbour or a line, " << other << " on other departments";
            EXPECT_EQ(touching, 0) << s.name << ": the label of " << code.toStdString() << " touches another label";
            ++index;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The department pieces
// ---------------------------------------------------------------------------------------------

TEST(Pieces, EachFitsItsFrameAndCoversItsOwnPlaceOnThePuzzleMap)
{
    const Places& p = places();
    for (const Scale& s : {kDesign, kHd}) {
        const QImage& map = mapImage("carte6.svg", s);
        ASSERT_FALSE(map.isNull());
        // The game stretches a piece over its 1815-twip box scaled by Échelle.
        const int side = int(std::lround(kPiece * s.echelle / 15));
        // dept00 has no piece record, so it gets only the frame and edge checks.
        for (int i = 0; i <= 97; ++i) {
            const QString file = resources() + QStringLiteral("/depts/dept%1.svg").arg(i, 2, 10, QChar('0'));
            QString error;
            const VectorPicture pic = VectorPicture::load(file, &error);
            ASSERT_FALSE(pic.isNull()) << error.toStdString();
            ASSERT_EQ(pic.frameSize(), QSizeF(kPiece, kPiece)) << file.toStdString();
            const QImage img = pic.rasterize(QSize(side, side));
            int opaque = 0, edge = 0, own = 0, other = 0;
            // left and top are the piece box's corner in map twips at this scale.
            const uint32_t want = i ? p.pieces[i - 1][4].toUInt() : 0;
            const int left = i ? scaled(toInt(p.pieces[i - 1][2]), s) : 0, top = i ? scaled(toInt(p.pieces[i - 1][3]), s) : 0;
            for (int y = 0; y < side; ++y)
                for (int x = 0; x < side; ++x) {
                    if (qAlpha(img.pixel(x, y)) == 0)
                        continue;
                    ++opaque;
                    // A piece pixel on the outer row or column means the drawing touches its
                    // frame.
                    if (x == 0 || y == 0 || x == side - 1 || y == side - 1)
                        ++edge;
                    if (!i)
                        continue;
                    // Maps the piece pixel centre to map twips with the same stretch, then to a
                    // map pixel. At the design size, x = 0 gives left + 7.5 twips.
                    const int mx = int(std::floor((left + (x + 0.5) * kPiece * s.echelle / side) / 15));
                    const int my = int(std::floor((top + (y + 0.5) * kPiece * s.echelle / side) / 15));
                    const uint32_t under = gameColour(map.pixel(mx, my));
                    if (under == want)
                        ++own;
                    else if (!isNeutral(under))
                        ++other;
                }
            EXPECT_GT(opaque, 0) << file.toStdString();
            EXPECT_EQ(edge, 0) << file.toStdString() << ": touches its frame";
            if (i) {
                // Outlines and lettering of the map are neutral; under the rest, the piece's own region.
                EXPECT_GE(own, 95 * (own + other) / 100) << file.toStdString() << " " << s.name;
                EXPECT_GE(own, opaque / 2) << file.toStdString() << " " << s.name << ": off its place";
            }
        }
    }
}

TEST(Icons, AppIconIsFranceInColourOnTransparency)
{
    QString error;
    const VectorPicture icon = VectorPicture::load(resources() + "/icons/zelmoria.svg", &error);
    ASSERT_FALSE(icon.isNull()) << error.toStdString();
    // A 32-unit frame rasterized at one unit per pixel: the corner must be transparent, the centre
    // opaque, and at least 8 distinct colours present (alpha included).
    EXPECT_EQ(icon.frameSize(), QSizeF(32, 32));
    const QImage img = icon.rasterize(QSize(32, 32));
    EXPECT_EQ(qAlpha(img.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(img.pixel(16, 16)), 255);
    std::set<QRgb> colours;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            if (qAlpha(img.pixel(x, y)))
                colours.insert(img.pixel(x, y));
    EXPECT_GE(colours.size(), 8u);
}



// Writes the maps as rendered at 1920x1080 into the folder named by ZEL_ARTWORK_RENDERS (the
// README's pictures come from here); does nothing otherwise.
TEST(Renders, WrittenOnRequest)
{
    // An unset or empty variable skips the test.
    const QString dir = qEnvironmentVariable("ZEL_ARTWORK_RENDERS");
    if (dir.isEmpty())
        GTEST_SKIP() << "set ZEL_ARTWORK_RENDERS to a folder to write the renders";
    // Reuses the cached renders; save() returns false if a file cannot be written.
    for (const char* name : {"carte0", "carte1", "carte2", "carte3", "carte4", "carte5", "carte6", "carte7"})
        EXPECT_TRUE(mapImage(QString(name) + ".svg", kHd).save(dir + "/" + name + ".png")) << name;
    // The complete map at the smallest screen the game is laid out for, too.
    EXPECT_TRUE(mapImage("carte7.svg", kSmall).save(dir + "/carte7-1366x768.png"));
}
} // namespace
