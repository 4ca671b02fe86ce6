#include "region/region_picker.h"

#include "region/selection_window.h"
#include "region/shaded_picture.h"

#include <QCoreApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace kel::app {

void Selection::reset() noexcept
{
    anchor_ = pointer_ = {};
    dragging_ = finished_ = false;
    result_.reset();
}

void Selection::press(PicturePoint at)
{
    anchor_ = pointer_ = at;
    dragging_ = true;
    emit changed();
}

void Selection::move(PicturePoint at)
{
    if (!dragging_ || finished_)
        return;
    pointer_ = at;
    emit changed();
}

void Selection::take()
{
    if (finished_)
        return;
    const ScreenRect chosen = rect();
    finished_ = true;
    if (!chosen.empty())
        result_ = chosen;
    emit done();
}

void Selection::cancel()
{
    if (finished_)
        return;
    finished_ = true;
    emit done();
}

QtRegionPicker::QtRegionPicker(std::function<void()> onShown) : onShown_(std::move(onShown)) {}

QtRegionPicker::~QtRegionPicker() = default;

namespace {

constexpr qint64 ExposeLimitMs = 2000;

int scaled(int logical, qreal scale) { return static_cast<int>(std::lround(logical * scale)); }

QRect desktopOf(const QList<QScreen*>& screens)
{
    QRect desktop;
    for (const QScreen* screen : screens)
        desktop |= screen->geometry();
    return desktop;
}

} // namespace

void QtRegionPicker::prepare()
{
    if (choosing_)
        return; // the windows and the picture are in use (a request came before the start's end)
    const QList<QScreen*> screens = QGuiApplication::screens();
    const QRect desktop = desktopOf(screens);
    if (screens.isEmpty() || desktop.isEmpty())
        return;
    // The size the frozen picture will have: the whole desktop at the largest scale.
    qreal scale = 1;
    for (const QScreen* screen : screens)
        scale = std::max(scale, screen->devicePixelRatio());
    const QSize pictureSize(scaled(desktop.width(), scale), scaled(desktop.height(), scale));
    waitPrepared(); // one thread at a time writes the shaded picture
    warmUp_ = std::jthread([this, pictureSize] { reserveShaded(pictureSize, shaded_); });
    keepWindowsFor(screens);
    for (auto& window : windows_)
        window->prepare();
}

void QtRegionPicker::keepWindowsFor(const QList<QScreen*>& screens)
{
    std::vector<QRect> places;
    for (const QScreen* screen : screens)
        places.push_back(screen->geometry());
    if (places == windowPlaces_ && windows_.size() == places.size())
        return;
    windows_.clear();
    windowPlaces_ = std::move(places);
    for (QScreen* screen : screens) {
        auto window = std::make_unique<SelectionWindow>(selection_);
        window->setScreen(screen);
        window->setGeometry(screen->geometry());
        windows_.push_back(std::move(window));
    }
}

std::optional<ScreenRect> QtRegionPicker::pick(const CaptureBitmap& frozen)
{
    waitPrepared(); // the shaded picture's memory may still be on its way
    choosing_ = true;
    const auto chosen = qScopeGuard([this] { choosing_ = false; });
    const QList<QScreen*> screens = QGuiApplication::screens();
    const QRect desktop = desktopOf(screens);
    if (screens.isEmpty() || desktop.isEmpty())
        return std::nullopt;
    // The capture's rows are shown as they are, without a copy, inside the rectangle; around it,
    // the shaded copy made once now.
    const QImage picture(frozen.bytes().data(), frozen.width(), frozen.height(),
                         static_cast<qsizetype>(frozen.stride()), QImage::Format_BGR888);
    shadePicture(frozen, shaded_);
    // The picture covers every monitor: on Wayland it is drawn at the largest scale, on X11 it
    // is the root window, one pixel per logical pixel.
    const qreal scale = static_cast<qreal>(frozen.width()) / desktop.width();
    const bool wayland = QGuiApplication::platformName().startsWith(QLatin1String("wayland"));

    selection_.reset();
    keepWindowsFor(screens);
    SelectionWindow* underPointer = nullptr;
    for (std::size_t i = 0; i < windows_.size(); ++i) {
        SelectionWindow& window = *windows_[i];
        const QRect place = windowPlaces_[i];
        const QRect part(scaled(place.x() - desktop.x(), scale), scaled(place.y() - desktop.y(), scale),
                         scaled(place.width(), scale), scaled(place.height(), scale));
        window.showPicture(picture, shaded_, part, scale);
        // A Wayland client cannot place a window: full screen on its monitor is the way there.
        if (wayland)
            window.showFullScreen();
        else
            window.show();
        if (underPointer == nullptr && place.contains(QCursor::pos()))
            underPointer = &window;
    }
    if (underPointer == nullptr)
        underPointer = windows_.front().get();
    // A keyboard grab needs a window on screen: wait (bounded) until it is.
    QElapsedTimer waited;
    waited.start();
    while (!underPointer->windowHandle()->isExposed() && waited.elapsed() < ExposeLimitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    underPointer->raise();
    underPointer->activateWindow();
    underPointer->setFocus();
    // Esc and Enter reach the selection whatever window had the focus (X11: the windows bypass the
    // window manager, which would otherwise give them focus).
    underPointer->grabKeyboard();
    if (onShown_)
        onShown_();

    QEventLoop loop;
    QObject::connect(&selection_, &Selection::done, &loop, &QEventLoop::quit);
    // The program's quit ends this loop as well; the selection then counts as cancelled.
    if (!selection_.finished())
        loop.exec();
    underPointer->releaseKeyboard();
    for (auto& window : windows_)
        window->hide();
    return selection_.result();
}

} // namespace kel::app
