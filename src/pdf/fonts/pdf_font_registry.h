#pragma once
// Font classes by name. The twelve standard fonts and the sixteen Japanese composite fonts are
// registered before the first look-up; further classes can be added.

#include <functional>
#include <memory>
#include <string_view>

namespace kel::pdf {

class TPdfFont;
class TPdfXref;

// Builds a font whose dictionary is registered with xref; name is the registered name.
using TPdfFontFactory = std::function<std::unique_ptr<TPdfFont>(TPdfXref& xref, std::u16string_view name)>;

// Adds or replaces the class registered under name.
void RegisterPdfFontClass(std::u16string_view name, TPdfFontFactory factory);
// Creates the font registered under name; EPdfClassNotFound "Class <name> not found" otherwise.
std::unique_ptr<TPdfFont> CreatePdfFont(TPdfXref& xref, std::u16string_view name);
[[nodiscard]] bool IsPdfFontRegistered(std::u16string_view name);

} // namespace kel::pdf
