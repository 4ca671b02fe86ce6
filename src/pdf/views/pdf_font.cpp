/*
 * Implements the base font view and two table helpers. The view reads its resource name from the
 * font dictionary's Name entry. It reports width 0 for every character and shows text as an
 * escaped literal string. The helpers copy table rows into a dictionary as name or number entries.
 */
#include "views/pdf_font.h"

#include "objects/pdf_containers.h"
#include "objects/pdf_text.h"

namespace kel::pdf {

std::u16string TPdfFont::ResourceName() const
{
    // Both a view without a dictionary and a dictionary without a Name entry give the empty text.
    const TPdfName* name = Data() != nullptr ? Data()->PdfNameByName(u"Name") : nullptr;
    return name != nullptr ? name->Value() : std::u16string();
}

int TPdfFont::GetCharWidth(std::u16string_view /*text*/, int /*pos*/) const { return 0; }

// The text is escaped by EscapeLiteral before the parentheses are put around it.
std::u16string TPdfFont::ShownTextOperand(std::u16string_view text) const { return u"(" + EscapeLiteral(text) + u")"; }

void AddNameEntries(TPdfDictionary& dictionary, std::span<const TPDF_STR_TBL> table)
{
    for (const auto& row : table) {
        dictionary.AddNameItem(row.KEY, row.VAL);
    }
}

void AddNumberEntries(TPdfDictionary& dictionary, std::span<const TPDF_INT_TBL> table)
{
    for (const auto& row : table) {
        dictionary.AddNumberItem(row.KEY, row.VAL);
    }
}

} // namespace kel::pdf
