/*
 * Writes the two fixed ends of a PDF file: the header's version line, and the trailer, whose
 * dictionary starts with Size and is followed by the startxref byte offset and the end-of-file
 * marker.
 */
#include "document/pdf_file_parts.h"

#include "objects/pdf_streams.h"
#include "objects/pdf_text.h"

namespace kel::pdf {

void TPdfHeader::WriteToStream(TPdfOutputStream& stream) const { StreamWriteText(u"%PDF-1.2 \r\n", stream); }

TPdfTrailer::TPdfTrailer(TPdfObjectMgr* objectMgr) : FAttributes(objectMgr) { FAttributes.AddNumberItem(u"Size", 0); }

void TPdfTrailer::WriteToStream(TPdfOutputStream& stream)
{
    StreamWriteText(u"trailer\r\n", stream);
    FAttributes.WriteToStream(stream);
    stream.Write("\r\nstartxref\r\n");
    StreamWriteInteger(FXrefAddress, stream);
    stream.Write("\r\n%%EOF\r\n");
}

} // namespace kel::pdf
