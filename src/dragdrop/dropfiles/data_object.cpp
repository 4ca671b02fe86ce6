/*
 * TDataObject holds one fixed list of offered formats, and every enumerator it or a clone hands
 * out holds that same list. GetData and GetDataHere first check the request against the list
 * through QueryGetData, then pass it to the derived class's RenderData. Any std::exception thrown
 * on that path becomes E_UNEXPECTED. Enumerators keep only a position in the list, and advise and
 * SetData requests are refused.
 */
#include "dropfiles/data_object.h"

#include <algorithm>
#include <exception>

namespace kel::dnd {

TEnumFormatEtc::TEnumFormatEtc(std::shared_ptr<const FormatList> formatList, std::int32_t index)
    : FFormatList(std::move(formatList)),
      FFormatCount(static_cast<std::int32_t>(FFormatList->size())),
      FIndex(index)
{}

HResult TEnumFormatEtc::Next(std::span<FormatEtc> rgelt, std::uint32_t* pceltFetched)
{
    // Copies until the span is full or the list runs out. With 3 formats, index 2 and a span of 2,
    // it copies 1 entry, leaves the index at 3 and returns S_FALSE. An empty span returns S_OK
    // with 0 copied.
    std::uint32_t copied = 0;
    while (copied < rgelt.size() && FIndex < FFormatCount) {
        rgelt[copied] = (*FFormatList)[static_cast<std::size_t>(FIndex)];
        ++copied;
        ++FIndex;
    }
    if (pceltFetched != nullptr)
        *pceltFetched = copied;
    return copied == rgelt.size() ? S_OK : S_FALSE;
}

HResult TEnumFormatEtc::Skip(std::uint32_t celt)
{
    // While FIndex is between 0 and FFormatCount, the difference is the number of entries left.
    // Skipping past the end clamps to the end and returns S_FALSE: with 3 formats and index 1,
    // Skip(5) leaves the index at 3.
    if (celt > static_cast<std::uint32_t>(FFormatCount - FIndex)) {
        FIndex = FFormatCount;
        return S_FALSE;
    }
    FIndex += static_cast<std::int32_t>(celt);
    return S_OK;
}

HResult TEnumFormatEtc::Reset()
{
    FIndex = 0;
    return S_OK;
}

HResult TEnumFormatEtc::Clone(std::shared_ptr<IEnumFormatEtc>& enumOut)
{
    enumOut.reset();
    // The clone starts at the current position on the same list; after that the two advance
    // independently.
    enumOut = std::make_shared<TEnumFormatEtc>(FFormatList, FIndex);
    return S_OK;
}

TDataObject::TDataObject(std::span<const FormatEtc> formatList)
    : FFormatList(std::make_shared<const FormatList>(formatList.begin(), formatList.end()))
{}

HResult TDataObject::GetData(const FormatEtc& formatEtcIn, StgMedium& medium)
{
    // The medium is cleared before any check, so a refused or failed request leaves it empty.
    medium = StgMedium{};
    try {
        if (QueryGetData(formatEtcIn) != S_OK)
            return DV_E_FORMATETC;
        // The true flag tells RenderData that the request came from GetData.
        return RenderData(formatEtcIn, medium, true);
    } catch (const std::exception&) {
        return E_UNEXPECTED;
    }
}

HResult TDataObject::GetDataHere(const FormatEtc& formatEtc, StgMedium& medium)
{
    try {
        if (QueryGetData(formatEtc) != S_OK)
            return DV_E_FORMATETC;
        return RenderData(formatEtc, medium, false);
    } catch (const std::exception&) {
        return E_UNEXPECTED;
    }
}

HResult TDataObject::QueryGetData(const FormatEtc& formatEtc)
{
    // The target device and the item index are not compared.
    const bool offered = std::any_of(FFormatList->begin(), FFormatList->end(), [&](const FormatEtc& f) {
        // tymed is a bit mask, and one shared medium bit is enough: a request for
        // TYMED_HGLOBAL|TYMED_ISTREAM (5) matches an offered TYMED_HGLOBAL (1).
        return f.cfFormat == formatEtc.cfFormat && f.dwAspect == formatEtc.dwAspect && (f.tymed & formatEtc.tymed) != 0;
    });
    return offered ? S_OK : DV_E_FORMATETC;
}

HResult TDataObject::GetCanonicalFormatEtc(const FormatEtc& formatEtcIn, FormatEtc& formatEtcOut)
{
    formatEtcOut = formatEtcIn;
    // The canonical form drops only the target device, and the result code always reports the same
    // format.
    formatEtcOut.ptd = nullptr;
    return DATA_S_SAMEFORMATETC;
}

HResult TDataObject::SetData(const FormatEtc& /*formatEtc*/, StgMedium& /*medium*/, bool /*release*/)
{
    return E_NOTIMPL;
}

HResult TDataObject::EnumFormatEtc(std::uint32_t direction, std::shared_ptr<IEnumFormatEtc>& enumOut)
{
    enumOut.reset();
    // Only the get direction is enumerated; DATADIR_SET returns E_NOTIMPL with enumOut left empty.
    if (direction != DATADIR_GET)
        return E_NOTIMPL;
    enumOut = std::make_shared<TEnumFormatEtc>(FFormatList, 0);
    return S_OK;
}

HResult TDataObject::DAdvise(const FormatEtc& /*formatEtc*/, std::uint32_t /*advf*/, std::uint32_t* /*connection*/)
{
    return OLE_E_ADVISENOTSUPPORTED;
}

HResult TDataObject::DUnadvise(std::uint32_t /*connection*/) { return OLE_E_ADVISENOTSUPPORTED; }

HResult TDataObject::EnumDAdvise(std::shared_ptr<void>* enumOut)
{
    // enumOut may be null.
    if (enumOut != nullptr)
        enumOut->reset();
    return OLE_E_ADVISENOTSUPPORTED;
}

} // namespace kel::dnd
