#pragma once
// The header line and the trailer of a PDF file.

#include "objects/pdf_containers.h"

#include <cstdint>

namespace kel::pdf {

class TPdfOutputStream;

class TPdfHeader {
public:
    // "%PDF-1.2 \r\n" (11 bytes).
    void WriteToStream(TPdfOutputStream& stream) const;
};

class TPdfTrailer {
public:
    // The dictionary starts with Size 0; the document adds Root and Info.
    explicit TPdfTrailer(TPdfObjectMgr* objectMgr);

    [[nodiscard]] TPdfDictionary& Attributes() { return FAttributes; }
    [[nodiscard]] std::int64_t XrefAddress() const { return FXrefAddress; }
    void SetXrefAddress(std::int64_t value) { FXrefAddress = value; }

    // "trailer\r\n", the dictionary, "\r\nstartxref\r\n", XrefAddress, "\r\n%%EOF\r\n".
    void WriteToStream(TPdfOutputStream& stream);

private:
    TPdfDictionary FAttributes;
    std::int64_t FXrefAddress = 0;
};

} // namespace kel::pdf
