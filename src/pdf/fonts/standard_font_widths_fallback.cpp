// Stand-in used only while the generated width tables are absent from the tree: every standard
// font measures as zero width, so text layout degrades but nothing breaks.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace kel::pdf {

std::span<const std::int16_t> standardFontWidths(std::string_view /*baseFont*/)
{
    static constexpr std::array<std::int16_t, 223> kZeros{};
    return kZeros;
}

} // namespace kel::pdf
