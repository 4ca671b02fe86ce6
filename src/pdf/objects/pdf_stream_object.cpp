#include "objects/pdf_stream_object.h"

#include "objects/pdf_text.h"

#include <climits>

namespace kel::pdf {

TPdfStream::TPdfStream(TPdfObjectMgr* objectMgr) : FAttributes(objectMgr)
{
    FAttributes.AddNumberItem(u"Length", 0);
    FAttributes.AddItem(u"Filter", std::make_unique<TPdfArray>(objectMgr));
}

void TPdfStream::WriteDirectForm(TPdfOutputStream& stream)
{
    // The writer never compresses, so a Flate filter would lie about the data.
    if (TPdfArray* filter = FAttributes.PdfArrayByName(u"Filter")) {
        filter->RemoveName(u"FlateDecode");
    }
    // Length is the data size itself: the bytes go from where they are held straight to the target, once.
    const std::string_view data = FStream.Bytes();
    const int length = data.size() > static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<int>(data.size());
    if (TPdfNumber* number = FAttributes.PdfNumberByName(u"Length")) {
        number->SetValue(length);
    } else {
        FAttributes.AddNumberItem(u"Length", length);
    }
    FAttributes.WriteToStream(stream);
    StreamWriteText(u"\r\nstream\r\n", stream);
    if (FStream.SharesBytes()) {
        stream.WriteShared(FStream.SharedBytes());
    } else {
        stream.Write(data);
    }
    StreamWriteText(u"\nendstream", stream);
}

void TPdfBinary::WriteDirectForm(TPdfOutputStream& stream) { stream.Write(FStream.Bytes()); }

} // namespace kel::pdf
