#include "windows/tf_pre.h"

#include "windows/elided_path.h"
#include "windows/preview_geometry.h"
#include "windows/screen_placement.h"
#include "windows/window_font.h"

#include <QLabel>
#include <QPixmap>

namespace kel::app {

TF_Pre::TF_Pre(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      Label1(new QLabel(QStringLiteral("印刷 又は 画像ファイル保存プレビュー"), this)),
      Image1(new QLabel(this)),
      L_SaveFilePath(new QLabel(this))
{
    setObjectName(QStringLiteral("F_Pre"));
    setWindowTitle(QStringLiteral("Kel Pictavo2"));
    setFixedSize(ClientWidth, ClientHeight);
    setFont(windowFont(12));
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);

    Label1->setObjectName(QStringLiteral("Label1"));
    QFont bold = windowFont(21);
    bold.setBold(true);
    Label1->setFont(bold);
    Label1->setGeometry(8, 8, 359, 21);

    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(QRect(QPoint(8, 35), ImageBox));
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // The path lies over the picture box, as on the original form; it stays readable above it.
    L_SaveFilePath->setObjectName(QStringLiteral("L_SaveFilePath"));
    L_SaveFilePath->setFont(windowFont(12));
    L_SaveFilePath->setGeometry(24, 368, PathWidth, L_SaveFilePath->fontMetrics().height());
    L_SaveFilePath->raise();
}

namespace {

// Smooth scaling reads every source pixel at full cost; a large capture is first thinned out to
// twice the shown size, which looks the same in the preview at a fraction of the time.
QImage shrink(const QImage& picture, QSize shown)
{
    if (picture.width() > 2 * shown.width() && picture.height() > 2 * shown.height())
        return picture.scaled(2 * shown, Qt::IgnoreAspectRatio, Qt::FastTransformation)
            .scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return picture.scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace

void TF_Pre::setPicture(const QImage& picture)
{
    const QSize shown = previewPictureSize(picture.size(), ImageBox);
    QImage own = shown == picture.size() ? picture.copy() : shrink(picture, shown);
    Image1->setPixmap(QPixmap::fromImage(std::move(own)));
}

void TF_Pre::setSaveFilePath(const QString& path)
{
    // A long folder would push the file name past the window's edge: the folder gives way.
    L_SaveFilePath->setText(elidedPath(path, L_SaveFilePath->fontMetrics(), L_SaveFilePath->contentsRect().width()));
    L_SaveFilePath->setToolTip(path);
}

void TF_Pre::centreOnScreen() { centreOnScreenUnderPointer(*this); }

} // namespace kel::app
