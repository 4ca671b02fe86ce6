#pragma once
// The clipboard of a Wayland session through wl-copy: compositors hand the selection only to a
// client that has had input, which a program woken by a desktop binding has not; wl-copy sets
// it through the data-control protocol where the compositor offers it (sway, KWin).

#include "capture/ports.h"

#include <QString>

namespace kel::wayland {

class WlCopyClipboard final : public Clipboard {
public:
    // `program`: the wl-copy to run (full path).
    explicit WlCopyClipboard(QString program);

    // Hands the picture to wl-copy as PNG; wl-copy keeps serving it after this returns. A
    // wl-copy that fails leaves the clipboard as it was (the capture goes on).
    void setImage(const CaptureBitmap& picture) override;

    // wl-copy on the PATH; empty when it is not installed.
    static QString find();

private:
    QString program_;
};

} // namespace kel::wayland
