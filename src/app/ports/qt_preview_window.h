#pragma once
// The capture request's preview on the window F_Pre.

#include "capture/ports.h"

namespace kel::app {

class TF_Pre;

class QtPreviewWindow final : public PreviewWindow {
public:
    explicit QtPreviewWindow(TF_Pre& window) : window_(window) {}

    void setPicture(const CaptureBitmap& picture) override;
    void setSavePath(const std::string& path) override;
    void showOnTop() override;
    void hide() override;

private:
    TF_Pre& window_;
};

} // namespace kel::app
