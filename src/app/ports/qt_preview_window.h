#pragma once
// The capture request's preview on the window F_Pre.

#include "capture/ports.h"

#include <functional>
#include <utility>

namespace kel::app {

class TF_Pre;

class QtPreviewWindow final : public PreviewWindow {
public:
    // `wait` makes the waits of bringing the window to the front; by default the event loop runs
    // for that long.
    explicit QtPreviewWindow(TF_Pre& window, std::function<void(int milliseconds)> wait = {})
        : window_(window),
          wait_(std::move(wait))
    {}

    void setPicture(const CaptureBitmap& picture) override;
    void setSavePath(const std::string& path) override;
    void showOnTop() override;
    void hide() override;

private:
    TF_Pre& window_;
    std::function<void(int milliseconds)> wait_;
};

} // namespace kel::app
