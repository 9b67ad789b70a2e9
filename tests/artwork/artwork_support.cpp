/*
 * Sets up one GUI application for the whole test run and gives the artwork checks two readers.
 * readPlaces loads a place data file through the game's own loader, after checking the encoding
 * and line-ending conventions, and turns every field into text. mapImage rasterizes a map picture
 * once per file and scale and returns a reference into a cache that lasts for the run. toInt marks
 * an unparsable field with INT32_MIN so that the range checks made on it fail.
 */
#include "artwork_support.h"

#include <QFile>
#include <type_traits>
#include <variant>
#include "shared/donnees.h"
#include "shared/zelglobal.h"
#include <gtest/gtest.h>


namespace {

// Fonts need a GUI application; one for the whole run.
class QtEnvironment : public ::testing::Environment {
public:
    // gtest calls this once, before the first test; argc and argv are static because
    // QGuiApplication keeps referring to them for its whole life.
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "zel_artwork_tests";
        static char* argv[] = {name, nullptr};
        // Never destroyed: cached images and fonts outlive the tests.
        if (!QGuiApplication::instance())
            new QGuiApplication(argc, argv);
    }
};

// Registering at static initialization hands the environment to gtest, which owns it from then on.
[[maybe_unused]] auto* const env = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

} // namespace

namespace art {

int toInt(const QString& field)
{
    bool ok = false;
    const int v = field.toInt(&ok);
    // INT32_MIN lies outside every range the checks test. For example, "" or "12a" gives
    // INT32_MIN, so a 0..kFrameW check fails instead of passing as 0.
    return ok ? v : INT32_MIN;
}

PlaceFile readPlaces(const QString& name, int fields)
{
    PlaceFile out;
    QFile f(resources() + "/data/" + name);
    if (!f.open(QIODevice::ReadOnly)) {
        out.error = name + ": cannot be opened";
        return out;
    }
    const QByteArray bytes = f.readAll();
    // The generator's own conventions, on top of what the game accepts.
    if (QString::fromUtf8(bytes).toUtf8() != bytes) {
        out.error = name + ": not valid UTF-8";
        return out;
    }
    if (!bytes.endsWith("\r\n")) {
        out.error = name + ": does not end with CR LF";
        return out;
    }
    // Finds the game mode whose data file carries this name; it stays 0 if none of modes 1..6
    // matches.
    int mode = 0;
    for (int c = 1; c <= 6; ++c)
        if (name == QString::fromUtf8(ZelGlobal::Mode(c).fichier))
            mode = c;
    // The caller's field count must also agree with the game's own field list for that mode.
    if (mode == 0 || int(zel::champsFiche(mode).size()) != fields) {
        out.error = name + ": not one of the six place data files";
        return out;
    }
    // Read exactly as the game reads it, at the design scale.
    try {
        // A scale of 1.0 keeps the coordinates at their stored design values; if the loader
        // refuses the file, the exception's text becomes the error below.
        for (const zel::Fiche& fiche : zel::lireFiches(mode, bytes, 1.0, name)) {
            Record rec;
            for (const zel::ValeurChamp& v : fiche)
                rec << std::visit([](const auto& x) -> QString {
                    using T = std::decay_t<decltype(x)>;
                    if constexpr (std::is_same_v<T, QString>)
                        return x;
                    else if constexpr (std::is_same_v<T, double>)
                        return QString::number(x, 'g', 17);
                    else
                        return QString::number(x);
                }, v);
            out.records.push_back(rec);
        }
    } catch (const std::exception& e) {
        out.error = QString::fromUtf8(e.what());
    }
    return out;
}

const QImage& mapImage(const QString& file, const Scale& s)
{
    // Keys look like "carte1.svg@design". Entries are never removed, and std::map nodes do not
    // move, so returned references stay valid for the run.
    static std::map<QString, QImage> cache;
    const QString key = file + "@" + s.name;
    auto it = cache.find(key);
    if (it != cache.end())
        return it->second;
    QString error;
    const VectorPicture pic = VectorPicture::load(resources() + "/maps/" + file, &error);
    QImage img;
    // A failed load still caches a null image, so the failure is reported once per key; later
    // calls return the null image silently.
    if (!pic.isNull())
        img = pic.rasterize(QSize(s.width, s.height));
    else
        ADD_FAILURE() << error.toStdString();
    return cache.emplace(key, img).first->second;
}

} // namespace art
