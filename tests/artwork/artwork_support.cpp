#include "artwork_support.h"

#include <QFile>
#include <gtest/gtest.h>


namespace {

// Fonts need a GUI application; one for the whole run.
class QtEnvironment : public ::testing::Environment {
public:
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

[[maybe_unused]] auto* const env = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

} // namespace

namespace art {

int toInt(const QString& field)
{
    bool ok = false;
    const int v = field.toInt(&ok);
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
    const QString text = QString::fromUtf8(bytes);
    if (text.toUtf8() != bytes) {
        out.error = name + ": not valid UTF-8";
        return out;
    }
    if (!text.endsWith("\r\n")) {
        out.error = name + ": does not end with CR LF";
        return out;
    }
    const QStringList lines = text.left(text.size() - 2).split("\r\n");
    int lineNo = 0;
    for (const QString& line : lines) {
        ++lineNo;
        Record rec;
        QString cur;
        bool quoted = false, wasQuoted = false;
        for (QChar ch : line) {
            if (ch == u'"') {
                quoted = !quoted;
                wasQuoted = true;
            } else if (ch == u',' && !quoted) {
                rec << cur;
                cur.clear();
                wasQuoted = false;
            } else if (ch == u'\n' || ch == u'\r') {
                out.error = QStringLiteral("%1, line %2: stray line break").arg(name).arg(lineNo);
                return out;
            } else {
                cur += ch;
            }
        }
        rec << cur;
        Q_UNUSED(wasQuoted);
        if (quoted || rec.size() != fields) {
            out.error = QStringLiteral("%1, line %2: %3 fields, %4 expected").arg(name).arg(lineNo).arg(rec.size()).arg(fields);
            return out;
        }
        out.records.push_back(rec);
    }
    return out;
}

const QImage& mapImage(const QString& file, const Scale& s)
{
    static std::map<QString, QImage> cache;
    const QString key = file + "@" + s.name;
    auto it = cache.find(key);
    if (it != cache.end())
        return it->second;
    QString error;
    const VectorPicture pic = VectorPicture::load(resources() + "/maps/" + file, &error);
    QImage img;
    if (!pic.isNull())
        img = pic.rasterize(QSize(s.width, s.height));
    else
        ADD_FAILURE() << error.toStdString();
    return cache.emplace(key, img).first->second;
}

} // namespace art
