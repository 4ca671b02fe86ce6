#pragma once
// The clipboard of a Wayland compositor without a data-control interface (GNOME's mutter): it
// takes a new selection only from the client that holds keyboard focus, and no helper program
// can get that focus for us. The picture waits for one of the program's own windows to be
// focused (the preview, shown and activated right after the clipboard step) and is set through
// Qt's clipboard then; Qt keeps serving it after the window hides, until another program takes
// the clipboard.

#include "capture/ports.h"

#include <QImage>
#include <QObject>

#include <chrono>
#include <optional>

class QWindow;

namespace kel::wayland {

class FocusClipboard final : public QObject, public Clipboard {
    Q_OBJECT
public:
    // A picture that finds no focused window of ours within this time is dropped: setting it
    // later (when the user opens the settings, say) would replace what was copied since.
    static constexpr std::chrono::milliseconds WaitLimit{10000};

    // Needs the QGuiApplication.
    FocusClipboard();

    // Sets the picture at once while a window of ours has focus, else keeps a copy until one
    // gets it. A newer picture replaces one still waiting.
    void setImage(const CaptureBitmap& picture) override;

private:
    void focusChanged(QWindow* focused);

    struct Waiting {
        QImage picture;
        std::chrono::steady_clock::time_point until;
    };
    std::optional<Waiting> waiting_;
};

} // namespace kel::wayland
