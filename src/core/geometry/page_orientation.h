#pragma once
// A page's orientation, shared by the printer and the PDF page so that both name it with one type.

namespace kel {

enum class PageOrientation { Portrait, Landscape };

} // namespace kel
