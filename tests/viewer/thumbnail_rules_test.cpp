// Which files the viewer takes, how thumbnails are sized and placed, and how each kind of file,
// good or bad, is decoded for the list.
#include "picture_file.h"
#include "picture_kind.h"
#include "thumbnail_geometry.h"
#include "thumbnail_loader.h"

#include "support/picture_files.h"
#include "support/qt_printers.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <sys/stat.h>

using namespace kel::viewer;
using namespace kel::viewer::test;

// Only the last extension counts, and only ASCII letters fold case. Full-width letters, a bare
// trailing dot, or an extension in a folder name give no kind.
TEST(PictureKind, ByExtensionIgnoringAsciiCase)
{
    struct Case {
        const char* name;
        std::optional<PictureKind> kind;
    };
    const Case cases[] = {
        {"/f/b.JPG", PictureKind::Jpeg},     {"/f/a.jpeg", PictureKind::Jpeg}, {"/f/x.JpEg", PictureKind::Jpeg},
        {"/f/a.gif", PictureKind::Gif},      {"/f/a.PNG", PictureKind::Png},   {"/f/a.bmp", PictureKind::Bmp},
        {"/f/a.Ico", PictureKind::Ico},      {"/f/c.txt", std::nullopt},       {"/f/jpg", std::nullopt},
        {"/f.jpg/readme", std::nullopt},     {"/f/a.jpg.txt", std::nullopt},   {"/f/a.txt.png", PictureKind::Png},
        {"/f/a.jpe", std::nullopt},          {"/f/a.jpgx", std::nullopt},      {"/f/a.", std::nullopt},
        {"/f/写真 1.png", PictureKind::Png}, {"/f/a.ｊｐｇ", std::nullopt},    {"/f/line\nbreak.bmp", PictureKind::Bmp},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pictureKindOf(QString::fromUtf8(c.name)), c.kind) << c.name;
}

// The longer side becomes 100 and the other is scaled and truncated. Pictures with both sides at
// most 100 stay as they are. For example, 1920 × 1080 gives 1080 × 100 / 1920 = 56.25, so 56; 1000
// × 5 gives 0.5, so 0.
TEST(ThumbnailGeometry, ReductionOfJpegAndBitmapFiles)
{
    struct Case {
        QSize decoded;
        QSize reduced;
    };
    const Case cases[] = {
        {{4000, 3000}, {100, 75}}, {{3000, 4000}, {75, 100}}, {{150, 150}, {100, 100}},  {{101, 10}, {100, 9}},
        {{100, 50}, {100, 50}},    {{50, 40}, {50, 40}},      {{100, 100}, {100, 100}},  {{101, 101}, {100, 100}},
        {{10, 101}, {9, 100}},     {{1920, 1080}, {100, 56}}, {{3840, 2160}, {100, 56}}, {{1000, 5}, {100, 0}},
        {{1, 1}, {1, 1}},          {{99, 100}, {99, 100}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(reducedThumbnailSize(c.decoded), c.reduced) << c.decoded.width() << "x" << c.decoded.height();
}

// Unlike the reduction, small pictures are enlarged: 50 × 40 fills 100 × 80. 300 × 100 shrinks to
// 100 × 33, and 100 × 0 gives 0 × 0.
TEST(ThumbnailGeometry, DisplayRuleEnlargesAndReducesWithTheAspectKept)
{
    struct Case {
        QSize picture;
        QSize shown;
    };
    const Case cases[] = {
        {{100, 50}, {100, 50}},  {{50, 40}, {100, 80}},   {{40, 50}, {80, 100}},  {{16, 16}, {100, 100}},
        {{300, 100}, {100, 33}}, {{100, 300}, {33, 100}}, {{100, 75}, {100, 75}}, {{100, 0}, {0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(thumbnailDisplaySize(c.picture), c.shown) << c.picture.width() << "x" << c.picture.height();
}

// Slots are 120 apart in two columns from a margin of 10. Slot 7 is column 7 % 2 = 1 at x 130, and
// row 7 / 2 = 3 at y 10 + 360 = 370.
TEST(ThumbnailGeometry, TwoColumnsOfSlots)
{
    EXPECT_EQ(thumbnailSlotPosition(0), QPoint(10, 10));
    EXPECT_EQ(thumbnailSlotPosition(1), QPoint(130, 10));
    EXPECT_EQ(thumbnailSlotPosition(2), QPoint(10, 130));
    EXPECT_EQ(thumbnailSlotPosition(4), QPoint(10, 250));
    EXPECT_EQ(thumbnailSlotPosition(7), QPoint(130, 370));
}

// Each test gets its own temporary folder for the files it writes.
class ThumbnailLoader : public ::testing::Test {
protected:
    QTemporaryDir dir;
};

// PNG, BMP and ICO files go through the same reduction as JPEG. Besides the reduced size, the
// shown size must equal that of the full picture, so the shape survives reduction.
TEST_F(ThumbnailLoader, ReducedPicturesPerKind)
{
    struct Case {
        const char* name;
        const char* format;
        QSize size;
        QSize picture;
    };
    const Case cases[] = {
        {"big.jpg", "jpeg", {4000, 3000}, {100, 75}},    {"tall.jpg", "jpeg", {3000, 4000}, {75, 100}},
        {"square.jpeg", "jpeg", {150, 150}, {100, 100}}, {"thin.jpg", "jpeg", {101, 10}, {100, 9}},
        {"small.jpg", "jpeg", {100, 50}, {100, 50}},     {"wide.bmp", "bmp", {640, 480}, {100, 75}},
        {"small.bmp", "bmp", {60, 80}, {60, 80}},        {"big.png", "png", {300, 100}, {100, 33}},
        {"small.png", "png", {30, 20}, {30, 20}},        {"icon.ico", "ico", {50, 40}, {50, 40}},
    };
    for (const auto& c : cases) {
        const QString path = writePicture(dir.path(), QString::fromLatin1(c.name), patternImage(c.size), c.format);
        // pictureKindOf is dereferenced directly; every name in the table has a picture extension.
        const LoadedThumbnail t = loadThumbnail(path, *pictureKindOf(path));
        EXPECT_EQ(t.path, path);
        EXPECT_EQ(t.picture.size(), c.picture) << c.name;
        EXPECT_EQ(thumbnailDisplaySize(t.picture.size()), thumbnailDisplaySize(c.size)) << c.name;
        EXPECT_FALSE(t.animated) << c.name;
    }
}

// Every pixel uses palette index 0, which is red. After the 400 × 300 picture shrinks to 100 × 75,
// a pixel from its middle must still be red, for both palette formats and both file kinds.
TEST_F(ThumbnailLoader, PalettePicturesKeepTheirColoursWhenReduced)
{
    for (const QImage::Format format : {QImage::Format_Mono, QImage::Format_Indexed8}) {
        QImage palette(400, 300, format);
        palette.setColorTable({qRgb(255, 0, 0), qRgb(0, 0, 255)});
        palette.fill(0);
        for (const char* kind : {"png", "bmp"}) {
            const QString path =
                writePicture(dir.path(), QStringLiteral("palette.") + QLatin1String(kind), palette, kind);
            const LoadedThumbnail t = loadThumbnail(path, *pictureKindOf(path));
            ASSERT_EQ(t.picture.size(), QSize(100, 75)) << kind;
            EXPECT_EQ(t.picture.pixel(50, 40), qRgb(255, 0, 0)) << kind << " format " << format;
        }
    }
}

// 1000 × 5 reduces to 100 × 0, which the loader returns as a null picture instead of an error.
TEST_F(ThumbnailLoader, APictureWhoseShortSideTruncatesToZeroIsKeptEmpty)
{
    const QString path = writePicture(dir.path(), QStringLiteral("line.jpg"), patternImage(QSize(1000, 5)), "jpeg");
    const LoadedThumbnail t = loadThumbnail(path, PictureKind::Jpeg);
    EXPECT_TRUE(t.picture.isNull());
}

// Three frames mark the thumbnail animated. One frame does not, and the still GIF keeps its 2 × 1
// size.
TEST_F(ThumbnailLoader, AnimatedGifIsMarkedAndStillGifIsNot)
{
    const QString still = writeBytes(dir.path(), QStringLiteral("still.gif"), tinyGif(1));
    const QString moving = writeBytes(dir.path(), QStringLiteral("moving.gif"), tinyGif(3));
    const LoadedThumbnail a = loadThumbnail(still, PictureKind::Gif);
    const LoadedThumbnail b = loadThumbnail(moving, PictureKind::Gif);
    EXPECT_EQ(a.picture.size(), QSize(2, 1));
    EXPECT_FALSE(a.animated);
    EXPECT_TRUE(b.animated);
}

TEST_F(ThumbnailLoader, TheLargestImageOfAnIconFileIsTaken)
{
    // Qt writes one image per file; join two icon files into one with two entries.
    const QString one = writePicture(dir.path(), QStringLiteral("16.ico"),
                                     patternImage(QSize(16, 16), 1, QImage::Format_ARGB32), "ico");
    const QString two = writePicture(dir.path(), QStringLiteral("48.ico"),
                                     patternImage(QSize(48, 48), 2, QImage::Format_ARGB32), "ico");
    QFile a(one);
    QFile b(two);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    const QByteArray small = a.readAll();
    const QByteArray large = b.readAll();
    // Each single-image icon file has a 6-byte header and one 16-byte entry, so its image data
    // starts at 22.
    const QByteArray smallImage = small.mid(22);
    const QByteArray largeImage = large.mid(22);
    // Keeps the first four header bytes and sets the image count to 2.
    QByteArray joined = small.left(4);
    joined.append('\x02').append('\x00');
    QByteArray entrySmall = small.mid(6, 16);
    QByteArray entryLarge = large.mid(6, 16);
    // An entry's image offset is its bytes 12 to 15, little-endian.
    const auto setOffset = [](QByteArray& entry, quint32 offset) {
        for (int i = 0; i < 4; ++i)
            entry[12 + i] = static_cast<char>((offset >> (8 * i)) & 0xFF);
    };
    // Header 6 + two entries of 16 = 38, where the small image starts; the large one follows right
    // after it.
    setOffset(entrySmall, 6 + 32);
    setOffset(entryLarge, static_cast<quint32>(6 + 32 + smallImage.size()));
    joined += entrySmall + entryLarge + smallImage + largeImage;
    const QString path = writeBytes(dir.path(), QStringLiteral("both.ico"), joined);

    // With the small image listed first, the decoder must still report the 48 × 48 one.
    PictureDecoder decoder(joined, PictureKind::Ico);
    ASSERT_EQ(decoder.imageCount(), 2);
    EXPECT_EQ(decoder.size(), QSize(48, 48));
    EXPECT_EQ(loadThumbnail(path, PictureKind::Ico).picture.size(), QSize(48, 48));
}

// Empty, garbage, cut, misnamed and huge-claim files must each throw PictureError from both
// loaders. Each case must finish within 5 seconds.
TEST_F(ThumbnailLoader, BrokenFilesFailWithPictureError)
{
    const QByteArray png = encodePicture(patternImage(QSize(64, 48)), "png");
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    // header-only.gif keeps 13 bytes: the 6-byte signature and the 7-byte screen descriptor, with
    // no colour table or frame.
    const Case cases[] = {
        {"empty.jpg", {}},
        {"empty.png", {}},
        {"empty.gif", {}},
        {"empty.bmp", {}},
        {"empty.ico", {}},
        {"garbage.jpg", QByteArray(5000, '\x55')},
        {"garbage.png", QByteArray("\x89PNG\r\n\x1a\n") + QByteArray(300, '\x01')},
        {"garbage.gif", QByteArray("GIF89a") + QByteArray(40, '\xff')},
        {"garbage.bmp", QByteArray("BM") + QByteArray(60, '\xff')},
        {"garbage.ico", QByteArray::fromHex("000001000100") + QByteArray(30, '\xff')},
        {"truncated.png", png.left(png.size() / 2)},
        {"png-named.jpg", png}, // the extension chooses the decoder
        {"header-only.gif", tinyGif().left(13)},
        {"huge.png", hugeClaimPng(100000, 100000)},
        {"huge.bmp", hugeClaimBmp(50000, 50000)},
        {"huge.gif", hugeClaimGif(65535, 65535)},
        {"huge.jpg", hugeClaimJpeg(65500, 65500)},
    };
    for (const auto& c : cases) {
        const QString path = writeBytes(dir.path(), QString::fromLatin1(c.name), c.bytes);
        QElapsedTimer clock;
        clock.start();
        EXPECT_THROW(loadThumbnail(path, *pictureKindOf(path)), PictureError) << c.name;
        EXPECT_THROW(loadPlainBitmap(path, *pictureKindOf(path)), PictureError) << c.name;
        EXPECT_LT(clock.elapsed(), 5000) << c.name;
    }
}

// Two thirds of a 400 × 200 JPEG still yields the full reduced size 100 × 50, not an error.
TEST_F(ThumbnailLoader, TruncatedJpegStillGivesAThumbnailOfItsSize)
{
    const QByteArray jpeg = encodePicture(patternImage(QSize(400, 200)), "jpeg");
    const QString path = writeBytes(dir.path(), QStringLiteral("cut.jpg"), jpeg.left(jpeg.size() * 2 / 3));
    EXPECT_EQ(loadThumbnail(path, PictureKind::Jpeg).picture.size(), QSize(100, 50));
}

// Each non-regular path carries a picture extension, so only its file type can reject it.
TEST_F(ThumbnailLoader, OnlyRegularFilesAreRead)
{
    const QString fifo = QDir(dir.path()).filePath(QStringLiteral("pipe.jpg"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_THROW(loadThumbnail(fifo, PictureKind::Jpeg), PictureError); // and does not wait for a writer
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.png")));
    EXPECT_THROW(loadThumbnail(QDir(dir.path()).filePath(QStringLiteral("folder.png")), PictureKind::Png),
                 PictureError);
    EXPECT_THROW(loadThumbnail(QDir(dir.path()).filePath(QStringLiteral("missing.png")), PictureKind::Png),
                 PictureError);
}

TEST_F(ThumbnailLoader, UnreadableFileFails)
{
    // root bypasses the permission bits, so chmod 0 would not make the file unreadable.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    const QString path = writePicture(dir.path(), QStringLiteral("locked.png"), patternImage(QSize(8, 8)), "png");
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0), 0);
    EXPECT_THROW(loadThumbnail(path, PictureKind::Png), PictureError);
}
