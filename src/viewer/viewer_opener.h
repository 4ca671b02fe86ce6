#pragma once

#include <QString>

#include <functional>

class QWidget;

// Opens the image viewer on `folder` and runs it modally (the caller's hot keys and tray keep working:
// they arrive through the event loop that the dialog runs). `onOpenChanged(true)` is called once the
// viewer exists, `onOpenChanged(false)` once it has been destroyed after closing; the caller keeps
// its "open viewer" controls disabled exactly in between. Returns after the viewer is gone.
void openImageViewer(const QString& folder, QWidget* owner, const std::function<void(bool open)>& onOpenChanged);
