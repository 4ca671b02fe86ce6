#pragma once
// The clipboard of a Wayland session through wl-copy: compositors hand the selection only to a
// client that has had input, which a program woken by a desktop binding has not; wl-copy sets
// it through the data-control protocol where the compositor offers it (sway, KWin).

#include "capture/ports.h"

#include <QString>

#include <thread>

namespace kel::wayland {

class WlCopyClipboard final : public Clipboard {
public:
    // `program`: the wl-copy to run (full path).
    explicit WlCopyClipboard(QString program);
    // Waits until the last picture has reached wl-copy (a few seconds at most).
    ~WlCopyClipboard() override;
    WlCopyClipboard(const WlCopyClipboard&) = delete;
    WlCopyClipboard& operator=(const WlCopyClipboard&) = delete;

    // Takes a copy of the picture and returns: a thread of its own encodes it as PNG and hands it
    // to wl-copy, which keeps serving it, while the capture goes on. A wl-copy that fails leaves
    // the clipboard as it was (reported on stderr).
    void setImage(const CaptureBitmap& picture) override;
    // Blocks until the last picture has reached wl-copy (or wl-copy has failed).
    void finish();

    // wl-copy on the PATH; empty when it is not installed.
    static QString find();

private:
    QString program_;
    std::thread handOver_; // the last picture on its way
};

} // namespace kel::wayland
