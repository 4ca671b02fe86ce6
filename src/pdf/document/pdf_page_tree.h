#pragma once
// Helpers over the page tree and page resources.

#include <string_view>

namespace kel::pdf {

class TPdfDictionary;
class TPdfObject;

// Adds a reference to kid (an indirect object) to the node's Kids and sets Count to the new length.
void AppendKid(TPdfDictionary& pagesNode, TPdfObject& kid);
// The sub-dictionary name ("Font", "XObject") of the page's Resources; nullptr when missing.
TPdfDictionary* PageResource(const TPdfDictionary& page, std::u16string_view name);

} // namespace kel::pdf
