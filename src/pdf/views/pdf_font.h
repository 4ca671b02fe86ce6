#pragma once
// The font view and the table routines with which font classes fill their dictionaries.

#include "views/pdf_dictionary_wrapper.h"

#include <span>
#include <string>
#include <string_view>

namespace kel::pdf {

class TPdfDictionary;
class TPdfXref;

class TPdfFont : public TPdfDictionaryWrapper {
public:
    // Stores the registered name; subclasses build and register their font dictionary with xref.
    TPdfFont(TPdfXref& xref, std::u16string_view name) : FXref(xref), FName(name) {}

    // The name the font class is registered under ("Arial").
    [[nodiscard]] const std::u16string& Name() const { return FName; }
    // The resource name the document gave it ("F0"), or the empty text before that.
    [[nodiscard]] std::u16string ResourceName() const;
    // Width in 1/1000 em of the character at pos (counted from 1); 0 in the base class and outside.
    [[nodiscard]] virtual int GetCharWidth(std::u16string_view text, int pos) const;
    // Whether the word space (Tw) widens this character: readers apply it to the single-byte code 32
    // only, which is how simple fonts write a space.
    [[nodiscard]] virtual bool TakesWordSpace(char16_t c) const { return c == u' '; }
    // The operand that shows text in this font: a literal string for simple fonts ("(...)").
    [[nodiscard]] virtual std::u16string ShownTextOperand(std::u16string_view text) const;

protected:
    [[nodiscard]] TPdfXref& Xref() const { return FXref; }

private:
    TPdfXref& FXref;
    std::u16string FName;
};

struct TPDF_STR_TBL {
    std::u16string_view KEY;
    std::u16string_view VAL;
};

struct TPDF_INT_TBL {
    std::u16string_view KEY;
    int VAL;
};

// Adds one name entry (or number entry) per record, in table order.
void AddNameEntries(TPdfDictionary& dictionary, std::span<const TPDF_STR_TBL> table);
void AddNumberEntries(TPdfDictionary& dictionary, std::span<const TPDF_INT_TBL> table);

} // namespace kel::pdf
