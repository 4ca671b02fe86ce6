/*
 * Implements the array and dictionary objects. Both keep owned elements in vectors on the
 * small-block allocator; an indirect object given by reference is stored as a new
 * TPdfVirtualObject holding its object number, and reads resolve such references through the
 * container's object manager (ResolveThrough). An array made from an int16 span keeps that span as
 * pending numbers after its built elements, and Materialize turns them into TPdfNumber objects
 * before any call that needs element objects, appends or writes. A dictionary keeps key/value
 * elements in insertion order, one per key, and skips internal elements when written.
 */
#include "objects/pdf_containers.h"

#include "objects/pdf_errors.h"
#include "objects/pdf_streams.h"
#include "objects/pdf_text.h"

#include <algorithm>
#include <string>

namespace kel::pdf {

namespace {

constexpr const char* kWrongObject = "internal error. wrong object.";

// Every index check in this file ends here; the message carries the rejected index, so Items(5) on
// a three-element array gives "List index out of bounds (5)".
[[noreturn]] void ThrowListIndex(int index)
{
    throw EPdfListIndexError("List index out of bounds (" + std::to_string(index) + ")");
}

// The object a container element stands for: itself, or the referenced object.
TPdfObject* ResolveThrough(TPdfObjectMgr* objectMgr, TPdfObject* item)
{
    // A direct element is its own value and a null item passes through as null; anything else is
    // treated as a reference and looked up by its object number.
    if (item == nullptr || item->ObjectType() == otDirectObject) {
        return item;
    }
    // Without a manager a reference cannot be followed, so the caller gets nullptr rather than the
    // reference itself.
    return objectMgr != nullptr ? objectMgr->GetObject(item->ObjectNumber()) : nullptr;
}

} // namespace

// ---- TPdfArray --------------------------------------------------------------------------------------

std::unique_ptr<TPdfArray> TPdfArray::CreateNumArray(TPdfObjectMgr* objectMgr, std::span<const int> values)
{
    auto array = std::make_unique<TPdfArray>(objectMgr);
    for (int value : values) {
        array->AddItem(std::make_unique<TPdfNumber>(value));
    }
    return array;
}

std::unique_ptr<TPdfArray> TPdfArray::CreateNumArray(TPdfObjectMgr* objectMgr, std::span<const std::int16_t> values)
{
    auto array = std::make_unique<TPdfArray>(objectMgr);
    // The span is only viewed: no element objects exist yet, and ItemCount counts the span's
    // values.
    array->FPendingNumbers = values;
    return array;
}

void TPdfArray::Materialize() const
{
    // Nothing pending: the array was already built, or was made from int values.
    if (FPendingNumbers.empty()) {
        return;
    }
    // Pending numbers always sit after the built elements, so appending them in span order keeps
    // every index: with two built elements and pending {7, 9}, index 2 is still 7 afterwards.
    FArray.reserve(FArray.size() + FPendingNumbers.size());
    for (const std::int16_t value : FPendingNumbers) {
        FArray.push_back(std::make_unique<TPdfNumber>(value));
    }
    // Clearing the span makes a second call do nothing and keeps ItemCount from counting the
    // numbers twice.
    FPendingNumbers = {};
}

// Built and pending elements are both counted, so the count is the same before and after
// Materialize.
int TPdfArray::ItemCount() const { return static_cast<int>(FArray.size() + FPendingNumbers.size()); }

std::optional<int> TPdfArray::NumberValue(int index) const
{
    if (index < 0 || index >= ItemCount()) {
        ThrowListIndex(index);
    }
    const auto position = static_cast<std::size_t>(index);
    // An index past the built elements reads the span directly without building objects: with
    // three built elements, index 4 reads FPendingNumbers[1].
    if (position >= FArray.size()) {
        return FPendingNumbers[position - FArray.size()];
    }
    // A reference is resolved first; a non-number, or a reference that cannot be resolved without
    // a manager, gives no value.
    if (const auto* number = dynamic_cast<const TPdfNumber*>(Resolve(FArray[position].get()))) {
        return number->Value();
    }
    return std::nullopt;
}

TPdfObject& TPdfArray::AddItem(std::unique_ptr<TPdfObject> item)
{
    // A reference handed over is held as it is; an indirect object belongs to its manager.
    if (!item || item->ObjectType() == otIndirectObject) {
        throw EPdfInvalidValue(kWrongObject);
    }
    // Building the pending numbers first puts the new element after them, so indices keep their
    // order.
    Materialize();
    FArray.push_back(std::move(item));
    return *FArray.back();
}

void TPdfArray::AddItem(TPdfObject& item)
{
    Materialize();
    // Indirect and reference objects alike are stored as a new reference by object number; the
    // caller's object itself is not taken over.
    if (item.ObjectType() != otDirectObject) {
        FArray.push_back(std::make_unique<TPdfVirtualObject>(item.ObjectNumber()));
        return;
    }
    // A direct object can only enter the array by being handed over as unique_ptr, so this linear
    // scan accepts it only when the array already owns it, and appends nothing then.
    const bool held = std::any_of(FArray.begin(), FArray.end(), [&](const auto& own) { return own.get() == &item; });
    if (!held) {
        throw EPdfInvalidValue(kWrongObject);
    }
}

TPdfObject* TPdfArray::Resolve(TPdfObject* item) const { return ResolveThrough(FObjectMgr, item); }

TPdfObject* TPdfArray::Items(int index) const
{
    if (index < 0 || index >= ItemCount()) {
        ThrowListIndex(index);
    }
    // The bounds check used ItemCount, which counts pending numbers, so the index is valid for
    // FArray only once Materialize has run.
    Materialize();
    return Resolve(FArray[static_cast<std::size_t>(index)].get());
}

TPdfName* TPdfArray::FindName(std::u16string_view name) const
{
    // Pending elements are numbers, never names.
    for (const auto& item : FArray) {
        auto* found = dynamic_cast<TPdfName*>(Resolve(item.get()));
        if (found != nullptr && found->Value() == name) {
            return found;
        }
    }
    return nullptr;
}

bool TPdfArray::RemoveName(std::u16string_view name)
{
    for (auto it = FArray.begin(); it != FArray.end(); ++it) {
        // Only the first matching name is removed; a later duplicate stays, and pending numbers
        // are never looked at.
        auto* found = dynamic_cast<TPdfName*>(Resolve(it->get()));
        if (found != nullptr && found->Value() == name) {
            // Erasing destroys a direct name or the reference; an indirect name stays with its manager.
            FArray.erase(it);
            // Returning right after erase matters, as the iterator is invalid once its element is
            // erased.
            return true;
        }
    }
    return false;
}

void TPdfArray::WriteDirectForm(TPdfOutputStream& stream)
{
    // Only FArray is written, so pending numbers must become objects first.
    Materialize();
    stream.Write("[");
    for (const auto& item : FArray) {
        // Every element is followed by a space, so the numbers 1 and 2 are written as "[1 2 ]" and
        // an empty array as "[]".
        item->WriteToStream(stream);
        stream.Write(" ");
    }
    stream.Write("]");
}

// ---- TPdfDictionaryElement ----------------------------------------------------------------------------

TPdfDictionaryElement::TPdfDictionaryElement(std::u16string_view key, std::unique_ptr<TPdfObject> value,
                                             bool isInternal)
    : FKey(key),
      FValue(std::move(value)),
      FIsInternal(isInternal)
{
    // Value and WriteToStream dereference FValue without a check, so a null value is refused here.
    if (!FValue) {
        throw EPdfInvalidValue(kWrongObject);
    }
}

void TPdfDictionaryElement::WriteToStream(TPdfOutputStream& stream) const
{
    StreamWriteName(FKey, stream, " "); // as TPdfName writes itself
    FValue->WriteToStream(stream);
    // Each pair ends its own line with CR LF, in line with the "<<\r\n" that opens the dictionary.
    stream.Write("\r\n");
}

// ---- TPdfDictionary -----------------------------------------------------------------------------------

const TPdfDictionaryElement* TPdfDictionary::Find(std::u16string_view key) const
{
    // A linear search in insertion order; since every append first removes the key, at most one
    // element matches.
    for (const auto& element : FArray) {
        if (element.Key() == key) {
            return &element;
        }
    }
    return nullptr;
}

void TPdfDictionary::Reserve()
{
    // Most dictionaries of a document hold a handful of keys: room for them at once.
    if (FArray.capacity() == 0) {
        FArray.reserve(8);
    }
}

TPdfObject& TPdfDictionary::Append(std::u16string_view key, std::unique_ptr<TPdfObject> value, bool isInternal)
{
    RemoveItem(key);
    // A null value passes this check and is refused by the element's constructor instead.
    if (value && value->ObjectType() == otIndirectObject) {
        throw EPdfInvalidValue(kWrongObject); // see TPdfArray::AddItem
    }
    Reserve();
    // The reference points at the owned object, not the vector slot, so it stays valid when the
    // vector grows; removing or replacing the key destroys the object.
    return FArray.emplace_back(key, std::move(value), isInternal).Value();
}

void TPdfDictionary::AppendReference(std::u16string_view key, TPdfObject& value, bool isInternal)
{
    // A direct object has no object number to refer to, so it is accepted only when it is already
    // the value under this key.
    if (value.ObjectType() == otDirectObject) {
        const TPdfDictionaryElement* current = Find(key);
        if (current != nullptr && &current->Value() == &value) {
            return; // the key already holds this very object
        }
        throw EPdfInvalidValue(kWrongObject);
    }
    // The reference is built before RemoveItem, so a failed allocation leaves the old value in
    // place.
    auto reference = std::make_unique<TPdfVirtualObject>(value.ObjectNumber());
    RemoveItem(key);
    Reserve();
    FArray.emplace_back(key, std::move(reference), isInternal);
}

TPdfObject& TPdfDictionary::AddItem(std::u16string_view key, std::unique_ptr<TPdfObject> value)
{
    return Append(key, std::move(value), false);
}

void TPdfDictionary::AddItem(std::u16string_view key, TPdfObject& value) { AppendReference(key, value, false); }

TPdfNumber& TPdfDictionary::AddNumberItem(std::u16string_view key, int value)
{
    // The cast holds because Append returns the very object created on this line.
    return static_cast<TPdfNumber&>(Append(key, std::make_unique<TPdfNumber>(value), false));
}

TPdfName& TPdfDictionary::AddNameItem(std::u16string_view key, std::u16string_view value)
{
    return static_cast<TPdfName&>(Append(key, std::make_unique<TPdfName>(std::u16string(value)), false));
}

TPdfObject& TPdfDictionary::AddInternalItem(std::u16string_view key, std::unique_ptr<TPdfObject> value)
{
    return Append(key, std::move(value), true);
}

void TPdfDictionary::AddInternalItem(std::u16string_view key, TPdfObject& value) { AppendReference(key, value, true); }

void TPdfDictionary::RemoveItem(std::u16string_view key)
{
    auto it = std::find_if(FArray.begin(), FArray.end(), [&](const auto& element) { return element.Key() == key; });
    if (it != FArray.end()) {
        FArray.erase(it);
    }
}

TPdfObject* TPdfDictionary::ValueByName(std::u16string_view key) const
{
    const TPdfDictionaryElement* element = Find(key);
    return element != nullptr ? ResolveThrough(FObjectMgr, &element->Value()) : nullptr;
}

TPdfNumber* TPdfDictionary::PdfNumberByName(std::u16string_view key) const
{
    // Each typed getter is a dynamic_cast of ValueByName, so a reference that cannot be resolved
    // also yields nullptr, not an error.
    return dynamic_cast<TPdfNumber*>(ValueByName(key));
}

TPdfReal* TPdfDictionary::PdfRealByName(std::u16string_view key) const
{
    return dynamic_cast<TPdfReal*>(ValueByName(key));
}

TPdfText* TPdfDictionary::PdfTextByName(std::u16string_view key) const
{
    return dynamic_cast<TPdfText*>(ValueByName(key));
}

TPdfString* TPdfDictionary::PdfStringByName(std::u16string_view key) const
{
    return dynamic_cast<TPdfString*>(ValueByName(key));
}

TPdfName* TPdfDictionary::PdfNameByName(std::u16string_view key) const
{
    return dynamic_cast<TPdfName*>(ValueByName(key));
}

TPdfDictionary* TPdfDictionary::PdfDictionaryByName(std::u16string_view key) const
{
    return dynamic_cast<TPdfDictionary*>(ValueByName(key));
}

TPdfArray* TPdfDictionary::PdfArrayByName(std::u16string_view key) const
{
    return dynamic_cast<TPdfArray*>(ValueByName(key));
}

TPdfBoolean* TPdfDictionary::PdfBooleanByName(std::u16string_view key) const
{
    return dynamic_cast<TPdfBoolean*>(ValueByName(key));
}

const TPdfDictionaryElement& TPdfDictionary::Items(int index) const
{
    if (index < 0 || index >= ItemCount()) {
        ThrowListIndex(index);
    }
    // The element is returned as stored, references unresolved, unlike TPdfArray::Items.
    return FArray[static_cast<std::size_t>(index)];
}

void TPdfDictionary::WriteDirectForm(TPdfOutputStream& stream)
{
    StreamWriteText(u"<<\r\n", stream);
    for (const auto& element : FArray) {
        // Internal elements are skipped, so a dictionary holding only internal keys is written as
        // "<<\r\n>>".
        if (!element.IsInternal()) {
            element.WriteToStream(stream);
        }
    }
    StreamWriteText(u">>", stream);
}

} // namespace kel::pdf
