#include "viewer_opener.h"

#include <QDialog>

#include <memory>

void openImageViewer(const QString& folder, QWidget* owner, const std::function<void(bool open)>& onOpenChanged)
{
    auto viewer = std::make_unique<QDialog>(owner);
    viewer->setWindowTitle(QStringLiteral("Kel Pictavo2  ImageViewer"));
    viewer->setProperty("ImgPath", folder);
    if (onOpenChanged)
        onOpenChanged(true);
    viewer->exec();
    viewer.reset();
    if (onOpenChanged)
        onOpenChanged(false);
}
