#pragma once
// The program's page template: a portrait page of 592 × 841 and a landscape page of 841 × 592
// points, each with a layout panel 28 points in from every edge holding one JPEG image item at its
// top-left corner, and the report that prints them.

#include "objects/pdf_date.h"
#include "report/pr_control.h"

#include <memory>
#include <string_view>

namespace kel::pdf {

class TPReport;
class TPRJpegImage;
class TPRLayoutPanel;
class TPRPage;

class TF_PDF final : public TPRControl {
public:
    // The clock gives the dates of the written documents.
    explicit TF_PDF(TPdfClock clock = SystemClock());
    ~TF_PDF() override;

    [[nodiscard]] std::string_view ClassName() const override { return "TF_PDF"; }

    [[nodiscard]] TPRPage& PRPagePort() const { return FPRPagePort; }
    [[nodiscard]] TPRLayoutPanel& PRLPort() const { return FPRLPort; }
    [[nodiscard]] TPRJpegImage& PRJpegPort() const { return FPRJpegPort; }
    [[nodiscard]] TPRPage& PRPageLand() const { return FPRPageLand; }
    [[nodiscard]] TPRLayoutPanel& PRLLand() const { return FPRLLand; }
    [[nodiscard]] TPRJpegImage& PRJpegLand() const { return FPRJpegLand; }
    [[nodiscard]] TPReport& PReport1() const { return *FPReport1; }

private:
    std::unique_ptr<TPReport> FPReport1;
    // The pieces belong to the control tree (the form owns its pages, each page its panel, each
    // panel its item); these are views into it.
    TPRPage& FPRPagePort;
    TPRLayoutPanel& FPRLPort;
    TPRJpegImage& FPRJpegPort;
    TPRPage& FPRPageLand;
    TPRLayoutPanel& FPRLLand;
    TPRJpegImage& FPRJpegLand;
};

} // namespace kel::pdf
