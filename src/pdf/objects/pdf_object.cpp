/*
 * Writes PDF objects in their two outer forms and the direct form of each scalar kind.
 * SetObjectNumber sets the object type, and WriteToStream and WriteValueToStream both read it: an
 * object numbered above 0 stands inside other values as "N G R" and at file level as an obj block,
 * while a direct object writes its value in place. Each scalar class supplies only
 * WriteDirectForm.
 */
#include "objects/pdf_object.h"

#include "objects/pdf_errors.h"
#include "objects/pdf_numbers.h"
#include "objects/pdf_streams.h"
#include "objects/pdf_text.h"

namespace kel::pdf {

void TPdfObject::SetObjectNumber(int value)
{
    FObjectNumber = value;
    // Zero or a negative number makes the object direct again, although the number is still
    // stored.
    FObjectType = value > 0 ? otIndirectObject : otDirectObject;
}

void TPdfObject::WriteToStream(TPdfOutputStream& stream)
{
    // Indirect objects and references both take the reference form below; only direct objects
    // write their value here.
    if (FObjectType == otDirectObject) {
        WriteDirectForm(stream);
        return;
    }
    StreamWriteInteger(FObjectNumber, stream);
    stream.Write(" ");
    StreamWriteInteger(FGenerationNumber, stream);
    stream.Write(" R");
}

void TPdfObject::WriteValueToStream(TPdfOutputStream& stream)
{
    if (FObjectType != otIndirectObject) {
        throw EPdfInvalidOperation("internal error wrong object type");
    }
    StreamWriteInteger(FObjectNumber, stream);
    stream.Write(" ");
    StreamWriteInteger(FGenerationNumber, stream);
    stream.Write(" obj\r\n");
    WriteDirectForm(stream);
    stream.Write("\r\nendobj\r\n");
}

void TPdfObject::WriteDirectForm(TPdfOutputStream& /*stream*/) {}

void TPdfNull::WriteDirectForm(TPdfOutputStream& stream) { StreamWriteText(u"null", stream); }

void TPdfBoolean::WriteDirectForm(TPdfOutputStream& stream) { StreamWriteText(Value() ? u"true" : u"false", stream); }

void TPdfNumber::WriteDirectForm(TPdfOutputStream& stream) { StreamWriteInteger(Value(), stream); }

void TPdfReal::WriteDirectForm(TPdfOutputStream& stream) { StreamWriteText(FormatPdfGeneralReal(Value()), stream); }

void TPdfString::WriteDirectForm(TPdfOutputStream& stream)
{
    // Unlike TPdfText below, this hex form carries no FEFF mark, and HexOfString writes a
    // backslash as 00A5.
    if (HasWideChars(Value())) {
        StreamWriteText(u"<" + HexOfString(Value()) + u">", stream);
    } else {
        StreamWriteLiteral(Value(), stream);
    }
}

void TPdfText::WriteDirectForm(TPdfOutputStream& stream)
{
    if (HasWideChars(Value())) {
        StreamWriteText(u"<FEFF" + HexOfText(Value()) + u">", stream);
    } else {
        StreamWriteLiteral(Value(), stream);
    }
}

void TPdfName::WriteDirectForm(TPdfOutputStream& stream) { StreamWriteName(Value(), stream); }

TPdfVirtualObject::TPdfVirtualObject() : TPdfObject(otVirtualObject, -1)
{
    // The base part is already built with number -1 when this throws, so no reference is ever made
    // this way.
    throw EPdfError("virtualObject must be create by CreateVirtual method.");
}

} // namespace kel::pdf
