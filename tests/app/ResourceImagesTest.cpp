// The images of res/ that the main frame loads by resource path: every toolbar button, window pattern
// and cursor exists, parses without a complaint from Qt's SVG renderer, has the size its place needs
// and draws something at normal and at double size; the resource folders hold nothing the table
// misses; and each cursor has a hot spot inside it that lies on its drawing.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTextStream>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <set>
#include <vector>

namespace {

// Toolbar buttons, by command id: edit, CMM, measure, plane, view, construct-point, point-source and
// plane-from-entities bars.
const int kToolbarIds[] = {32832, 32833, 32834, 32835, 32836, 32837, 32838,               //
                           32915,                                                         //
                           32823, 32824, 32825, 32826, 32828, 32827,                      //
                           32922, 32923,                                                  //
                           32846, 32847, 32809, 32861, 32853, 32854, 32860, 32859, 32874, //
                           32977, 32978, 32979, 32980, 32981, 33010,                      //
                           32984, 32986, 32987, 32988, 32989, 33012,                      //
                           32995, 32996, 32997, 32998, 32999};
// Window patterns of the patterns popup, by bitmap id.
const int kPatternIds[] = {20010, 20011, 20012, 20013, 20014, 20015, 20016, 20017};
// Cursors: user window, pick, measuring.
const int kCursorIds[] = {1330, 1331, 20020};

struct Family {
    const char* folder;
    std::vector<int> ids;
    QRectF viewBox;
    bool transparentGround; // a button or cursor shows the toolbar or the view around its drawing
};

std::vector<Family> Families() {
    return {{"toolbar", {std::begin(kToolbarIds), std::end(kToolbarIds)}, QRectF(0, 0, 32, 32), true},
            {"pattern", {std::begin(kPatternIds), std::end(kPatternIds)}, QRectF(0, 0, 64, 48), false},
            {"cursor", {std::begin(kCursorIds), std::end(kCursorIds)}, QRectF(0, 0, 32, 32), true}};
}

QString ImagePath(const char* folder, int id) {
    return QStringLiteral(":/res/%1/%2.svg").arg(QLatin1String(folder)).arg(id);
}

QImage Render(QSvgRenderer& renderer, int side) {
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    return image;
}

int DrawnPixels(const QImage& image) {
    int drawn = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            drawn += qAlpha(image.pixel(x, y)) > 0;
    return drawn;
}

// Qt's SVG renderer reports what it cannot draw (an unknown element, a bad attribute) as warnings
// and still calls the document valid; they are collected here while an image loads and draws.
QStringList g_svgComplaints;

void CollectComplaint(QtMsgType, const QMessageLogContext&, const QString& message) {
    g_svgComplaints << message;
}

// The elements an image may use: shapes, paths and small labels. Qt passes over a filter, a gradient it
// cannot resolve or a style sheet without failing, and the image then reads differently elsewhere.
QStringList ElementsOutsideTheSubset(const QString& path) {
    static const std::set<QString> allowed = {"svg",      "rect",    "circle", "ellipse", "line",
                                              "polyline", "polygon", "path",   "text"};
    QStringList outside;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {QStringLiteral("unreadable")};
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QString name = xml.name().toString();
        if (!allowed.count(name))
            outside << name;
        for (const QXmlStreamAttribute& attribute : xml.attributes())
            if (attribute.name() == QLatin1String("style") || attribute.name() == QLatin1String("class"))
                outside << name + '@' + attribute.name().toString();
    }
    if (xml.hasError())
        outside << xml.errorString();
    return outside;
}

TEST(ResourceImagesTest, EveryImageParsesCleanlyAndDrawsAtTwoSizes) {
    for (const Family& family : Families()) {
        for (int id : family.ids) {
            const QString path = ImagePath(family.folder, id);
            SCOPED_TRACE(path.toStdString());
            ASSERT_TRUE(QFile::exists(path));
            EXPECT_EQ(ElementsOutsideTheSubset(path).join(' ').toStdString(), "");

            g_svgComplaints.clear();
            const QtMessageHandler previous = qInstallMessageHandler(CollectComplaint);
            QSvgRenderer renderer(path);
            const QImage small = Render(renderer, 32);
            const QImage large = Render(renderer, 64);
            qInstallMessageHandler(previous);

            EXPECT_TRUE(renderer.isValid());
            EXPECT_EQ(g_svgComplaints.join('\n').toStdString(), "");
            EXPECT_EQ(renderer.viewBoxF(), family.viewBox);
            EXPECT_GT(DrawnPixels(small), 0);
            EXPECT_GT(DrawnPixels(large), 0);
            if (family.transparentGround) {
                EXPECT_LT(DrawnPixels(small), 32 * 32);
                EXPECT_LT(DrawnPixels(large), 64 * 64);
            }
        }
    }
}

// A misspelt file name shows here as well as a missing image: the folders hold the table and no more.
TEST(ResourceImagesTest, ResourceFoldersHoldExactlyTheTable) {
    for (const Family& family : Families()) {
        SCOPED_TRACE(family.folder);
        std::set<QString> expected;
        for (int id : family.ids)
            expected.insert(QStringLiteral("%1.svg").arg(id));
        if (QLatin1String(family.folder) == QLatin1String("cursor"))
            expected.insert(QStringLiteral("hotspots.tsv"));
        const QStringList entries =
            QDir(QStringLiteral(":/res/%1").arg(QLatin1String(family.folder))).entryList(QDir::Files);
        const std::set<QString> present(entries.begin(), entries.end());
        EXPECT_EQ(present, expected);
    }
}

// Each row is "<id>\t<x>\t<y>"; the hot spot must lie inside the 32 x 32 image and on a drawn pixel,
// since that pixel is what the user aims with.
TEST(ResourceImagesTest, EveryCursorHasOneHotSpotOnItsDrawing) {
    QFile file(QStringLiteral(":/res/cursor/hotspots.tsv"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    std::map<int, QPoint> hotSpots;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        SCOPED_TRACE(line.toStdString());
        const QStringList fields = line.split('\t');
        ASSERT_EQ(fields.size(), 3);
        bool idOk = false, xOk = false, yOk = false;
        const int id = fields[0].toInt(&idOk);
        const QPoint spot(fields[1].toInt(&xOk), fields[2].toInt(&yOk));
        ASSERT_TRUE(idOk && xOk && yOk);
        EXPECT_TRUE(hotSpots.emplace(id, spot).second) << "a second row for the cursor";
    }
    EXPECT_EQ(hotSpots.size(), std::size(kCursorIds));

    for (int id : kCursorIds) {
        SCOPED_TRACE(id);
        const auto found = hotSpots.find(id);
        ASSERT_NE(found, hotSpots.end());
        const QPoint spot = found->second;
        ASSERT_TRUE(QRect(0, 0, 32, 32).contains(spot)) << spot.x() << "," << spot.y();
        QSvgRenderer renderer(ImagePath("cursor", id));
        EXPECT_GT(qAlpha(Render(renderer, 32).pixel(spot)), 0);
    }
}

} // namespace
