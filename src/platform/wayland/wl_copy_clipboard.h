#pragma once
// The clipboard of a Wayland session through wl-copy: compositors hand the selection only to a
// client that has had input, which a program woken by a desktop binding has not; wl-copy sets
// it through the data-control protocol where the compositor offers it (sway, KWin).

#include "capture/ports.h"

#include <QString>

#include <memory>

class QProcess;

namespace kel::wayland {

class WlCopyClipboard final : public Clipboard {
public:
    // `program`: the wl-copy to run (full path).
    explicit WlCopyClipboard(QString program);
    // Waits (a few seconds at most) until the last picture has reached wl-copy.
    ~WlCopyClipboard() override;
    WlCopyClipboard(const WlCopyClipboard&) = delete;
    WlCopyClipboard& operator=(const WlCopyClipboard&) = delete;

    // Encodes the picture as PNG and starts wl-copy with it; the event loop writes it while the
    // capture goes on, and wl-copy keeps serving it afterwards. A wl-copy that fails leaves the
    // clipboard as it was (the capture goes on).
    void setImage(const CaptureBitmap& picture) override;
    // Blocks until the last wl-copy has taken its picture (or the limit has passed).
    void finish();

    // wl-copy on the PATH; empty when it is not installed.
    static QString find();

private:
    QString program_;
    std::unique_ptr<QProcess> wlCopy_; // the last one started
};

} // namespace kel::wayland
