#pragma once
// F_Pre: the small window that shows the capture while it is printed or saved.

#include <QImage>
#include <QWidget>

class QLabel;

namespace kel::app {

class TF_Pre final : public QWidget {
    Q_OBJECT
public:
    static constexpr int ClientWidth = 413;
    static constexpr int ClientHeight = 440;
    static constexpr QSize ImageBox{400, 400};
    // L_SaveFilePath reaches from its place to the picture box's right edge.
    static constexpr int PathWidth = 8 + 400 - 24;

    explicit TF_Pre(QWidget* parent = nullptr);

    // Shows the picture in Image1 (scaled down when it does not fit); keeps its own copy.
    void setPicture(const QImage& picture);
    // The path in L_SaveFilePath, elided to its width so that the file name always shows; the
    // whole path is its tool tip.
    void setSaveFilePath(const QString& path);
    // Places the window in the middle of the screen under the pointer, where the user works.
    void centreOnScreen();

    QLabel* label1() const { return Label1; }
    QLabel* image1() const { return Image1; }
    QLabel* saveFilePath() const { return L_SaveFilePath; }

private:
    QLabel* Label1;
    QLabel* Image1;
    QLabel* L_SaveFilePath;
};

} // namespace kel::app
