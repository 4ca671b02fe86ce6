#pragma once
// Writes the content stream of a document's current page: each operation appends PDF operators (each
// ending with LF) and adds what they name to the page's Resources. Reals are written with FormatPdfReal.

#include "canvas/pdf_canvas_attribute.h"
#include "objects/pdf_geometry.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace kel::pdf {

class TPdfDictionary;
class TPdfDoc;
class TPdfStream;

// A platform colour value: 0x00BBGGRR.
using TPdfColor = std::uint32_t;

enum TLineCapStyle { lcButtEnd, lcRoundEnd, lcProjectingSquareEnd };
enum TLineJoinStyle { ljMiterJoin, ljRoundJoin, ljBevelJoin };
enum TTextRenderingMode {
    // clang-format off
    trFill, trStroke, trFillThenStroke, trInvisible, trFillClipping, trStrokeClipping,
    trFillStrokeClipping, trClipping,
    // clang-format on
};

class TPdfCanvas {
public:
    explicit TPdfCanvas(TPdfDoc* doc);
    TPdfCanvas(const TPdfCanvas&) = delete;
    TPdfCanvas& operator=(const TPdfCanvas&) = delete;

    // Stores the text state in the page left (internal items), then draws on page. A page the canvas
    // was on before gets its stored text state back; a new page gets "Arial" 10 (writes /F0 10 Tf).
    void SetPage(TPdfDictionary& page);
    // Forgets the current page and contents without storing anything (the document was freed).
    void ResetPage();
    // "GetPage --the Page is nil" (EPdfInvalidOperation) without a page.
    [[nodiscard]] TPdfDictionary& Page() const;
    [[nodiscard]] bool HasPage() const { return FPage != nullptr; }
    [[nodiscard]] TPdfStream* Contents() const { return FContents; }
    // "ERROR: GetDoc documant is nil." (EPdfInvalidOperation) without a document.
    [[nodiscard]] TPdfDoc& Doc() const;
    [[nodiscard]] TPdfCanvasAttribute& Attribute() { return FAttr; }
    [[nodiscard]] const TPdfCanvasAttribute& Attribute() const { return FAttr; }
    [[nodiscard]] bool IsVirtual() const { return FIsVirtual; }
    void SetIsVirtual(bool value) { FIsVirtual = value; }

    // The MediaBox width and height. Reading without MediaBox gives the document's default size;
    // writing without MediaBox fails: "Can not chenge width of this page.." (or "height").
    [[nodiscard]] int PageWidth() const;
    void SetPageWidth(int value);
    [[nodiscard]] int PageHeight() const;
    void SetPageHeight(int value);

    // Selects a font by registered name and size (see the source for the order of steps).
    void SetFont(std::u16string_view fontName, float size);
    // Draws a registered XObject into x, y, width, height: q, "w 0 0 h x y cm", "/Name Do", Q.
    // "DrawXObject --XObject not found: <name>" (EPdfInvalidValue) for an unknown name.
    void DrawXObject(std::u16string_view name, float x, float y, float width, float height);
    // As DrawXObject, clipped to the clip rectangle. "DrawXObjectEx --XObject not found: <name>".
    void DrawXObjectEx(std::u16string_view name, float x, float y, float width, float height, float clipX, float clipY,
                       float clipWidth, float clipHeight);

    // Special graphics state.
    void GSave();                                                      // q
    void GRestore();                                                   // Q
    void Concat(float a, float b, float c, float d, float e, float f); // a b c d e f cm
    // General graphics state.
    void SetFlat(std::uint8_t flatness);                   // n i
    void SetLineCap(TLineCapStyle style);                  // n J
    void SetDash(std::span<const int> pattern, int phase); // [a b] p d
    void SetLineJoin(TLineJoinStyle style);                // n j
    void SetLineWidth(float width);                        // w w
    void SetMiterLimit(float limit);                       // m M
    // Path construction.
    void MoveTo(float x, float y);                                             // x y m
    void LineTo(float x, float y);                                             // x y l
    void CurveToC(float x1, float y1, float x2, float y2, float x3, float y3); // ... c
    void CurveToV(float x2, float y2, float x3, float y3);                     // ... v
    void CurveToY(float x1, float y1, float x3, float y3);                     // ... y
    void Rectangle(float x, float y, float width, float height);               // x y w h re
    void Closepath();                                                          // h
    void NewPath();                                                            // n
    // Path painting.
    void Stroke();                // S
    void ClosePathStroke();       // s
    void Fill();                  // f
    void Eofill();                // f*
    void FillStroke();            // B
    void ClosepathFillStroke();   // b
    void EofillStroke();          // B*
    void ClosepathEofillStroke(); // b*
    // Clipping paths.
    void Clip();   // W
    void Eoclip(); // W*
    // Text state. The setters check the range (see TPdfCanvasAttribute) before writing and write
    // only a changed value.
    void SetCharSpace(float charSpace);                            // n Tc
    void SetWordSpace(float wordSpace);                            // n Tw
    void SetHorizontalScaling(int scaling);                        // n Tz
    void SetLeading(float leading);                                // n TL
    void SetFontAndSize(std::u16string_view fontName, float size); // /F0 n Tf (name given with "/")
    void SetTextRenderingMode(TTextRenderingMode mode);            // n Tr
    void SetTextRise(float rise);                                  // n Ts
    // Text objects, positioning and showing.
    void BeginText();                                                         // BT
    void EndText();                                                           // ET
    void MoveTextPoint(float tx, float ty);                                   // tx ty Td
    void SetTextMatrix(float a, float b, float c, float d, float x, float y); // ... Tm
    void MoveToNextLine();                                                    // T*
    void ShowText(std::u16string_view text);                                  // (text) Tj or <hex> Tj
    void ShowTextNextLine(std::u16string_view text);                          // (text) '
    // XObjects.
    void ExecuteXObject(std::u16string_view xObjectName); // /Name Do
    // Colour from a platform colour value: components as 0..1.
    void SetRGBFillColor(TPdfColor color);   // r g b rg
    void SetRGBStrokeColor(TPdfColor color); // r g b RG

    // Composite operations.
    void Ellipse(float x, float y, float width, float height); // m and four Bézier curves back to it
    // Shows text with its baseline at x, y.
    void TextOut(float x, float y, std::u16string_view text);
    // One line of text inside rect (PDF coordinates, Top above Bottom), aligned, optionally clipped.
    void TextRect(const TPdfRect& rect, std::u16string_view text, TPdfAlignment alignment, bool clipping);
    // Text broken into lines (at spaces when wordWrap, else at any character) inside rect, clipped to
    // it; line feeds start new lines; lines that do not fit below are dropped.
    void MultilineTextRect(const TPdfRect& rect, std::u16string_view text, bool wordWrap);
    [[nodiscard]] float TextWidth(std::u16string_view text) const { return FAttr.TextWidth(text); }
    [[nodiscard]] int MeasureText(std::u16string_view text, float width) const
    {
        return FAttr.MeasureText(text, width);
    }
    // The next word of text from index (0-based), advancing index: a run of non-space characters with
    // the spaces after it, a single line end (CR LF counts as one), or one wide character.
    [[nodiscard]] static std::u16string GetNextWord(std::u16string_view text, std::size_t& index);

private:
    void WriteString(std::u16string_view text);
    void WriteOperator(std::initializer_list<float> operands, std::string_view op);
    void StoreTextState();
    void RestoreTextState(TPdfDictionary& page);
    void AddXObjectResource(std::u16string_view name, const char* caller);

    TPdfStream* FContents = nullptr; // owned by the document's table
    TPdfDictionary* FPage = nullptr; // owned by the document's table
    TPdfDoc* FPdfDoc;                // not owned
    TPdfCanvasAttribute FAttr;
    bool FIsVirtual = false;
};

} // namespace kel::pdf
