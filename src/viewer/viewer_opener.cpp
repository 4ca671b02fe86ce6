#include "viewer_opener.h"

#include "image_viewer.h"
#include "memory_release.h"

#include <memory>

void openImageViewer(const QString& folder, QWidget* owner, const std::function<void(bool open)>& onOpenChanged)
{
    kel::viewer::mapLargeBlocksApart();
    auto viewer = std::make_unique<kel::viewer::TF_ImageViewer>(owner);
    viewer->ImgPath = folder;
    // Modal to its owner only: the tray icon and the hot keys, handled by the same event loop, stay usable.
    viewer->setWindowModality(Qt::WindowModal);
    if (onOpenChanged)
        onOpenChanged(true);
    viewer->exec();
    viewer.reset();
    // The thumbnails and the shown picture are gone; what their decoding used goes back to the system.
    kel::viewer::releaseFreedMemory();
    if (onOpenChanged)
        onOpenChanged(false);
}
