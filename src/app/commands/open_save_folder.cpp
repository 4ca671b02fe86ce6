/*
 * Hands the save folder to the desktop as a local file URL.
 */
#include "commands/open_save_folder.h"

#include <QDesktopServices>
#include <QUrl>

namespace kel::app {

void openSaveFolder(const std::string& folder)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(folder)));
}

} // namespace kel::app
