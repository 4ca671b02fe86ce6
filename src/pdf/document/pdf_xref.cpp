#include "document/pdf_xref.h"

#include "objects/pdf_errors.h"
#include "objects/pdf_text.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace kel::pdf {

TPdfXrefEntry::TPdfXrefEntry(std::unique_ptr<TPdfObject> value)
    : FEntryType(value ? u"n" : u"f"),
      FGenerationNumber(value ? value->GenerationNumber() : 0),
      FValue(std::move(value))
{}

namespace {

void AppendZeroPadded(std::string& bytes, std::int64_t value, std::size_t width)
{
    std::array<char, 24> digits{};
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), std::max<std::int64_t>(value, 0)).ptr;
    const auto length = static_cast<std::size_t>(end - digits.data());
    if (length < width) {
        bytes.append(width - length, '0');
    }
    bytes.append(digits.data(), length);
}

} // namespace

void TPdfXrefEntry::AppendTo(std::string& bytes) const
{
    AppendZeroPadded(bytes, FByteOffset, 10);
    bytes += ' ';
    AppendZeroPadded(bytes, FGenerationNumber, 5);
    bytes += ' ';
    bytes += PdfBytesOfText(FEntryType);
}

std::u16string TPdfXrefEntry::AsString() const
{
    std::string bytes;
    AppendTo(bytes);
    return {bytes.begin(), bytes.end()};
}

TPdfXref::TPdfXref()
{
    auto head = std::make_unique<TPdfXrefEntry>(nullptr);
    head->SetGenerationNumber(65535);
    FXrefEntries.push_back(std::move(head));
}

TPdfObject& TPdfXref::AddObject(std::unique_ptr<TPdfObject> object)
{
    if (!object || object->ObjectType() != otDirectObject) {
        throw EPdfInvalidOperation("AddObject --wrong object type.");
    }
    TPdfObject& added = *object;
    FXrefEntries.push_back(std::make_unique<TPdfXrefEntry>(std::move(object)));
    added.SetObjectNumber(static_cast<int>(FXrefEntries.size()) - 1);
    return added;
}

TPdfObject* TPdfXref::GetObject(int objectId) const { return GetItem(objectId).Value(); }

TPdfXrefEntry& TPdfXref::GetItem(int objectId) const
{
    if (objectId < 0 || objectId >= ItemCount()) {
        throw EPdfListIndexError("List index out of bounds (" + std::to_string(objectId) + ")");
    }
    return *FXrefEntries[static_cast<std::size_t>(objectId)];
}

} // namespace kel::pdf
