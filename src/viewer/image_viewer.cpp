/*
 * Builds the viewer window and runs the thumbnail fill through FSearching, which moves from Idle
 * to Filling to StopRequested and back. startScan hands the folder to a ThumbnailScan. Its loaded
 * signal places one TDDImage per picture, and its finished signal, or a queued noticeStop, ends
 * the fill in endScan. A 100 ms timer that stops on its first tick starts the first fill after
 * construction. Closing the window and destroying it both stop a running fill and drop the pane's
 * pending decode.
 */
#include "image_viewer.h"

#include "busy_pointer.h"
#include "decode_threads.h"
#include "drag_panel_image.h"
#include "memory_release.h"
#include "picture_file.h"
#include "thumbnail_geometry.h"
#include "thumbnail_scan.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QMovie>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <QStyle>
#include <QVBoxLayout>

namespace kel::viewer {

namespace {

const char* const ApplicationTitle = "Kel Pictavo2";

} // namespace

// CustomizeWindowHint turns off the default title bar buttons, so the window gets only the system
// menu, maximize and close, and no minimize.
TF_ImageViewer::TF_ImageViewer(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint),
      Timer_OnCreate(this),
      Timer_StatusClear(this),
      FShowThread(std::make_unique<DecodeThreads>(1))
{
    setObjectName(QStringLiteral("F_ImageViewer"));
    buildLayout();

    // FormCreate
    FSearching = FillState::Idle;
    FImgCounter = 0;
    isMouseDrag = false;
    // By default a failure is shown in a critical message box under the application title;
    // setErrorReport replaces this.
    FErrorReport = [this](const QString& message) {
        QMessageBox::critical(this, QString::fromLatin1(ApplicationTitle), message);
    };

    Timer_OnCreate.setObjectName(QStringLiteral("Timer_OnCreate"));
    Timer_OnCreate.setInterval(100);
    connect(&Timer_OnCreate, &QTimer::timeout, this, &TF_ImageViewer::Timer_OnCreateTimer);
    // The first fill waits for this tick, so it starts only after the constructor has returned and
    // the caller has had the chance to set ImgPath.
    Timer_OnCreate.start();

    Timer_StatusClear.setObjectName(QStringLiteral("Timer_StatusClear"));
    Timer_StatusClear.setInterval(2000);
    // A precise timer keeps the status message up for close to the full two seconds.
    Timer_StatusClear.setTimerType(Qt::PreciseTimer);
    connect(&Timer_StatusClear, &QTimer::timeout, this, &TF_ImageViewer::Timer_StatusClearTimer);
}

TF_ImageViewer::~TF_ImageViewer()
{
    // FormDestroy: a fill still running ends here, without telling anyone about a window going away.
    blockSignals(true);
    FormClose();
    dropPaneDecode();
    FShowThread.reset(); // the cancelled decode lets go at once
    // A decode finished after the drop can still be parked here, and its queued takePaneDecode
    // will never run once the window is gone.
    if (FPaneDecode) {
        FPaneDecode.reset(); // decoded while the window closed: its memory goes back
        releaseFreedMemory();
    }
}

// Fixed pixel sizes: a 57-pixel top panel with the refresh button and two hints, a 270-pixel
// thumbnail column beside the stretching picture pane, and a 19-pixel status bar.
void TF_ImageViewer::buildLayout()
{
    setWindowTitle(QStringLiteral("Kel Pictavo2  ImageViewer"));
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    setFont(font);
    setSizeGripEnabled(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    TPanel1 = new QWidget(this);
    TPanel1->setObjectName(QStringLiteral("TPanel1"));
    TPanel1->setFixedHeight(57);
    B_RePreview = new QPushButton(QStringLiteral("プレビューの更新"), TPanel1);
    B_RePreview->setObjectName(QStringLiteral("B_RePreview"));
    B_RePreview->setGeometry(0, 0, 153, 33);
    B_RePreview->setAutoDefault(false);
    connect(B_RePreview, &QPushButton::clicked, this, &TF_ImageViewer::B_RePreviewClick);
    Label1 = new QLabel(QStringLiteral("プレビュー画像をクリックすると右ペインに表示されます"), TPanel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->move(7, 38);
    Label1->adjustSize();
    Label2 = new QLabel(
        QStringLiteral("表示画像をドラッグして範囲を選択すると、選択範囲がクリップボードに保存されます"), TPanel1);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->move(319, 38);
    Label2->adjustSize();
    layout->addWidget(TPanel1);

    Panel2 = new QWidget(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    auto* panes = new QHBoxLayout(Panel2);
    panes->setContentsMargins(0, 0, 0, 0);
    panes->setSpacing(0);

    SB_Imgs = new QScrollArea(Panel2);
    SB_Imgs->setObjectName(QStringLiteral("SB_Imgs"));
    SB_Imgs->setFixedWidth(270);
    // The content follows the scroll area's size, but the minimum size grown in placeThumbnail
    // makes the scroll bars appear.
    SB_Imgs->setWidgetResizable(true);
    SB_ImgsContent = new QWidget;
    SB_ImgsContent->setObjectName(QStringLiteral("SB_ImgsContent"));
    SB_Imgs->setWidget(SB_ImgsContent);
    panes->addWidget(SB_Imgs);

    dap = new QScrollArea(Panel2);
    dap->setObjectName(QStringLiteral("dap"));
    // ImageMain keeps the size showInPane gives it, so a large picture scrolls instead of
    // shrinking.
    dap->setWidgetResizable(false);
    dap->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ImageMain = new TImage;
    ImageMain->setObjectName(QStringLiteral("ImageMain"));
    ImageMain->resize(105, 105);
    dap->setWidget(ImageMain);
    connect(ImageMain, &TImage::mouseDown, this, &TF_ImageViewer::ImageMainMouseDown);
    connect(ImageMain, &TImage::mouseMove, this, &TF_ImageViewer::ImageMainMouseMove);
    connect(ImageMain, &TImage::mouseUp, this, &TF_ImageViewer::ImageMainMouseUp);
    panes->addWidget(dap, 1);
    layout->addWidget(Panel2, 1);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setFixedHeight(19);
    StatusBar1->setSizeGripEnabled(true);
    layout->addWidget(StatusBar1);

    resize(784, 627);
}

void TF_ImageViewer::setVisible(bool visible)
{
    // This runs only on the change from hidden to shown, so showing an already visible window does
    // not resize it.
    if (visible && !isVisible())
        fitIntoScreen();
    QDialog::setVisible(visible);
}

void TF_ImageViewer::fitIntoScreen()
{
    const QScreen* where = screen();
    if (!where)
        return;
    // The frame is known once the window has been shown; before that, allow for a title bar and borders.
    const int titleBar = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
    QMargins frame(4, titleBar + 4, 4, 4);
    // Until the window manager reports a frame, frameGeometry equals geometry, so the real borders
    // are measured only after that.
    if (testAttribute(Qt::WA_WState_Created) && frameGeometry() != geometry()) {
        const QRect outer = frameGeometry();
        const QRect inner = geometry();
        frame = QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                         outer.bottom() - inner.bottom());
    }
    const QRect available = where->availableGeometry().marginsRemoved(frame);
    // Example: with an available height of 600 and a 20-pixel title bar, the frame takes 24 + 4,
    // so a height of 627 becomes 572 and the width is unchanged; the size never goes below
    // minimumSizeHint.
    const QSize fitted = size().boundedTo(available.size()).expandedTo(minimumSizeHint());
    if (fitted != size())
        resize(fitted);
}

void TF_ImageViewer::B_RePreviewClick() { ShowPrev(); }

void TF_ImageViewer::Timer_OnCreateTimer()
{
    Timer_OnCreate.stop();
    ShowPrev();
}

// Accept, reject and closing the window all pass through done, so the fill is stopped and the
// click's decode is cancelled here.
void TF_ImageViewer::done(int result)
{
    FormClose();
    dropPaneDecode();
    QDialog::done(result);
}

void TF_ImageViewer::FormClose()
{
    // noticeStop is called directly rather than queued, so the fill ends before the window goes; a
    // fill in StopRequested already has a queued noticeStop.
    if (FSearching == FillState::Filling) {
        FSearching = FillState::StopRequested;
        noticeStop();
    }
}

// Acts as a toggle: a call during a fill only stops it, and a new fill needs the next call.
void TF_ImageViewer::ShowPrev()
{
    QString folder = ImgPath;
    // A path that is not a folder starts no scan; it only clears the list when idle.
    if (!QFileInfo(folder).isDir()) {
        if (FSearching == FillState::Idle)
            ClearThumbnails();
        else if (FSearching == FillState::Filling)
            requestStop();
        return;
    }
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    switch (FSearching) {
    case FillState::Filling: requestStop(); break;
    // A queued stop is left to finish, and nothing new starts until it has.
    case FillState::StopRequested: break;
    case FillState::Idle:
        FSearching = FillState::Filling;
        startScan(folder);
        break;
    }
}

void TF_ImageViewer::requestStop()
{
    FSearching = FillState::StopRequested;
    // The fill notices at its next step, which comes after the input that is waiting now.
    QMetaObject::invokeMethod(this, &TF_ImageViewer::noticeStop, Qt::QueuedConnection);
}

// If the scan has meanwhile finished on its own and a new fill has begun, FSearching is Filling,
// and that fill is left running.
void TF_ImageViewer::noticeStop()
{
    if (FSearching == FillState::StopRequested)
        endScan();
}

void TF_ImageViewer::startScan(const QString& folder)
{
    // The busy pointer lasts for the whole fill and is released in endScan.
    FBusy = std::make_unique<BusyPointer>();
    ClearThumbnails();
    // FScan is a QPointer, so it reads null once the scan object has been deleted.
    FScan = new ThumbnailScan(folder, FDecodeThreads, this, SB_ImgsContent->devicePixelRatioF());
    connect(FScan, &ThumbnailScan::loaded, this, &TF_ImageViewer::placeThumbnail);
    connect(FScan, &ThumbnailScan::finished, this, &TF_ImageViewer::endScan);
    FScan->start();
}

// Reached from the scan's finished signal, from noticeStop and from placeThumbnail. Only the first
// call stops the scan; later calls reset the state and emit fillFinished again.
void TF_ImageViewer::endScan()
{
    FImgCounter = 0;
    FSearching = FillState::Idle;
    if (FScan) {
        FScan->stop();
        // deleteLater, because endScan may be running inside one of the scan's own signals.
        FScan->deleteLater();
        FScan = nullptr;
    }
    FBusy.reset();
    emit fillFinished();
}

void TF_ImageViewer::placeThumbnail(const LoadedThumbnail& thumbnail)
{
    // A thumbnail that arrives after a stop was asked for ends the fill now, without waiting for
    // noticeStop.
    if (FSearching != FillState::Filling) {
        endScan();
        return;
    }
    const int n = FImgCounter;
    auto* image = FThumbnails.emplace_back(std::make_unique<TDDImage>(SB_ImgsContent)).get();
    image->setObjectName(QStringLiteral("thumbnail"));
    image->setGeometry(QRect(thumbnailSlotPosition(n), QSize(ThumbnailBox, ThumbnailBox)));
    image->setProportionalStretch(true);
    image->setPicture(thumbnail.picture);
    image->setFileName(thumbnail.path);
    image->setToolTip(thumbnail.path);
    connect(image, &TImage::click, this, [this, image] { ImgClick(image); });
    if (thumbnail.animated) {
        // An animated file is read again as a movie, scaled to the still picture's display size at
        // the content's pixel ratio, with no frame cache.
        auto movie = std::make_unique<QMovie>(thumbnail.path, QByteArrayLiteral("gif"));
        movie->setCacheMode(QMovie::CacheNone);
        movie->setScaledSize(
            thumbnailDisplaySize(thumbnail.picture.size(), thumbnailBoxPixels(SB_ImgsContent->devicePixelRatioF())));
        // The pointer is taken before ownership moves into the control, so the movie can still be
        // started afterwards.
        QMovie* playing = movie.get();
        image->setMovie(std::move(movie));
        playing->start();
    }
    image->show();
    ++FImgCounter;
    const QRect extent = image->geometry();
    // The content's minimum size grows to cover the new slot, which lets the scroll area reach it;
    // ClearThumbnails resets it to zero.
    SB_ImgsContent->setMinimumSize(
        SB_ImgsContent->minimumSize().expandedTo(QSize(extent.right() + 1, extent.bottom() + 1)));
}

void TF_ImageViewer::ClearThumbnails()
{
    while (!FThumbnails.empty())
        FThumbnails.pop_back(); // from the last to the first
    SB_ImgsContent->setMinimumSize(0, 0);
}

void TF_ImageViewer::ImgClick(TDDImage* sender)
{
    // The tool tip holds the file path set in placeThumbnail; a file deleted since the scan is
    // silently ignored.
    const QString path = sender->toolTip();
    if (!QFileInfo(path).isFile())
        return;
    showInBackground(path);
}

} // namespace kel::viewer
