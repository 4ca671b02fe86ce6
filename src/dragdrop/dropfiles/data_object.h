#pragma once

#include "dropfiles/format_etc.h"
#include "dropfiles/result_codes.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

// A data object over a list of formats, and the enumerator of those formats. Objects live by
// shared ownership: an enumerator shares the format list of the object that made it, so the list
// stays valid even when a receiver lets go of the data object first.
namespace kel::dnd {

class IEnumFormatEtc {
public:
    virtual ~IEnumFormatEtc() = default;
    // Copies up to rgelt.size() entries; writes the number copied to *pceltFetched when given.
    virtual HResult Next(std::span<FormatEtc> rgelt, std::uint32_t* pceltFetched) = 0;
    virtual HResult Skip(std::uint32_t celt) = 0;
    virtual HResult Reset() = 0;
    virtual HResult Clone(std::shared_ptr<IEnumFormatEtc>& enumOut) = 0;
};

class IDataObject {
public:
    virtual ~IDataObject() = default;
    virtual HResult GetData(const FormatEtc& formatEtcIn, StgMedium& medium) = 0;
    virtual HResult GetDataHere(const FormatEtc& formatEtc, StgMedium& medium) = 0;
    virtual HResult QueryGetData(const FormatEtc& formatEtc) = 0;
    virtual HResult GetCanonicalFormatEtc(const FormatEtc& formatEtcIn, FormatEtc& formatEtcOut) = 0;
    virtual HResult SetData(const FormatEtc& formatEtc, StgMedium& medium, bool release) = 0;
    virtual HResult EnumFormatEtc(std::uint32_t direction, std::shared_ptr<IEnumFormatEtc>& enumOut) = 0;
    virtual HResult DAdvise(const FormatEtc& formatEtc, std::uint32_t advf, std::uint32_t* connection) = 0;
    virtual HResult DUnadvise(std::uint32_t connection) = 0;
    virtual HResult EnumDAdvise(std::shared_ptr<void>* enumOut) = 0;
};

using FormatList = std::vector<FormatEtc>;

class TEnumFormatEtc final : public IEnumFormatEtc {
public:
    TEnumFormatEtc(std::shared_ptr<const FormatList> formatList, std::int32_t index);

    HResult Next(std::span<FormatEtc> rgelt, std::uint32_t* pceltFetched) override;
    HResult Skip(std::uint32_t celt) override;
    HResult Reset() override;
    HResult Clone(std::shared_ptr<IEnumFormatEtc>& enumOut) override;

private:
    std::shared_ptr<const FormatList> FFormatList;
    std::int32_t FFormatCount;
    std::int32_t FIndex;
};

// Answers every data-object request from its format list; derived classes render the data.
class TDataObject : public IDataObject {
public:
    explicit TDataObject(std::span<const FormatEtc> formatList);

    HResult GetData(const FormatEtc& formatEtcIn, StgMedium& medium) override;
    HResult GetDataHere(const FormatEtc& formatEtc, StgMedium& medium) override;
    HResult QueryGetData(const FormatEtc& formatEtc) override;
    HResult GetCanonicalFormatEtc(const FormatEtc& formatEtcIn, FormatEtc& formatEtcOut) override;
    HResult SetData(const FormatEtc& formatEtc, StgMedium& medium, bool release) override;
    HResult EnumFormatEtc(std::uint32_t direction, std::shared_ptr<IEnumFormatEtc>& enumOut) override;
    HResult DAdvise(const FormatEtc& formatEtc, std::uint32_t advf, std::uint32_t* connection) override;
    HResult DUnadvise(std::uint32_t connection) override;
    HResult EnumDAdvise(std::shared_ptr<void>* enumOut) override;

protected:
    // Fills `medium` for a format that QueryGetData accepted; forGetData tells GetData from GetDataHere.
    virtual HResult RenderData(const FormatEtc& formatEtc, StgMedium& medium, bool forGetData) = 0;

private:
    std::shared_ptr<const FormatList> FFormatList;
};

} // namespace kel::dnd
