/*
 * Keeps the document's objects in numbered entries, each entry owning its object, with entry 0 as
 * the free list head. AddObject appends a direct object and gives it the number of its new entry.
 * Each entry renders its fixed-width table line for saving.
 */
#include "document/pdf_xref.h"

#include "objects/pdf_errors.h"
#include "objects/pdf_numbers.h"
#include "objects/pdf_text.h"

namespace kel::pdf {

TPdfXrefEntry::TPdfXrefEntry(std::unique_ptr<TPdfObject> value)
    : FEntryType(value ? u"n" : u"f"),
      FGenerationNumber(value ? value->GenerationNumber() : 0),
      FValue(std::move(value))
{}

void TPdfXrefEntry::AppendTo(std::string& bytes) const
{
    // The offset takes 10 digits, the generation 5, then n or f: offset 11 and generation 0 give
    // "0000000011 00000 n".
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
    FXrefEntries.reserve(16); // a one-page document has eight entries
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
    // Numbers follow the order of adding: the first object gets 1, after the head.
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
