#pragma once
// Arrays and dictionaries. A container owns its direct elements; an indirect object handed to it is
// held as a new reference (TPdfVirtualObject) and stays owned by the object manager.

#include "objects/pdf_object.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kel::pdf {

class TPdfArray final : public TPdfObject {
public:
    explicit TPdfArray(TPdfObjectMgr* objectMgr = nullptr) : FObjectMgr(objectMgr) {}
    // One new TPdfNumber per value, in order.
    static std::unique_ptr<TPdfArray> CreateNumArray(TPdfObjectMgr* objectMgr, std::span<const int> values);
    // The same array over values that outlive it (a static table): its number objects are built only
    // when something asks for an element or writes the array, so an array that is only counted and
    // read by NumberValue costs no allocation per element.
    static std::unique_ptr<TPdfArray> CreateNumArray(TPdfObjectMgr* objectMgr, std::span<const std::int16_t> values);

    // Appends a direct object (or a reference), which the array owns from now on; returns it. A null or indirect
    // object fails with EPdfInvalidValue "internal error. wrong object.".
    TPdfObject& AddItem(std::unique_ptr<TPdfObject> item);
    // Appends a reference to an indirect (or reference) object. A direct object that this array
    // already holds is ignored; any other direct object fails with EPdfInvalidValue, as the array
    // cannot take an object it is not handed.
    void AddItem(TPdfObject& item);

    // The element at index, references resolved through the manager (nullptr without a manager).
    // EPdfListIndexError outside 0..ItemCount()-1.
    [[nodiscard]] TPdfObject* Items(int index) const;
    [[nodiscard]] int ItemCount() const;
    [[nodiscard]] TPdfObjectMgr* ObjectMgr() const { return FObjectMgr; }
    // The value of the element at index when it is a number (references resolved), else nothing.
    // EPdfListIndexError outside 0..ItemCount()-1.
    [[nodiscard]] std::optional<int> NumberValue(int index) const;

    // The first element (references resolved) that is a name equal to name, case-sensitive.
    [[nodiscard]] TPdfName* FindName(std::u16string_view name) const;
    // Removes (and destroys, if direct) what FindName finds; true when something was removed.
    bool RemoveName(std::u16string_view name);

    void WriteDirectForm(TPdfOutputStream& stream) override;

private:
    [[nodiscard]] TPdfObject* Resolve(TPdfObject* item) const;
    // Turns pending numbers into the elements they stand for.
    void Materialize() const;

    mutable std::vector<std::unique_ptr<TPdfObject>, SmallBlockAllocator<std::unique_ptr<TPdfObject>>> FArray;
    mutable std::span<const std::int16_t> FPendingNumbers; // elements not built yet, all at the end
    TPdfObjectMgr* FObjectMgr;
};

// One key/value pair of a dictionary. Internal elements are stored and found but never written.
// The key's allocator is always equal, so moving an element never allocates and never throws.
class TPdfDictionaryElement { // NOLINT(bugprone-exception-escape)
public:
    // A missing value fails with EPdfInvalidValue "internal error. wrong object.".
    TPdfDictionaryElement(std::u16string_view key, std::unique_ptr<TPdfObject> value, bool isInternal = false);

    [[nodiscard]] std::u16string_view Key() const { return FKey; }
    [[nodiscard]] TPdfObject& Value() const { return *FValue; }
    [[nodiscard]] bool IsInternal() const { return FIsInternal; }
    void WriteToStream(TPdfOutputStream& stream) const;

private:
    std::basic_string<char16_t, std::char_traits<char16_t>, SmallBlockAllocator<char16_t>> FKey; // written as a name
    std::unique_ptr<TPdfObject> FValue;
    bool FIsInternal;
};

class TPdfDictionary final : public TPdfObject {
public:
    explicit TPdfDictionary(TPdfObjectMgr* objectMgr = nullptr) : FObjectMgr(objectMgr) {}

    // Removes any element with the key, then appends key/value at the end. A null or
    // indirect value fails with EPdfInvalidValue "internal error. wrong object." (after the removal).
    TPdfObject& AddItem(std::u16string_view key, std::unique_ptr<TPdfObject> value);
    // As above with a reference to an indirect object. Handing the direct object that the key
    // already holds changes nothing; another direct object fails with EPdfInvalidValue.
    void AddItem(std::u16string_view key, TPdfObject& value);
    TPdfNumber& AddNumberItem(std::u16string_view key, int value);
    TPdfName& AddNameItem(std::u16string_view key, std::u16string_view value);
    TPdfObject& AddInternalItem(std::u16string_view key, std::unique_ptr<TPdfObject> value);
    void AddInternalItem(std::u16string_view key, TPdfObject& value);
    void RemoveItem(std::u16string_view key);

    // The value under the key (internal ones included), references resolved through the manager
    // (nullptr without one); nullptr when the key is absent.
    [[nodiscard]] TPdfObject* ValueByName(std::u16string_view key) const;
    // ValueByName as the class the caller stored; nullptr when absent or of another class.
    [[nodiscard]] TPdfNumber* PdfNumberByName(std::u16string_view key) const;
    [[nodiscard]] TPdfReal* PdfRealByName(std::u16string_view key) const;
    [[nodiscard]] TPdfText* PdfTextByName(std::u16string_view key) const;
    [[nodiscard]] TPdfString* PdfStringByName(std::u16string_view key) const;
    [[nodiscard]] TPdfName* PdfNameByName(std::u16string_view key) const;
    [[nodiscard]] TPdfDictionary* PdfDictionaryByName(std::u16string_view key) const;
    [[nodiscard]] TPdfArray* PdfArrayByName(std::u16string_view key) const;
    [[nodiscard]] TPdfBoolean* PdfBooleanByName(std::u16string_view key) const;

    // EPdfListIndexError outside 0..ItemCount()-1.
    [[nodiscard]] const TPdfDictionaryElement& Items(int index) const;
    [[nodiscard]] int ItemCount() const { return static_cast<int>(FArray.size()); }
    [[nodiscard]] TPdfObjectMgr* ObjectMgr() const { return FObjectMgr; }

    void WriteDirectForm(TPdfOutputStream& stream) override;

private:
    TPdfObject& Append(std::u16string_view key, std::unique_ptr<TPdfObject> value, bool isInternal);
    void AppendReference(std::u16string_view key, TPdfObject& value, bool isInternal);
    [[nodiscard]] const TPdfDictionaryElement* Find(std::u16string_view key) const;
    void Reserve();

    std::vector<TPdfDictionaryElement, SmallBlockAllocator<TPdfDictionaryElement>> FArray;
    TPdfObjectMgr* FObjectMgr;
};

} // namespace kel::pdf
