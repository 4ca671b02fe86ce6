/*
 * Tests the pieces that offer files by drag and drop: the DROPFILES block built from UTF-16 paths,
 * the data object that hands that block out for CF_HDROP requests, its format enumerator, and the
 * gesture that decides when a drag starts and how it ends. The block tests read bytes back with
 * little-endian helpers and check a 20-byte header, then zero-terminated names and a closing zero.
 * The data-object tests check the result code of each kind of request, including allocation
 * failures forced through an overridden AllocateGlobal. The gesture tests drive press, move and
 * release, then QueryContinueDrag, case by case.
 */
#include "dropfiles/drag_source.h"
#include "dropfiles/file_data_object.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

using namespace kel::dnd;

namespace {

// Reads four bytes starting at `at` as a little-endian number. For example, bytes 14 00 00 00 give
// 20. at + 3 must lie inside b.
std::uint32_t U32At(const std::vector<std::uint8_t>& b, std::size_t at)
{
    return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
           static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

// Reads count UTF-16 code units, low byte first, starting at byte offset at.
std::u16string UnitsAt(const std::vector<std::uint8_t>& b, std::size_t at, std::size_t count)
{
    std::u16string s;
    for (std::size_t i = 0; i < count; ++i)
        s.push_back(static_cast<char16_t>(b[at + 2 * i] | b[at + 2 * i + 1] << 8));
    return s;
}

// Checks the 20-byte header that starts every block; the names begin at the offset its first field
// gives.
void ExpectHeader(const std::vector<std::uint8_t>& b)
{
    EXPECT_EQ(U32At(b, 0), 20u);          // pFiles
    EXPECT_EQ(U32At(b, 4), 2u);           // pt.x
    EXPECT_EQ(U32At(b, 8), 2u);           // pt.y
    EXPECT_EQ(U32At(b, 12), 0u);          // fNC
    EXPECT_EQ(U32At(b, 16), 0xFFFFFFFFu); // fWide
}

// A CF_HDROP request for content with lindex -1, asking for global memory unless another medium is
// given.
FormatEtc Hdrop(std::uint32_t tymed = TYMED_HGLOBAL)
{
    return FormatEtc{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, tymed};
}

} // namespace

TEST(DropFilesBlock, OnePathOfThirtyUnitsIs84Bytes)
{
    const std::u16string path = u"/home/u/Kel Pictavo Files/ab.j";
    ASSERT_EQ(path.size(), 30u);
    const auto block = BuildDropFiles({path});
    // 20 header bytes plus 30 units × 2 make 80. The name's terminator and the list's closing zero
    // add 2 units, or 4 bytes, giving 84.
    ASSERT_EQ(block.size(), 84u);
    ExpectHeader(block);
    EXPECT_EQ(UnitsAt(block, 20, 30), path);
    EXPECT_EQ(UnitsAt(block, 80, 2), std::u16string(2, u'\0'));
}

TEST(DropFilesBlock, TwoPathsFollowEachOtherWithTheirZeros)
{
    const auto block = BuildDropFiles({u"/ab", u"/cde"});
    // 20 + (3 + 1) × 2 + (4 + 1) × 2 + 2 = 20 + 8 + 10 + 2 = 40, with each name directly after the
    // previous terminator.
    ASSERT_EQ(block.size(), 40u);
    ExpectHeader(block);
    EXPECT_EQ(UnitsAt(block, 20, 3), u"/ab");
    EXPECT_EQ(UnitsAt(block, 26, 1), std::u16string(1, u'\0'));
    EXPECT_EQ(UnitsAt(block, 28, 4), u"/cde");
    EXPECT_EQ(UnitsAt(block, 36, 2), std::u16string(2, u'\0'));
}

TEST(DropFilesBlock, NamesAreUtf16LittleEndianIncludingSurrogates)
{
    const std::u16string path = u"/写真 \U0001F600.png";
    const auto block = BuildDropFiles({path});
    // The emoji is a surrogate pair and counts as two units in path.size(). The 24 is the header
    // plus the name's terminator plus the closing zero.
    ASSERT_EQ(block.size(), 24 + 2 * path.size());
    EXPECT_EQ(block[20], '/');
    EXPECT_EQ(block[21], 0);
    EXPECT_EQ(block[22], 0x99); // U+5199 little-endian
    EXPECT_EQ(block[23], 0x51);
    EXPECT_EQ(UnitsAt(block, 20, path.size()), path);
}

TEST(DropFilesBlock, WriterRefusesAShortBlock)
{
    // One path "/a" needs 20 + 3 × 2 + 2 = 28 bytes, so a 23-byte buffer is too short.
    std::vector<std::uint8_t> block(23, 0);
    EXPECT_THROW(WriteDropFiles({u"/a"}, block), std::invalid_argument);
}

TEST(FileDataObject, QueryGetDataMatchesFormatAspectAndAnyCommonMedium)
{
    TFileDataObject data({u"/a.jpg"});
    // A non-null device pointer taken from the variable's own address, so requests can name a
    // device.
    static const TargetDevice* const someDevice = reinterpret_cast<const TargetDevice*>(&someDevice);
    struct Case {
        FormatEtc request;
        HResult expected;
    };
    // Per these cases, a request matches when the format is CF_HDROP, the aspect is content and
    // the medium set includes global memory. Neither lindex nor the device changes the answer.
    const Case cases[] = {
        {Hdrop(), S_OK},
        {Hdrop(TYMED_HGLOBAL | TYMED_ISTREAM), S_OK},
        {Hdrop(TYMED_ISTREAM), DV_E_FORMATETC},
        {FormatEtc{CF_HDROP, nullptr, 4 /* DVASPECT_ICON */, -1, TYMED_HGLOBAL}, DV_E_FORMATETC},
        {FormatEtc{CF_HDROP, nullptr, DVASPECT_CONTENT, 0, TYMED_HGLOBAL}, S_OK},
        {FormatEtc{CF_HDROP, someDevice, DVASPECT_CONTENT, -1, TYMED_HGLOBAL}, S_OK},
        {FormatEtc{13 /* CF_UNICODETEXT */, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL}, DV_E_FORMATETC},
    };
    for (const auto& c : cases)
        EXPECT_EQ(data.QueryGetData(c.request), c.expected)
            << "tymed " << c.request.tymed << " aspect " << c.request.dwAspect;
}

TEST(FileDataObject, GetDataHandsOutTheBlockInGlobalMemory)
{
    TFileDataObject data({u"/ab", u"/cde"});
    StgMedium medium;
    // The medium starts as a stream, which shows that GetData overwrites its type.
    medium.tymed = TYMED_ISTREAM;
    ASSERT_EQ(data.GetData(Hdrop(TYMED_HGLOBAL | TYMED_ISTREAM), medium), S_OK);
    EXPECT_EQ(medium.tymed, TYMED_HGLOBAL);
    EXPECT_EQ(medium.pUnkForRelease, nullptr);
    // The medium carries exactly the bytes BuildDropFiles makes for the same paths.
    EXPECT_EQ(medium.hGlobal, BuildDropFiles({u"/ab", u"/cde"}));

    // A refused request leaves a cleared medium.
    StgMedium refused;
    refused.tymed = TYMED_HGLOBAL;
    // Pre-filled so the test can see the refusal clear the buffer.
    refused.hGlobal = {1, 2, 3};
    EXPECT_EQ(data.GetData(Hdrop(TYMED_ISTREAM), refused), DV_E_FORMATETC);
    EXPECT_EQ(refused.tymed, TYMED_NULL);
    EXPECT_TRUE(refused.hGlobal.empty());
}

TEST(FileDataObject, GetDataHereIsNotImplementedForFiles)
{
    TFileDataObject data({u"/a"});
    StgMedium medium;
    EXPECT_EQ(data.GetDataHere(Hdrop(), medium), E_NOTIMPL);
    // An unsupported medium is refused with DV_E_FORMATETC rather than E_NOTIMPL, so the request
    // check comes first.
    EXPECT_EQ(data.GetDataHere(Hdrop(TYMED_ISTREAM), medium), DV_E_FORMATETC);
}

TEST(FileDataObject, FixedAnswers)
{
    TFileDataObject data({u"/a"});
    static const TargetDevice* const someDevice = reinterpret_cast<const TargetDevice*>(&someDevice);
    FormatEtc out;
    const FormatEtc in{CF_HDROP, someDevice, DVASPECT_CONTENT, 3, TYMED_HGLOBAL};
    // The canonical form drops the device but keeps lindex and the format, and the call reports
    // the request as already canonical.
    EXPECT_EQ(data.GetCanonicalFormatEtc(in, out), DATA_S_SAMEFORMATETC);
    EXPECT_EQ(out.ptd, nullptr);
    EXPECT_EQ(out.lindex, 3);
    EXPECT_EQ(out.cfFormat, CF_HDROP);

    StgMedium medium;
    EXPECT_EQ(data.SetData(Hdrop(), medium, true), E_NOTIMPL);
    std::uint32_t connection = 7;
    EXPECT_EQ(data.DAdvise(Hdrop(), 0, &connection), OLE_E_ADVISENOTSUPPORTED);
    EXPECT_EQ(data.DUnadvise(connection), OLE_E_ADVISENOTSUPPORTED);
    auto advises = std::make_shared<int>(1);
    // Starts non-null so the test can see EnumDAdvise reset it.
    std::shared_ptr<void> advisesOut = advises;
    EXPECT_EQ(data.EnumDAdvise(&advisesOut), OLE_E_ADVISENOTSUPPORTED);
    EXPECT_EQ(advisesOut, nullptr);
    EXPECT_EQ(data.EnumDAdvise(nullptr), OLE_E_ADVISENOTSUPPORTED);
}

TEST(FileDataObject, RenderingFailuresBecomeResultCodes)
{
    // A throwing AllocateGlobal becomes STG_E_MEDIUMFULL with the medium left cleared; an empty
    // buffer becomes E_UNEXPECTED.
    struct NoMemory : TFileDataObject {
        using TFileDataObject::TFileDataObject;
        std::vector<std::uint8_t> AllocateGlobal(std::size_t) override { throw std::bad_alloc(); }
    };
    struct BrokenMemory : TFileDataObject {
        using TFileDataObject::TFileDataObject;
        std::vector<std::uint8_t> AllocateGlobal(std::size_t) override { return {}; }
    };
    StgMedium medium;
    NoMemory full({u"/a"});
    EXPECT_EQ(full.GetData(Hdrop(), medium), STG_E_MEDIUMFULL);
    EXPECT_EQ(medium.tymed, TYMED_NULL);
    BrokenMemory broken({u"/a"});
    EXPECT_EQ(broken.GetData(Hdrop(), medium), E_UNEXPECTED);
}

TEST(FormatEnumerator, NextSkipResetCloneResults)
{
    TFileDataObject data({u"/a"});
    std::shared_ptr<IEnumFormatEtc> e;
    ASSERT_EQ(data.EnumFormatEtc(DATADIR_GET, e), S_OK);
    ASSERT_NE(e, nullptr);

    std::array<FormatEtc, 2> two{};
    // Starts at 99 to show that Next writes it. Asking for two of the single format fills one slot
    // and returns S_FALSE with 1.
    std::uint32_t fetched = 99;
    EXPECT_EQ(e->Next(two, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 1u);
    EXPECT_EQ(two[0].cfFormat, CF_HDROP);
    EXPECT_EQ(two[0].dwAspect, DVASPECT_CONTENT);
    EXPECT_EQ(two[0].lindex, -1);
    EXPECT_EQ(two[0].tymed, TYMED_HGLOBAL);

    std::array<FormatEtc, 1> one{};
    // At the end, Next returns S_FALSE with 0 fetched. After Reset it succeeds again, and a null
    // fetched pointer is accepted when one item is asked for.
    EXPECT_EQ(e->Next(one, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 0u);
    EXPECT_EQ(e->Reset(), S_OK);
    EXPECT_EQ(e->Next(one, nullptr), S_OK);

    std::shared_ptr<IEnumFormatEtc> fresh;
    ASSERT_EQ(data.EnumFormatEtc(DATADIR_GET, fresh), S_OK);
    // Skipping one of the single format succeeds once; the next skip runs past the end.
    EXPECT_EQ(fresh->Skip(1), S_OK);
    EXPECT_EQ(fresh->Skip(1), S_FALSE);
    EXPECT_EQ(fresh->Reset(), S_OK);

    std::shared_ptr<IEnumFormatEtc> clone = e; // replaced, not kept
    EXPECT_EQ(fresh->Clone(clone), S_OK);
    ASSERT_NE(clone, nullptr);
    ASSERT_NE(clone, fresh);
    EXPECT_EQ(clone->Next(one, &fetched), S_OK); // same index as the original: at the start
    EXPECT_EQ(fresh->Next(one, &fetched), S_OK); // the two indexes move apart
    EXPECT_EQ(clone->Next(one, &fetched), S_FALSE);
}

TEST(FormatEnumerator, OtherDirectionsAreNotImplementedAndGiveNoEnumerator)
{
    TFileDataObject data({u"/a"});
    // Starts as a working enumerator so the test can see the refusal reset it to null.
    std::shared_ptr<IEnumFormatEtc> e = std::make_shared<TEnumFormatEtc>(std::make_shared<const FormatList>(), 0);
    EXPECT_EQ(data.EnumFormatEtc(DATADIR_SET, e), E_NOTIMPL);
    EXPECT_EQ(e, nullptr);
}

TEST(FormatEnumerator, OutlivesItsDataObject)
{
    std::shared_ptr<IEnumFormatEtc> e;
    {
        // TEnumFormatEtc takes the format list as a shared_ptr, and this test checks that the list
        // outlives the data object.
        auto data = std::make_shared<TFileDataObject>(std::vector<std::u16string>{u"/a"});
        ASSERT_EQ(data->EnumFormatEtc(DATADIR_GET, e), S_OK);
    }
    std::array<FormatEtc, 1> one{};
    EXPECT_EQ(e->Next(one, nullptr), S_OK);
    EXPECT_EQ(one[0].cfFormat, CF_HDROP);
}

TEST(DragGesture, ThresholdIsFivePixelsInEitherDirection)
{
    struct Case {
        DragPoint to;
        bool starts;
    };
    // From a press at (10, 20), a drag starts once either axis moves 5 or more. (15, 20) starts
    // one, while (14, 24), 4 off on each axis, does not.
    const Case cases[] = {
        {{14, 24}, false}, {{6, 16}, false}, {{15, 20}, true},  {{5, 20}, true},
        {{10, 25}, true},  {{10, 15}, true}, {{10, 20}, false},
    };
    for (const auto& c : cases) {
        DragGesture g;
        g.MouseDown({10, 20});
        EXPECT_EQ(g.MouseMove(c.to, true), c.starts) << c.to.x << "," << c.to.y;
    }
}

TEST(DragGesture, NeedsAPressAndAFileName)
{
    DragGesture g;
    EXPECT_FALSE(g.MouseMove({100, 100}, true)); // never pressed
    g.MouseDown({0, 0});
    EXPECT_FALSE(g.MouseMove({100, 100}, false)); // nothing to offer
    g.MouseUp();
    EXPECT_FALSE(g.MouseMove({100, 100}, true)); // released
    // The press and the move are a full 32-bit range apart on both axes, which tests the distance
    // calculation at the extremes.
    g.MouseDown({INT32_MIN, INT32_MAX});
    EXPECT_TRUE(g.MouseMove({INT32_MAX, INT32_MIN}, true)); // far apart without overflow
}

TEST(DragGesture, QueryContinueDragDecisions)
{
    struct Case {
        bool escape;
        std::uint32_t keys;
        HResult expected;
        bool beforeDropCalled;
    };
    // Escape or any right button cancels. The left button, alone or with Shift and Control,
    // continues. No left button drops and calls the before-drop handler once; the middle button
    // alone counts as released.
    const Case cases[] = {
        {true, MK_LBUTTON, DRAGDROP_S_CANCEL, false},
        {false, MK_LBUTTON | MK_RBUTTON, DRAGDROP_S_CANCEL, false},
        {false, MK_RBUTTON, DRAGDROP_S_CANCEL, false},
        {false, MK_LBUTTON, S_OK, false},
        {false, MK_LBUTTON | MK_SHIFT | MK_CONTROL, S_OK, false},
        {false, 0, DRAGDROP_S_DROP, true},
        {false, MK_MBUTTON, DRAGDROP_S_DROP, true},
    };
    for (const auto& c : cases) {
        DragGesture g;
        int calls = 0;
        g.SetBeforeDrop([&] { ++calls; });
        g.MouseDown({0, 0});
        EXPECT_EQ(g.QueryContinueDrag(c.escape, c.keys), c.expected) << c.keys;
        EXPECT_EQ(calls, c.beforeDropCalled ? 1 : 0) << c.keys;
        // The gesture stays armed only while the drag continues.
        EXPECT_EQ(g.Armed(), c.expected == S_OK) << c.keys;
        EXPECT_EQ(g.GiveFeedback(DROPEFFECT_COPY), DRAGDROP_S_USEDEFAULTCURSORS);
    }
}

TEST(DragGesture, DropWithoutHandlerStillEndsTheDrag)
{
    DragGesture g;
    g.MouseDown({0, 0});
    // With no before-drop handler set, the drop is still reported and the gesture disarms.
    EXPECT_EQ(g.QueryContinueDrag(false, 0), DRAGDROP_S_DROP);
    EXPECT_FALSE(g.Armed());
}
