#pragma once

#include <QDialog>
#include <QImage>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <vector>

class QKeyEvent;
class QLabel;
class QPushButton;
class QScrollArea;
class QStatusBar;
class QWidget;

namespace kel::viewer {

class BusyPointer;
class DecodeThreads;
class TDDImage;
class TImage;
class ThumbnailScan;
struct LoadedThumbnail;

// The image viewer: the pictures of one folder as thumbnails in two columns on the left, the picture
// last clicked at full size on the right. A rectangle dragged over that picture goes to the
// clipboard; a thumbnail dragged out of the window hands over its file.
class TF_ImageViewer : public QDialog {
    Q_OBJECT

public:
    explicit TF_ImageViewer(QWidget* owner = nullptr);
    ~TF_ImageViewer() override;

    // The folder shown; set before the window is shown.
    QString ImgPath;

    // Fills the thumbnail list from ImgPath; while a fill runs, asks it to stop instead.
    void ShowPrev();
    // Shows the picture of a thumbnail's file in the pane, when that file still exists. The file is
    // decoded on another thread under the busy pointer; the pane changes (or the failure is
    // reported) once it is done, and pictureShown() follows. A later click supersedes an earlier one
    // still decoding, and cancels its decode. A picture that arrives during a selection waits until
    // the selection ends. Closing the window cancels the decode.
    void ImgClick(TDDImage* sender);
    // Shows one picture file in the pane at once; throws kel::viewer::PictureError when it cannot be
    // decoded (the pane then keeps what it showed).
    void MyShowPicture(const QString& filename);
    // A clicked picture is being decoded.
    bool pictureLoading() const noexcept { return !FLoadingPath.isEmpty(); }

    // State of the thumbnail fill; the values are those the fill has always been known by.
    enum class FillState : int { Idle = 0, Filling = 1, StopRequested = 2 };
    FillState searching() const noexcept { return FSearching; }
    // Thumbnails placed by the running fill (0 when none runs).
    int ImgCounter() const noexcept { return FImgCounter; }
    // The thumbnails in the list, in slot order.
    const std::vector<std::unique_ptr<TDDImage>>& thumbnails() const noexcept { return FThumbnails; }
    // Threads that decode thumbnails (0: one per processor).
    void setDecodeThreads(int threads) { FDecodeThreads = threads; }
    // How a picture that fails to show is reported (by default a message box).
    void setErrorReport(std::function<void(const QString& message)> report) { FErrorReport = std::move(report); }

    // Before the window first appears, it is made to fit the screen's available area with its
    // frame, so the status bar stays on the screen at any scale factor.
    void setVisible(bool visible) override;

signals:
    // A fill has ended, completed or stopped.
    void fillFinished();
    // The picture of a click is in the pane, or its failure has been reported.
    void pictureShown();

protected:
    void done(int result) override;
    // Esc does not close the window (it has no Cancel button); during a selection it drops the band.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildLayout();
    void fitIntoScreen();
    void B_RePreviewClick();
    void Timer_OnCreateTimer();
    void Timer_StatusClearTimer();
    void FormClose();
    void ClearThumbnails();
    void startScan(const QString& folder);
    void requestStop();
    void noticeStop();
    void endScan();
    void placeThumbnail(const LoadedThumbnail& thumbnail);
    void ImageMainMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint at);
    void ImageMainMouseMove(Qt::KeyboardModifiers shift, QPoint at);
    void ImageMainMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint at);
    void drawBand();
    void cancelBand();
    bool wantsShowing(const QString& filename) const;
    void showInPane(const QString& filename, QImage bitmap);
    void showInBackground(const QString& filename);
    void decodeFinished(std::uint64_t request, const QString& filename, QImage bitmap, const QString& failure);
    void dropPaneDecode();
    // Takes the decode that the pane's thread has handed over (called by name from that thread).
    Q_INVOKABLE void takePaneDecode();
    void runAfterSelection();

    QWidget* TPanel1 = nullptr;
    QPushButton* B_RePreview = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QWidget* Panel2 = nullptr;
    QScrollArea* SB_Imgs = nullptr;
    QWidget* SB_ImgsContent = nullptr;
    QScrollArea* dap = nullptr;
    TImage* ImageMain = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QTimer Timer_OnCreate;
    QTimer Timer_StatusClear;

    FillState FSearching = FillState::Idle;
    int FImgCounter = 0;
    QPoint mp1;
    QPoint mp2;
    bool isMouseDrag = false;
    QString FShownPath;             // the pane's current path
    QString FLoadingPath;           // the file a click is decoding; empty when none
    std::uint64_t FShowRequest = 0; // numbers the clicks, so only the latest one's picture is shown
    std::unique_ptr<BusyPointer> FShowBusy;
    std::stop_source FShowCancel;               // cancels the click's decode
    std::unique_ptr<DecodeThreads> FShowThread; // decodes the clicked pictures
    struct PaneDecode {
        std::uint64_t request = 0;
        QString filename;
        QImage bitmap;
        QString failure;
    };
    std::mutex FPaneDecodeMutex;
    std::optional<PaneDecode> FPaneDecode;              // from FShowThread, under FPaneDecodeMutex
    std::function<void()> FAfterSelection;              // a decoded picture held back while a selection runs
    std::vector<std::unique_ptr<TDDImage>> FThumbnails; // in slot order; shown inside SB_Imgs

    int FDecodeThreads = 0;
    QPointer<ThumbnailScan> FScan;
    std::unique_ptr<BusyPointer> FBusy;
    std::function<void(const QString&)> FErrorReport;
};

} // namespace kel::viewer
