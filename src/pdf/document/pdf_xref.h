#pragma once
// The cross-reference table: the document's object manager. Entry k holds object number k; entry 0 is
// the free head of the list.

#include "objects/pdf_object.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kel::pdf {

class TPdfXrefEntry {
public:
    // An "n" entry owning the object, or the "f" entry when value is null.
    explicit TPdfXrefEntry(std::unique_ptr<TPdfObject> value);

    // Entries come and go with their objects, from the same block cache.
    static void* operator new(std::size_t size) { return AllocateSmallBlock(size); }
    static void operator delete(void* block, std::size_t size) noexcept { FreeSmallBlock(block, size); }

    [[nodiscard]] const std::u16string& EntryType() const { return FEntryType; }
    [[nodiscard]] std::int64_t ByteOffset() const { return FByteOffset; }
    void SetByteOffset(std::int64_t value) { FByteOffset = value; }
    [[nodiscard]] int GenerationNumber() const { return FGenerationNumber; }
    void SetGenerationNumber(int value) { FGenerationNumber = value; }
    [[nodiscard]] TPdfObject* Value() const { return FValue.get(); }
    // "oooooooooo ggggg t": offset and generation zero-padded to 10 and 5 digits.
    [[nodiscard]] std::u16string AsString() const;
    // The same line appended as bytes, as it stands in the file.
    void AppendTo(std::string& bytes) const;

private:
    std::u16string FEntryType;
    std::int64_t FByteOffset = -1;
    int FGenerationNumber = 0;
    std::unique_ptr<TPdfObject> FValue;
};

class TPdfXref final : public TPdfObjectMgr {
public:
    // Starts with entry 0: "f", generation 65535, offset -1.
    TPdfXref();

    // The object must be direct; otherwise EPdfInvalidOperation "AddObject --wrong object type.".
    TPdfObject& AddObject(std::unique_ptr<TPdfObject> object) override;
    // EPdfListIndexError for a number outside the table.
    [[nodiscard]] TPdfObject* GetObject(int objectId) const override;
    [[nodiscard]] TPdfXrefEntry& GetItem(int objectId) const;
    [[nodiscard]] TPdfXrefEntry& Items(int objectId) const { return GetItem(objectId); }
    // Entries, entry 0 included.
    [[nodiscard]] int ItemCount() const { return static_cast<int>(FXrefEntries.size()); }

private:
    std::vector<std::unique_ptr<TPdfXrefEntry>, SmallBlockAllocator<std::unique_ptr<TPdfXrefEntry>>> FXrefEntries;
};

} // namespace kel::pdf
