/*
 * Writes PDF operators into the Contents stream of the page set with SetPage, and keeps the text
 * state in FAttr. Numeric operators go through WriteOperator and textual ones through WriteString;
 * both drop their output when the canvas is virtual or the page has no stream, while FAttr still
 * changes. Fonts and XObjects are entered in the page's Resources before the operator that names
 * them. When the canvas moves to another page, StoreTextState saves FAttr into the page it leaves
 * as internal items, and RestoreTextState reads them back on return.
 */
#include "canvas/pdf_canvas.h"

#include "document/pdf_doc.h"
#include "document/pdf_page_tree.h"
#include "objects/pdf_errors.h"
#include "objects/pdf_numbers.h"
#include "objects/pdf_stream_object.h"
#include "objects/pdf_text.h"
#include "views/pdf_font.h"

#include <algorithm>
#include <array>
#include <cassert>

namespace kel::pdf {

// doc may be null; every call that reaches Doc() then throws.
TPdfCanvas::TPdfCanvas(TPdfDoc* doc) : FPdfDoc(doc) {}

// ---- page and document --------------------------------------------------------------------------------

TPdfDictionary& TPdfCanvas::Page() const
{
    if (FPage == nullptr) {
        throw EPdfInvalidOperation("GetPage --the Page is nil");
    }
    return *FPage;
}

TPdfDoc& TPdfCanvas::Doc() const
{
    if (FPdfDoc == nullptr) {
        throw EPdfInvalidOperation("ERROR: GetDoc documant is nil.");
    }
    return *FPdfDoc;
}

// The text state is stored before FPage moves, because StoreTextState writes into FPage, the page
// being left. A missing or non-stream Contents leaves FContents null, and drawing on that page
// then writes nothing.
void TPdfCanvas::SetPage(TPdfDictionary& page)
{
    if (FPage != nullptr) {
        StoreTextState();
    }
    FPage = &page;
    FContents = dynamic_cast<TPdfStream*>(page.ValueByName(u"Contents"));
    RestoreTextState(page);
}

// Nothing is stored because the old page may already be gone.
void TPdfCanvas::ResetPage()
{
    FPage = nullptr;
    FContents = nullptr;
    FAttr.SetFont(nullptr);
}

// The font is stored by name only when one is set; RestoreTextState reads the other items only
// when _Font exists.
void TPdfCanvas::StoreTextState()
{
    if (FAttr.Font() != nullptr) {
        FPage->AddInternalItem(u"_Font", std::make_unique<TPdfName>(FAttr.Font()->Name()));
    }
    FPage->AddInternalItem(u"_Font_Size", std::make_unique<TPdfReal>(FAttr.FontSize()));
    FPage->AddInternalItem(u"_Word_Space", std::make_unique<TPdfReal>(FAttr.WordSpace()));
    FPage->AddInternalItem(u"_Char_Space", std::make_unique<TPdfReal>(FAttr.CharSpace()));
    // Horizontal scaling is stored as a TPdfNumber, not a real, and RestoreTextState reads it back
    // with PdfNumberByName, so the two types must stay in step.
    FPage->AddInternalItem(u"_HScalling", std::make_unique<TPdfNumber>(FAttr.HorizontalScaling()));
    FPage->AddInternalItem(u"_Leading", std::make_unique<TPdfReal>(FAttr.Leading()));
}

void TPdfCanvas::RestoreTextState(TPdfDictionary& page)
{
    // The stored name is looked up again in the document. Only FAttr is set here; no operator is
    // written.
    if (const TPdfName* font = page.PdfNameByName(u"_Font")) {
        FAttr.SetFont(&Doc().GetFont(font->Value()));
        // The fallback applies when no real is found under the key, e.g. a missing _Leading gives
        // 0.
        auto real = [&](std::u16string_view key, float fallback) {
            const TPdfReal* value = page.PdfRealByName(key);
            return value != nullptr ? static_cast<float>(value->Value()) : fallback;
        };
        FAttr.SetFontSize(real(u"_Font_Size", 10));
        FAttr.SetWordSpace(real(u"_Word_Space", 0));
        FAttr.SetCharSpace(real(u"_Char_Space", 0));
        const TPdfNumber* scaling = page.PdfNumberByName(u"_HScalling");
        FAttr.SetHorizontalScaling(scaling != nullptr ? scaling->Value() : 100);
        FAttr.SetLeading(real(u"_Leading", 0));
        return;
    }
    // Clearing the font first makes the same-font check in SetFont fail, so "Arial" 10 is always
    // selected and its Tf written into this page's stream when it has one.
    FAttr.SetFont(nullptr);
    SetFont(u"Arial", 10);
    FAttr.SetCharSpace(0);
    FAttr.SetWordSpace(0);
    FAttr.SetHorizontalScaling(100);
    FAttr.SetLeading(0);
}

// ---- page size ----------------------------------------------------------------------------------------

namespace {

// Null when MediaBox is missing, has fewer than index + 1 entries, or holds no TPdfNumber at that
// index.
TPdfNumber* MediaBoxNumber(const TPdfDictionary& page, int index)
{
    const TPdfArray* box = page.PdfArrayByName(u"MediaBox");
    if (box == nullptr || box->ItemCount() <= index) {
        return nullptr;
    }
    return dynamic_cast<TPdfNumber*>(box->Items(index));
}

} // namespace

int TPdfCanvas::PageWidth() const
{
    const TPdfNumber* width = MediaBoxNumber(Page(), 2);
    return width != nullptr ? width->Value() : Doc().DefaultPageWidth();
}

int TPdfCanvas::PageHeight() const
{
    const TPdfNumber* height = MediaBoxNumber(Page(), 3);
    return height != nullptr ? height->Value() : Doc().DefaultPageHeight();
}

// A page without a usable MediaBox entry is refused rather than given one.
void TPdfCanvas::SetPageWidth(int value)
{
    TPdfNumber* width = MediaBoxNumber(Page(), 2);
    if (width == nullptr) {
        throw EPdfInvalidOperation("Can not chenge width of this page..");
    }
    width->SetValue(value);
}

void TPdfCanvas::SetPageHeight(int value)
{
    TPdfNumber* height = MediaBoxNumber(Page(), 3);
    if (height == nullptr) {
        throw EPdfInvalidOperation("Can not chenge height of this page..");
    }
    height->SetValue(value);
}

// ---- fonts and XObjects -----------------------------------------------------------------------------

void TPdfCanvas::SetFont(std::u16string_view fontName, float size)
{
    // The size is checked before the font is looked up (which creates it on first use), so a refused
    // size leaves the document as it was.
    TPdfCanvasAttribute checked;
    // A throwaway attribute validates the size, throwing for e.g. 400 before GetFont can create
    // the font.
    checked.SetFontSize(size);
    TPdfFont& font = Doc().GetFont(fontName);
    // Same font at the same size: nothing is added or written.
    if (&font == FAttr.Font() && size == FAttr.FontSize()) {
        return;
    }

    const std::u16string resourceName = font.ResourceName();
    // When PageResource gives no dictionary, no resource is added but Tf is still written.
    if (TPdfDictionary* fonts = PageResource(Page(), u"Font")) {
        // Each resource name is entered once per page; a second SetFont with the same font only
        // writes Tf.
        if (fonts->ValueByName(resourceName) == nullptr) {
            fonts->AddItem(resourceName, *font.Data());
        }
    }
    // FAttr is updated even when nothing is written, so measuring still uses the new font.
    if (FContents != nullptr) {
        SetFontAndSize(u"/" + EscapeName(resourceName), size);
    }
    FAttr.SetFont(&font);
    FAttr.SetFontSize(size);
}

void TPdfCanvas::AddXObjectResource(std::u16string_view name, const char* caller)
{
    // The caller's name prefixes the error message, e.g. "DrawXObject --XObject not found: Logo".
    TPdfXObject* xobject = Doc().GetXObject(name);
    if (xobject == nullptr) {
        throw EPdfInvalidValue(std::string(caller) + " --XObject not found: " + Utf16ToUtf8(name));
    }
    if (TPdfDictionary* xobjects = PageResource(Page(), u"XObject")) {
        if (xobjects->ValueByName(name) == nullptr) {
            xobjects->AddItem(name, *xobject);
        }
    }
}

namespace {

// Dereferences GetXObject unchecked, so callers run AddXObjectResource first, which throws for an
// unknown name. The Do operand is the XObject's own Name entry when it has one, else the
// registered name.
std::u16string XObjectOwnName(const TPdfDoc& doc, std::u16string_view name)
{
    const TPdfName* own = doc.GetXObject(name)->Attributes().PdfNameByName(u"Name");
    return own != nullptr ? own->Value() : std::u16string(name);
}

} // namespace

// The matrix "width 0 0 height x y" maps the unit square onto the target rectangle; q and Q
// confine it to this drawing.
void TPdfCanvas::DrawXObject(std::u16string_view name, float x, float y, float width, float height)
{
    AddXObjectResource(name, "DrawXObject");
    GSave();
    Concat(width, 0, 0, height, x, y);
    ExecuteXObject(XObjectOwnName(Doc(), name));
    GRestore();
}

void TPdfCanvas::DrawXObjectEx(std::u16string_view name, float x, float y, float width, float height, float clipX,
                               float clipY, float clipWidth, float clipHeight)
{
    AddXObjectResource(name, "DrawXObjectEx");
    GSave();
    // The clip rectangle is drawn before cm, so its coordinates are in the untransformed space.
    Rectangle(clipX, clipY, clipWidth, clipHeight);
    Clip();
    // n ends the clipping path without painting it, so the rectangle does not stay as a pending
    // path.
    NewPath();
    Concat(width, 0, 0, height, x, y);
    ExecuteXObject(XObjectOwnName(Doc(), name));
    GRestore();
}

// ---- operators ------------------------------------------------------------------------------------------

void TPdfCanvas::WriteString(std::u16string_view text)
{
    if (FIsVirtual || FContents == nullptr) {
        return;
    }
    StreamWriteText(text, FContents->Stream());
}

// Each operand is followed by a space, then come the operator and LF. The buffer holds six
// operands with their spaces plus 8 bytes, enough for an operator of up to six characters and the
// LF.
void TPdfCanvas::WriteOperator(std::initializer_list<float> operands, std::string_view op)
{
    if (FIsVirtual || FContents == nullptr) {
        return;
    }
    // Operands and operator go out as one piece; no operator takes more than six operands.
    std::array<char, 6 * (kPdfRealBytes + 1) + 8> line; // left unset: only the written part is read
    assert(operands.size() <= 6 && op.size() <= 6);
    char* end = line.data();
    for (float operand : operands) {
        end = WritePdfReal(end, operand);
        *end++ = ' ';
    }
    end = std::copy(op.begin(), op.end(), end);
    *end++ = '\n';
    FContents->Stream().WriteBuffer(line.data(), static_cast<std::size_t>(end - line.data()));
}

void TPdfCanvas::GSave() { WriteString(u"q\n"); }
void TPdfCanvas::GRestore() { WriteString(u"Q\n"); }

void TPdfCanvas::Concat(float a, float b, float c, float d, float e, float f)
{
    WriteOperator({a, b, c, d, e, f}, "cm");
}

void TPdfCanvas::SetFlat(std::uint8_t flatness) { WriteOperator({static_cast<float>(flatness)}, "i"); }
void TPdfCanvas::SetLineCap(TLineCapStyle style) { WriteOperator({static_cast<float>(style)}, "J"); }
void TPdfCanvas::SetLineJoin(TLineJoinStyle style) { WriteOperator({static_cast<float>(style)}, "j"); }
void TPdfCanvas::SetLineWidth(float width) { WriteOperator({width}, "w"); }
void TPdfCanvas::SetMiterLimit(float limit) { WriteOperator({limit}, "M"); }

// Pattern values are written as integers separated by single spaces; an empty pattern with phase 0
// gives "[] 0 d", the solid line.
void TPdfCanvas::SetDash(std::span<const int> pattern, int phase)
{
    std::u16string line = u"[";
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (i > 0) {
            line += u' ';
        }
        line += FormatPdfInteger(pattern[i]);
    }
    line += u"] " + FormatPdfInteger(phase) + u" d\n";
    WriteString(line);
}

void TPdfCanvas::MoveTo(float x, float y) { WriteOperator({x, y}, "m"); }
void TPdfCanvas::LineTo(float x, float y) { WriteOperator({x, y}, "l"); }

void TPdfCanvas::CurveToC(float x1, float y1, float x2, float y2, float x3, float y3)
{
    WriteOperator({x1, y1, x2, y2, x3, y3}, "c");
}

void TPdfCanvas::CurveToV(float x2, float y2, float x3, float y3) { WriteOperator({x2, y2, x3, y3}, "v"); }
void TPdfCanvas::CurveToY(float x1, float y1, float x3, float y3) { WriteOperator({x1, y1, x3, y3}, "y"); }

void TPdfCanvas::Rectangle(float x, float y, float width, float height) { WriteOperator({x, y, width, height}, "re"); }

void TPdfCanvas::Closepath() { WriteString(u"h\n"); }
void TPdfCanvas::NewPath() { WriteString(u"n\n"); }
void TPdfCanvas::Stroke() { WriteString(u"S\n"); }
void TPdfCanvas::ClosePathStroke() { WriteString(u"s\n"); }
void TPdfCanvas::Fill() { WriteString(u"f\n"); }
void TPdfCanvas::Eofill() { WriteString(u"f*\n"); }
void TPdfCanvas::FillStroke() { WriteString(u"B\n"); }
void TPdfCanvas::ClosepathFillStroke() { WriteString(u"b\n"); }
void TPdfCanvas::EofillStroke() { WriteString(u"B*\n"); }
void TPdfCanvas::ClosepathEofillStroke() { WriteString(u"b*\n"); }
void TPdfCanvas::Clip() { WriteString(u"W\n"); }
void TPdfCanvas::Eoclip() { WriteString(u"W*\n"); }

// The FAttr setter runs first, so an out-of-range value throws before anything is written; an
// unchanged value writes nothing. The three setters below work the same way.
void TPdfCanvas::SetCharSpace(float charSpace)
{
    if (charSpace != FAttr.CharSpace()) {
        FAttr.SetCharSpace(charSpace);
        WriteOperator({charSpace}, "Tc");
    }
}

void TPdfCanvas::SetWordSpace(float wordSpace)
{
    if (wordSpace != FAttr.WordSpace()) {
        FAttr.SetWordSpace(wordSpace);
        WriteOperator({wordSpace}, "Tw");
    }
}

void TPdfCanvas::SetHorizontalScaling(int scaling)
{
    if (scaling != FAttr.HorizontalScaling()) {
        FAttr.SetHorizontalScaling(scaling);
        // Written as the integer percentage, e.g. 80 for 80 %.
        WriteOperator({static_cast<float>(scaling)}, "Tz");
    }
}

void TPdfCanvas::SetLeading(float leading)
{
    if (leading != FAttr.Leading()) {
        FAttr.SetLeading(leading);
        WriteOperator({leading}, "TL");
    }
}

// Writes only; it does not change FAttr. SetFont calls it with the name already escaped and
// prefixed with "/".
void TPdfCanvas::SetFontAndSize(std::u16string_view fontName, float size)
{
    WriteString(std::u16string(fontName) + u" " + FormatPdfReal(size) + u" Tf\n");
}

void TPdfCanvas::SetTextRenderingMode(TTextRenderingMode mode) { WriteOperator({static_cast<float>(mode)}, "Tr"); }
void TPdfCanvas::SetTextRise(float rise) { WriteOperator({rise}, "Ts"); }
void TPdfCanvas::BeginText() { WriteString(u"BT\n"); }
void TPdfCanvas::EndText() { WriteString(u"ET\n"); }
void TPdfCanvas::MoveTextPoint(float tx, float ty) { WriteOperator({tx, ty}, "Td"); }

void TPdfCanvas::SetTextMatrix(float a, float b, float c, float d, float x, float y)
{
    WriteOperator({a, b, c, d, x, y}, "Tm");
}

void TPdfCanvas::MoveToNextLine() { WriteString(u"T*\n"); }

namespace {

// With a font, the font chooses the encoding; without one, text holding wide characters goes out
// as hex, anything else as an escaped literal string.
std::u16string ShownOperand(const TPdfFont* font, std::u16string_view text)
{
    if (font != nullptr) {
        return font->ShownTextOperand(text);
    }
    return HasWideChars(text) ? u"<" + HexOfString(text) + u">" : u"(" + EscapeLiteral(text) + u")";
}

} // namespace

void TPdfCanvas::ShowText(std::u16string_view text) { WriteString(ShownOperand(FAttr.Font(), text) + u" Tj\n"); }

// The ' operator moves to the next line, by the current leading, and shows the text.
void TPdfCanvas::ShowTextNextLine(std::u16string_view text) { WriteString(ShownOperand(FAttr.Font(), text) + u" '\n"); }

void TPdfCanvas::ExecuteXObject(std::u16string_view xObjectName)
{
    WriteString(u"/" + EscapeName(xObjectName) + u" Do\n");
}

namespace {

// For 0x00BBGGRR, shift 0 gives red, 8 green and 16 blue; e.g. 0x0000FF80 gives red 128 / 255 ≈
// 0.502, green 1, blue 0.
float Component(TPdfColor color, int shift) { return static_cast<float>((color >> shift) & 0xFFU) / 255.0F; }

} // namespace

void TPdfCanvas::SetRGBFillColor(TPdfColor color)
{
    WriteOperator({Component(color, 0), Component(color, 8), Component(color, 16)}, "rg");
}

void TPdfCanvas::SetRGBStrokeColor(TPdfColor color)
{
    WriteOperator({Component(color, 0), Component(color, 8), Component(color, 16)}, "RG");
}

// For x, y = 0, 0 and 100 × 50: rx 50, ry 25, centre (50, 25), ox ≈ 27.6, oy ≈ 13.8. The path runs
// from the left middle over the top, right and bottom back to its start, and is neither closed nor
// painted here.
void TPdfCanvas::Ellipse(float x, float y, float width, float height)
{
    // 4/3 (sqrt 2 - 1): the control distance that makes a cubic Bézier match a quarter circle best.
    constexpr float kKappa = 0.5522847498F;
    const float rx = width / 2;
    const float ry = height / 2;
    const float cx = x + rx;
    const float cy = y + ry;
    const float ox = rx * kKappa;
    const float oy = ry * kKappa;
    MoveTo(x, cy);
    CurveToC(x, cy + oy, cx - ox, y + height, cx, y + height);
    CurveToC(cx + ox, y + height, x + width, cy + oy, x + width, cy);
    CurveToC(x + width, cy - oy, cx + ox, y, cx, y);
    CurveToC(cx - ox, y, x, cy - oy, x, cy);
}

} // namespace kel::pdf
