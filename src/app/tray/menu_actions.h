#pragma once
// The commands of the tray menu PopupMenu1, built once and shared with the settings window's buttons.

#include <QObject>

class QAction;

namespace kel::app {

class MenuActions final : public QObject {
    Q_OBJECT
public:
    explicit MenuActions(QObject* parent = nullptr);

    QAction* MN_Set;     // show the settings window
    QAction* MN_Open;    // open the save folder
    QAction* MN_Preview; // open the image viewer on the save folder
    QAction* MN_Exit;    // end the program
};

} // namespace kel::app
