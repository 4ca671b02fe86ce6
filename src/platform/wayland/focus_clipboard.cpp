#include "wayland/focus_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QWindow>

namespace kel::wayland {

namespace {

void offer(const QImage& picture)
{
    QClipboard& clipboard = *QGuiApplication::clipboard();
    // Mutter 43 drops a new selection when the source it replaces is destroyed after it, which
    // is what Qt does when it replaces its own: letting the old one go first keeps the new one.
    if (clipboard.ownsClipboard())
        clipboard.clear(QClipboard::Clipboard);
    clipboard.setImage(picture, QClipboard::Clipboard);
}

} // namespace

FocusClipboard::FocusClipboard()
{
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &FocusClipboard::focusChanged);
}

void FocusClipboard::setImage(const CaptureBitmap& picture)
{
    if (picture.empty())
        return;
    // The clipboard's own copy, so that the capture may be released afterwards: a plain one in the
    // capture's own layout, as on X11. Qt converts only what a program pasting it asks for.
    QImage copy = QImage(picture.bytes().data(), picture.width(), picture.height(),
                         static_cast<qsizetype>(picture.stride()), QImage::Format_BGR888)
                      .copy();
    waiting_.reset();
    if (QGuiApplication::focusWindow() != nullptr)
        offer(copy);
    else
        waiting_ = Waiting{std::move(copy), std::chrono::steady_clock::now() + WaitLimit};
}

void FocusClipboard::focusChanged(QWindow* focused)
{
    if (focused == nullptr || !waiting_)
        return;
    const Waiting picture = std::move(*waiting_);
    waiting_.reset();
    if (std::chrono::steady_clock::now() < picture.until)
        offer(picture.picture);
}

} // namespace kel::wayland
