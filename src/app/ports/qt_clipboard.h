#pragma once
// The capture request's clipboard on Qt's CLIPBOARD selection.

#include "capture/ports.h"

namespace kel::app {

class QtClipboard final : public Clipboard {
public:
    // Other programs receive the picture as image/png and the other image types Qt offers.
    void setImage(const CaptureBitmap& picture) override;
};

} // namespace kel::app
