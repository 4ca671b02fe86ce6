/*
 * Builds the page template's control tree when the form is constructed. The form gets two pages,
 * each page gets one layout panel, and each panel gets one JPEG item. The form keeps a reference
 * to each inserted piece. The constructor then fixes the report's file name, creation date,
 * outline flag and viewer preferences.
 */
#include "report/f_pdf.h"

#include "report/p_report.h"
#include "report/pr_jpeg_image.h"
#include "report/pr_page.h"
#include "report/pr_panel.h"

#include <string_view>

namespace kel::pdf {
namespace {

struct Bounds {
    int left;
    int top;
    int width;
    int height;
};

// Names the new piece and places it before it is inserted. Width and height are sizes: {24, 224,
// 592, 841} becomes left 24, top 224, right 616, bottom 1065.
template <class T>
std::unique_ptr<T> Piece(std::u16string_view name, Bounds bounds)
{
    auto piece = std::make_unique<T>();
    piece->SetName(name);
    piece->SetBounds(bounds.left, bounds.top, bounds.width, bounds.height);
    return piece;
}

TPRPage& AddPage(TPRControl& form, std::u16string_view name, Bounds bounds)
{
    return form.InsertControl(Piece<TPRPage>(name, bounds)); // margins stay at 32
}

TPRLayoutPanel& AddPanel(TPRPage& page, std::u16string_view name, Bounds bounds)
{
    return page.InsertControl(Piece<TPRLayoutPanel>(name, bounds));
}

TPRJpegImage& AddJpegItem(TPRLayoutPanel& panel, std::u16string_view name)
{
    // The item starts at the panel's top-left corner at 100 × 30 and stretches its picture.
    auto item = Piece<TPRJpegImage>(name, {0, 0, 100, 30});
    item->SetSharedImage(false);
    item->SetStretch(true);
    item->SetPrintable(true);
    return panel.InsertControl(std::move(item));
}

// The moment the template was last saved in the designer: 2012-08-28 11:20:14 local time.
constexpr TPdfDateTime kDesignedCreationDate{2012, 8, 28, 11, 20, 14};

} // namespace

// Members initialize in declaration order: the report first, then each page before its panel and
// each panel before its item. Reordering the header's members would pass references that are not
// yet bound.
TF_PDF::TF_PDF(TPdfClock clock)
    : TPRControl(1180, 1100),
      FPReport1(std::make_unique<TPReport>(std::move(clock))),
      FPRPagePort(AddPage(*this, u"PRPagePort", {24, 224, 592, 841})),
      FPRLPort(AddPanel(FPRPagePort, u"PRLPort", {28, 28, 536, 785})),
      FPRJpegPort(AddJpegItem(FPRLPort, u"PRJpegPort")),
      FPRPageLand(AddPage(*this, u"PRPageLand", {260, 8, 841, 592})),
      FPRLLand(AddPanel(FPRPageLand, u"PRLLand", {28, 28, 785, 536})),
      FPRJpegLand(AddJpegItem(FPRLLand, u"PRJpegLand"))
{
    SetName(u"F_PDF");
    FPReport1->SetFileName("default.pdf");
    // Replaces the clock's moment, so every document carries the designed date unless it is set
    // again.
    FPReport1->SetCreationDate(kDesignedCreationDate);
    FPReport1->SetUseOutlines(false);
    FPReport1->SetViewerPreference({});
}

TF_PDF::~TF_PDF() = default;

} // namespace kel::pdf
