// The canvas's composite text operations: single lines, aligned lines and wrapped paragraphs.

#include "canvas/pdf_canvas.h"

#include <algorithm>
#include <vector>

namespace kel::pdf {

namespace {

// Height of the ascent above the baseline, as a share of the font size.
constexpr float kAscentShare = 0.85F;

bool IsLineEnd(char16_t c) { return c == u'\r' || c == u'\n'; }
// Any code unit above 0xFF counts as wide, not only Japanese ones, so each such unit becomes a
// piece of its own in GetNextWord.
bool IsWide(char16_t c) { return c > 0xFF; }

// Only U+0020 is trimmed; tabs and line ends stay. The result views the same buffer as the
// argument.
std::u16string_view TrimTrailingSpaces(std::u16string_view line)
{
    while (!line.empty() && line.back() == u' ') {
        line.remove_suffix(1);
    }
    return line;
}

} // namespace

// Returns the piece starting at index and moves index past it. A piece is CR or CRLF, a lone LF, a
// lone wide unit, or a run of narrow non-space units with the spaces after it. For "ab  cd" from 0
// it returns "ab  " and leaves index at 4. At the end of the text it returns empty and leaves
// index unchanged.
std::u16string TPdfCanvas::GetNextWord(std::u16string_view text, std::size_t& index)
{
    const std::size_t start = index;
    if (index >= text.size()) {
        return {};
    }
    const char16_t first = text[index];
    if (first == u'\r') {
        // CRLF is consumed as one piece, so it gives a single line break, not an extra empty line.
        index += index + 1 < text.size() && text[index + 1] == u'\n' ? std::size_t{2} : std::size_t{1};
    } else if (first == u'\n' || IsWide(first)) {
        // Text without spaces (Japanese) may break after any character.
        index += 1;
    } else {
        // A leading space ends this loop at once, so the next loop returns a piece made only of
        // spaces.
        while (index < text.size() && text[index] != u' ' && !IsLineEnd(text[index]) && !IsWide(text[index])) {
            ++index;
        }
        while (index < text.size() && text[index] == u' ') {
            ++index;
        }
    }
    return std::u16string(text.substr(start, index - start));
}

void TPdfCanvas::TextOut(float x, float y, std::u16string_view text)
{
    BeginText();
    MoveTextPoint(x, y);
    ShowText(text);
    EndText();
}

// Alignment uses the measured width of the whole text; values other than right and center leave it
// left aligned. For a rect from 100 to 300 and a text width of 50, x is 250 when right aligned and
// 175 when centered.
void TPdfCanvas::TextRect(const TPdfRect& rect, std::u16string_view text, TPdfAlignment alignment, bool clipping)
{
    const float width = TextWidth(text);
    float x = rect.Left;
    if (alignment == paRightJustify) {
        x = rect.Right - width;
    } else if (alignment == paCenter) {
        x = rect.Left + (rect.Right - rect.Left - width) / 2;
    }
    // The baseline sits 0.85 font sizes below the top so the ascent reaches it: top 700 and size
    // 10 give 691.5.
    const float y = rect.Top - FAttr.FontSize() * kAscentShare;
    if (clipping) {
        // The clip is set inside a saved state so GRestore removes it again; NewPath ends the
        // rectangle path without painting it.
        GSave();
        Rectangle(rect.Left, rect.Bottom, rect.Right - rect.Left, rect.Top - rect.Bottom);
        Clip();
        NewPath();
    }
    TextOut(x, y, text);
    if (clipping) {
        GRestore();
    }
}

// Lays the text out into lines first, then draws them in one text object clipped to rect, dropping
// lines whose baseline would fall below the bottom.
void TPdfCanvas::MultilineTextRect(const TPdfRect& rect, std::u16string_view text, bool wordWrap)
{
    const float width = rect.Right - rect.Left;
    std::vector<std::u16string> lines;
    std::u16string line;
    float lineWidth = 0; // TextWidth(line), carried along so each piece is measured once
    auto flush = [&] {
        // Blank lines are kept: a line end on an empty line still adds an empty entry.
        lines.emplace_back(TrimTrailingSpaces(line));
        line.clear();
        lineWidth = 0;
    };
    // Appends a piece, breaking it by characters where even an empty line cannot hold it.
    auto place = [&](std::u16string_view piece) {
        while (!piece.empty()) {
            // A piece fits if it does without its trailing spaces; those spaces are still appended
            // and may hang past the right edge.
            if (FAttr.AddTextWidth(lineWidth, TrimTrailingSpaces(piece)) <= width) {
                line += piece;
                // Measured with the spaces, because the next piece starts after them.
                lineWidth = FAttr.AddTextWidth(lineWidth, piece);
                return;
            }
            if (!line.empty()) {
                flush();
                continue;
            }
            // At least one unit is taken, so the loop always advances, even when a single unit is
            // wider than the rect.
            const auto fitting =
                std::min(static_cast<std::size_t>(std::max(1, MeasureText(piece, width))), piece.size());
            line += piece.substr(0, fitting);
            lineWidth = FAttr.AddTextWidth(lineWidth, piece.substr(0, fitting));
            piece.remove_prefix(fitting);
            if (!piece.empty()) {
                flush();
            }
        }
    };

    std::size_t index = 0;
    while (index < text.size()) {
        // Without word wrap every character is placed alone, so lines break at any character; line
        // ends still go through GetNextWord, so CRLF counts once.
        if (!wordWrap && !IsLineEnd(text[index])) {
            place(text.substr(index, 1));
            ++index;
            continue;
        }
        const std::u16string word = GetNextWord(text, index);
        // word is never empty here, since index lies inside the text.
        if (IsLineEnd(word.front())) {
            flush();
        } else {
            place(word);
        }
    }
    // Text that ends with a line end gains no trailing empty line: "a\n" gives just "a".
    if (!line.empty()) {
        flush();
    }

    // A leading of zero or less falls back to the font size.
    const float leading = FAttr.Leading() > 0 ? FAttr.Leading() : FAttr.FontSize();
    float y = rect.Top - FAttr.FontSize() * kAscentShare;
    GSave();
    Rectangle(rect.Left, rect.Bottom, width, rect.Top - rect.Bottom);
    Clip();
    NewPath();
    BeginText();
    bool first = true;
    for (const std::u16string& shown : lines) {
        // Checked before each line: top 100, bottom 70, size 10 and leading 12 draw baselines 91.5
        // and 79.5, then stop at 67.5.
        if (y < rect.Bottom) {
            break;
        }
        if (first) {
            MoveTextPoint(rect.Left, y);
            first = false;
        } else {
            // Later lines move relative to the start of the previous line.
            MoveTextPoint(0, -leading);
        }
        ShowText(shown);
        y -= leading;
    }
    EndText();
    GRestore();
}

} // namespace kel::pdf
