#pragma once
// Stream objects (a dictionary plus data) and raw bytes. Streams are never compressed: writing drops a
// FlateDecode filter name and writes the data unchanged, from its first byte.

#include "objects/pdf_containers.h"
#include "objects/pdf_streams.h"

namespace kel::pdf {

class TPdfStream : public TPdfObject {
public:
    // The dictionary starts with Length 0 and an empty Filter array (made with the same manager).
    explicit TPdfStream(TPdfObjectMgr* objectMgr = nullptr);

    [[nodiscard]] TPdfDictionary& Attributes() { return FAttributes; }
    [[nodiscard]] const TPdfDictionary& Attributes() const { return FAttributes; }
    [[nodiscard]] TPdfMemoryStream& Stream() { return FStream; }
    [[nodiscard]] const TPdfMemoryStream& Stream() const { return FStream; }

    // Sets Length to the data size, drops FlateDecode, then writes dictionary, "\r\nstream\r\n",
    // the data and "\nendstream". The data goes to the target in one write, straight from where the
    // stream holds it (its own bytes or the shared bytes it refers to).
    void WriteDirectForm(TPdfOutputStream& stream) override;

private:
    TPdfDictionary FAttributes;
    TPdfMemoryStream FStream;
};

// Streams that are external objects (drawn with Do).
class TPdfXObject : public TPdfStream {
public:
    using TPdfStream::TPdfStream;
};

// Image XObjects.
class TPdfImage : public TPdfXObject {
public:
    using TPdfXObject::TPdfXObject;
};

// Raw bytes written as they are, from the first byte.
class TPdfBinary final : public TPdfObject {
public:
    [[nodiscard]] TPdfMemoryStream& Stream() { return FStream; }
    [[nodiscard]] const TPdfMemoryStream& Stream() const { return FStream; }
    void WriteDirectForm(TPdfOutputStream& stream) override;

private:
    TPdfMemoryStream FStream;
};

} // namespace kel::pdf
