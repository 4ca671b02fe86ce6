// What decoding pictures may cost: claims a file cannot back are refused before decoding, all
// decodes together stay within one memory budget, and every picture that gets a thumbnail can be shown.
#include "memory_budget.h"
#include "picture_claims.h"
#include "picture_file.h"
#include "thumbnail_loader.h"
#include "thumbnail_scan.h"

#include "support/picture_files.h"
#include "support/process_memory.h"
#include "support/viewer_fixture.h"

#include <QFile>
#include <QSignalSpy>

#include <atomic>
#include <climits>
#include <optional>
#include <stop_token>
#include <thread>

using namespace kel::viewer;
using namespace kel::viewer::test;

namespace {

constexpr qint64 MiB = qint64{1} << 20;

class PictureMemory : public ViewerFixture {};

// Waits (on the condition, not on time) until `done` holds.
template <typename Condition>
void spinUntil(Condition done)
{
    while (!done())
        std::this_thread::yield();
}

} // namespace

TEST_F(PictureMemory, ALyingPngChunkIsRefusedBeforeAnythingIsDecoded)
{
    // 383 bytes whose text chunk claims 256 MiB.
    const QByteArray lying = lyingTextChunkPng(383, 256u << 20);
    ASSERT_EQ(lying.size(), 383);
    const QString path = writeBytes(folder(), QStringLiteral("lying.png"), lying);
    ASSERT_TRUE(resetPeakResident());
    const qint64 before = residentBytes();
    EXPECT_THROW(PictureDecoder(lying, PictureKind::Png), PictureError);
    EXPECT_THROW(loadThumbnail(path, PictureKind::Png), PictureError);
    try {
        loadPlainBitmap(path, PictureKind::Png);
        ADD_FAILURE() << "the lying PNG was shown";
    } catch (const PictureError& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("chunk"))) << e.what();
    }
    EXPECT_LT(peakResidentBytes() - before, 8 * MiB);
}

TEST_F(PictureMemory, ClaimsBeyondTheFileAreRefusedInEveryCheckedKind)
{
    const QByteArray png = encodePicture(patternImage(QSize(40, 30)), "png");
    QByteArray cutInData = png; // the picture data's chunk claims twice what the file holds
    const qsizetype idat = cutInData.indexOf("IDAT") - 4;
    const quint32 idatLength = 2u * static_cast<quint32>(png.size());
    for (int i = 0; i < 4; ++i)
        cutInData[idat + i] = static_cast<char>((idatLength >> (24 - 8 * i)) & 0xFF);

    QByteArray bmp = encodePicture(patternImage(QSize(300, 200)), "bmp");
    bmp.truncate(bmp.size() - 600); // the last rows are missing

    // clang-format off
    QByteArray ico = QByteArray::fromHex("0000" "0100" "0100");  // one image, as PNG, lying beyond the end
    ico.append(QByteArray::fromHex("10" "10" "00" "00" "0100" "2000"));
    ico.append(QByteArray::fromHex("00100000" "16000000"));  // 4096 bytes at offset 22
    // clang-format on
    ico.append(png.left(100));

    QByteArray icoWithLyingPng = QByteArray::fromHex("0000"
                                                     "0100"
                                                     "0100"
                                                     "10"
                                                     "10"
                                                     "00"
                                                     "00"
                                                     "0100"
                                                     "2000");
    const QByteArray lyingPng = lyingTextChunkPng(200, 1u << 30);
    for (int i = 0; i < 4; ++i)
        icoWithLyingPng.append(static_cast<char>((lyingPng.size() >> (8 * i)) & 0xFF));
    icoWithLyingPng.append(QByteArray::fromHex("16000000"));
    icoWithLyingPng.append(lyingPng);

    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"text.png", lyingTextChunkPng(383, 256u << 20)},
        {"data.png", cutInData},
        {"rows.bmp", bmp},
        {"entry.ico", ico},
        {"inner.ico", icoWithLyingPng},
    };
    for (const auto& c : cases) {
        const QString path = writeBytes(folder(), QString::fromLatin1(c.name), c.bytes);
        EXPECT_THROW(PictureDecoder(c.bytes, *pictureKindOf(path)), PictureError) << c.name;
        EXPECT_THROW(loadThumbnail(path, *pictureKindOf(path)), PictureError) << c.name;
        EXPECT_THROW(loadPlainBitmap(path, *pictureKindOf(path)), PictureError) << c.name;
    }
    // The same files whole are read.
    EXPECT_NO_THROW(PictureDecoder(png, PictureKind::Png).read());
    EXPECT_NO_THROW(PictureDecoder(encodePicture(patternImage(QSize(300, 200)), "bmp"), PictureKind::Bmp).read());
    EXPECT_NO_THROW(PictureDecoder(encodePicture(patternImage(QSize(32, 32)), "ico"), PictureKind::Ico).read());
}

TEST_F(PictureMemory, HeadersAreReadWithinTheirBytesWhateverTheyClaim)
{
    const QByteArray jpeg = encodePicture(patternImage(QSize(40, 30)), "jpeg");
    const std::optional<JpegFrame> frame = jpegFrameOf(jpeg);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->components, 3);
    EXPECT_FALSE(frame->wholeImageBuffer);

    // A restart marker has no length: taking the next marker for one jumped far past the end.
    QByteArray restart = jpeg;
    restart.insert(2, "\xFF\xD0", 2);
    const std::optional<JpegFrame> afterRestart = jpegFrameOf(restart);
    ASSERT_TRUE(afterRestart);
    EXPECT_EQ(afterRestart->components, 3);
    // A segment cut short by the end of the file, however long it claims to be.
    for (const qsizetype keep : {3, 4, 5, 6, 20})
        EXPECT_FALSE(jpegFrameOf(jpeg.left(keep))) << keep << " bytes";
    EXPECT_FALSE(jpegFrameOf(QByteArray::fromHex("FFD8FFE0FFFF")));
    EXPECT_FALSE(jpegFrameOf(QByteArray::fromHex("FFD8FFE00000FFC0")));

    // Rows of 2^31 pixels, 2^31 of them: their bytes do not fit in 64 bits (they wrapped round to
    // a size below the file's).
    EXPECT_THROW(checkPictureClaims(hugeClaimBmp(INT_MIN, INT_MIN), PictureKind::Bmp), PictureError);
    EXPECT_THROW(checkPictureClaims(hugeClaimBmp(INT_MAX, INT_MIN), PictureKind::Bmp), PictureError);
}

TEST(MemoryBudget, AWaitEndsWhenItsWorkIsCancelled)
{
    MemoryBudget budget(100);
    auto first = budget.reserve(60);
    std::stop_source cancel;
    std::atomic<bool> cancelled{false};
    std::thread waiting([&] {
        try {
            const auto held = budget.reserve(60, cancel.get_token());
        } catch (const MemoryBudget::Cancelled&) {
            cancelled = true;
        }
    });
    spinUntil([&] { return budget.waiting() == 1; });
    std::atomic<bool> smallIn{false};
    std::thread small([&] {
        const auto held = budget.reserve(10); // behind the cancelled one, then in
        smallIn = true;
    });
    spinUntil([&] { return budget.waiting() == 2; });
    cancel.request_stop();
    waiting.join();
    small.join();
    EXPECT_TRUE(cancelled);
    EXPECT_TRUE(smallIn);
    EXPECT_EQ(budget.inUse(), 60);
    EXPECT_EQ(budget.waiting(), 0);

    // Already cancelled: no wait at all, and nothing taken.
    EXPECT_THROW(budget.reserve(60, cancel.get_token()), MemoryBudget::Cancelled);
    EXPECT_EQ(budget.inUse(), 60);
}

TEST(MemoryBudget, RequestsWaitInTurnUntilTheyFit)
{
    MemoryBudget budget(100);
    auto first = budget.reserve(60);
    std::atomic<bool> largeIn{false};
    std::atomic<bool> smallIn{false};
    std::thread large([&] {
        const auto held = budget.reserve(60); // does not fit beside the first
        largeIn = true;
        spinUntil([&] { return smallIn.load(); });
    });
    spinUntil([&] { return budget.waiting() == 1; });
    std::thread small([&] {
        const auto held = budget.reserve(10); // would fit, but comes after the large one
        smallIn = true;
    });
    spinUntil([&] { return budget.waiting() == 2; });
    EXPECT_FALSE(largeIn);
    EXPECT_FALSE(smallIn);
    EXPECT_EQ(budget.inUse(), 60);

    first = {}; // given back: the large one goes in, then the small one beside it
    large.join();
    small.join();
    EXPECT_EQ(budget.inUse(), 0);
    EXPECT_EQ(budget.peak(), 70);
}

TEST(MemoryBudget, ARequestAboveTheCapacityRunsAlone)
{
    MemoryBudget budget(100);
    auto small = budget.reserve(30);
    std::atomic<bool> hugeIn{false};
    std::thread huge([&] {
        const auto held = budget.reserve(250);
        hugeIn = true;
        EXPECT_EQ(budget.inUse(), 250);
    });
    spinUntil([&] { return budget.waiting() == 1; });
    EXPECT_FALSE(hugeIn);
    small = {};
    huge.join();
    EXPECT_TRUE(hugeIn);
    EXPECT_EQ(budget.peak(), 250);
    EXPECT_EQ(budget.inUse(), 0);
}

TEST_F(PictureMemory, EightLargePngsDecodedOnFourThreadsStayWithinTheBudget)
{
    if (!ResidentSizeIsMeaningful)
        GTEST_SKIP() << "the sanitizer's allocator keeps freed memory";
    const QByteArray large = plainColourPng(8000, 8000, qRgb(40, 120, 200));
    EXPECT_LT(large.size(), 400 * 1024);
    for (int i = 0; i < 8; ++i)
        writeBytes(folder(), QStringLiteral("large%1.png").arg(i), large);

    const qint64 oneDecode = PictureDecoder(large, PictureKind::Png).memoryNeeded(QSize(100, 100));
    EXPECT_GE(oneDecode, 8000 * 8000 * 4); // the decoded 32-bit pixels at least

    ThumbnailScan scan(folder() + QLatin1Char('/'), 4, nullptr);
    QSignalSpy loaded(&scan, &ThumbnailScan::loaded);
    QSignalSpy finished(&scan, &ThumbnailScan::finished);
    ASSERT_TRUE(resetPeakResident());
    const qint64 before = residentBytes();
    scan.start();
    ASSERT_TRUE(waitFor([&] { return finished.count() == 1; }, 600000));
    const qint64 peak = peakResidentBytes() - before;

    EXPECT_EQ(loaded.count(), 8);
    EXPECT_LE(decodeBudget().peak(), std::max(DecodeMemoryBytes, oneDecode));
    // One 244 MiB decode at a time and a little around it; four at once would take 1 GiB.
    constexpr qint64 Bound = 320 * MiB;
    EXPECT_LT(peak, Bound) << "peak " << peak / MiB << " MiB";
    RecordProperty("peak_resident_mib", static_cast<int>(peak / MiB));
}

TEST_F(PictureMemory, APhotoThatGetsAThumbnailCanBeShown)
{
    QImage photo(10000, 7000, QImage::Format_RGB32);
    ASSERT_FALSE(photo.isNull());
    photo.fill(qRgb(90, 160, 30));
    const QString path = writePicture(folder(), QStringLiteral("photo.jpg"), photo, "jpeg");
    photo = {};

    const LoadedThumbnail thumbnail = loadThumbnail(path, PictureKind::Jpeg);
    EXPECT_EQ(thumbnail.picture.size(), QSize(100, 70));
    const QImage shown = loadPlainBitmap(path, PictureKind::Jpeg);
    EXPECT_EQ(shown.size(), QSize(10000, 7000));

    // Past the limit, the list and the pane refuse alike, without decoding.
    const struct {
        const char* name;
        QByteArray bytes;
    } tooLarge[] = {
        {"over.jpg", hugeClaimJpeg(16384, 8193)},
        {"over.png", hugeClaimPng(16384, 8193)},
        {"over.gif", hugeClaimGif(16384, 8193)},
        {"over.bmp", hugeClaimBmp(16384, 8193)},
    };
    for (const auto& c : tooLarge) {
        const QString file = writeBytes(folder(), QString::fromLatin1(c.name), c.bytes);
        EXPECT_THROW(loadThumbnail(file, *pictureKindOf(file)), PictureError) << c.name;
        EXPECT_THROW(loadPlainBitmap(file, *pictureKindOf(file)), PictureError) << c.name;
    }
}
