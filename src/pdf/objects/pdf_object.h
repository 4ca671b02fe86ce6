#pragma once
// The PDF object family: the base class, the object manager interface, and the scalar kinds.
// Containers (pdf_containers.h) own what they hold; an indirect object is owned by its manager and
// stands inside containers only as a reference (TPdfVirtualObject) holding its object number.

#include "objects/pdf_block_cache.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace kel::pdf {

class TPdfOutputStream;

enum TPdfObjectType {
    otDirectObject,   // written where it stands
    otIndirectObject, // registered with the manager; written once at file level, elsewhere as N G R
    otVirtualObject,  // a reference standing inside a container for an indirect object
};

class TPdfObject {
public:
    TPdfObject() = default;
    TPdfObject(const TPdfObject&) = delete;
    TPdfObject& operator=(const TPdfObject&) = delete;
    virtual ~TPdfObject() = default;

    // Objects come from the block cache: a document makes and frees hundreds of them at once.
    static void* operator new(std::size_t size) { return AllocateSmallBlock(size); }
    static void operator delete(void* block, std::size_t size) noexcept { FreeSmallBlock(block, size); }

    [[nodiscard]] int ObjectNumber() const { return FObjectNumber; }
    [[nodiscard]] int GenerationNumber() const { return FGenerationNumber; }
    [[nodiscard]] TPdfObjectType ObjectType() const { return FObjectType; }

    // Only the object manager calls this: a number above 0 makes the object indirect.
    void SetObjectNumber(int value);

    // The object as a value: "N G R" when indirect or a reference, otherwise its direct form.
    void WriteToStream(TPdfOutputStream& stream);
    // The object at file level: "N G obj\r\n", direct form, "\r\nendobj\r\n". Indirect objects only;
    // otherwise EPdfInvalidOperation "internal error wrong object type".
    void WriteValueToStream(TPdfOutputStream& stream);
    // The object's value in direct form; the base writes nothing. Writing may update derived entries
    // (a stream sets its Length), hence not const.
    virtual void WriteDirectForm(TPdfOutputStream& stream);

protected:
    TPdfObject(TPdfObjectType type, int objectNumber) : FObjectType(type), FObjectNumber(objectNumber) {}

private:
    TPdfObjectType FObjectType = otDirectObject;
    int FObjectNumber = -1;
    int FGenerationNumber = 0;
};

// Registers direct objects as indirect ones and finds them by number. TPdfXref implements it.
class TPdfObjectMgr {
public:
    TPdfObjectMgr() = default;
    TPdfObjectMgr(const TPdfObjectMgr&) = delete;
    TPdfObjectMgr& operator=(const TPdfObjectMgr&) = delete;
    virtual ~TPdfObjectMgr() = default;

    // Takes the direct object, gives it the next object number and owns it from now on.
    virtual TPdfObject& AddObject(std::unique_ptr<TPdfObject> object) = 0;
    // The indirect object with that number (nullptr for the free entry 0).
    [[nodiscard]] virtual TPdfObject* GetObject(int objectId) const = 0;

    // Typed convenience: registers and returns the object as its own class.
    template <class T>
    T& Add(std::unique_ptr<T> object)
    {
        T* raw = object.get();
        AddObject(std::move(object));
        return *raw;
    }
};

class TPdfNull final : public TPdfObject {
public:
    void WriteDirectForm(TPdfOutputStream& stream) override;
};

// The value classes share their storage; each writes its own token.
template <class T>
class TPdfValueObject : public TPdfObject {
public:
    explicit TPdfValueObject(T value = T{}) : FValue(std::move(value)) {}
    [[nodiscard]] const T& Value() const { return FValue; }
    void SetValue(T value) { FValue = std::move(value); }

private:
    T FValue;
};

class TPdfBoolean final : public TPdfValueObject<bool> {
public:
    using TPdfValueObject::TPdfValueObject;
    void WriteDirectForm(TPdfOutputStream& stream) override;
};

class TPdfNumber final : public TPdfValueObject<int> {
public:
    using TPdfValueObject::TPdfValueObject;
    void WriteDirectForm(TPdfOutputStream& stream) override;
};

class TPdfReal final : public TPdfValueObject<double> {
public:
    using TPdfValueObject::TPdfValueObject;
    void WriteDirectForm(TPdfOutputStream& stream) override;
};

// A byte string: literal "(...)" when every code unit fits a byte, else hex of HexOfString.
class TPdfString final : public TPdfValueObject<std::u16string> {
public:
    using TPdfValueObject::TPdfValueObject;
    void WriteDirectForm(TPdfOutputStream& stream) override;
};

// A text string: literal "(...)" when every code unit fits a byte, else UTF-16BE hex "<FEFF...>".
class TPdfText final : public TPdfValueObject<std::u16string> {
public:
    using TPdfValueObject::TPdfValueObject;
    void WriteDirectForm(TPdfOutputStream& stream) override;
};

// A name; Value is the text without the leading slash.
class TPdfName final : public TPdfValueObject<std::u16string> {
public:
    using TPdfValueObject::TPdfValueObject;
    void WriteDirectForm(TPdfOutputStream& stream) override;
};

// A reference inside a container to the indirect object with the given number; always written N G R.
class TPdfVirtualObject final : public TPdfObject {
public:
    explicit TPdfVirtualObject(int objectId) : TPdfObject(otVirtualObject, objectId) {}
    // References are made only from an object number: the plain constructor refuses with
    // EPdfError "virtualObject must be create by CreateVirtual method.".
    TPdfVirtualObject();
};

} // namespace kel::pdf
