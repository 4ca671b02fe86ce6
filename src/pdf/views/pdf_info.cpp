/*
 * Reads and writes the text and date entries of the information dictionary. Date texts are parsed
 * with ParsePdfDate, and new date texts are made from the clock.
 */
#include "views/pdf_info.h"

#include "objects/pdf_containers.h"
#include "objects/pdf_errors.h"

namespace kel::pdf {

std::u16string TPdfInfo::TextOf(std::u16string_view key) const
{
    // Data() is dereferenced without a check, so this view needs a dictionary.
    const TPdfText* text = Data()->PdfTextByName(key);
    return text != nullptr ? text->Value() : std::u16string();
}

void TPdfInfo::SetText(std::u16string_view key, std::u16string_view value)
{
    Data()->AddItem(key, std::make_unique<TPdfText>(std::u16string(value)));
}

TPdfDateTime TPdfInfo::DateOf(std::u16string_view key) const
{
    const TPdfText* text = Data()->PdfTextByName(key);
    if (text == nullptr) {
        return {};
    }
    // Only EPdfConvertError is caught here. Any other exception from ParsePdfDate reaches the
    // caller.
    try {
        return ParsePdfDate(text->Value());
    } catch (const EPdfConvertError&) {
        return {};
    }
}

void TPdfInfo::SetDate(std::u16string_view key, const TPdfDateTime& /*ignored*/)
{
    // The file records when the entry was set, not the value the caller holds.
    Data()->AddItem(key, std::make_unique<TPdfText>(PdfDateText(FClock)));
}

} // namespace kel::pdf
