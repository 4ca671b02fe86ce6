#pragma once
// Opening files and folders in the desktop's programs, never through a shell command line.

#include <QString>

namespace kel::app {

// Opens a file or folder with the desktop's program for it: through xdg-open where it is
// installed, else through `gio open`. Throws std::runtime_error when neither can be used or the
// desktop found no program for it.
void openLocation(const QString& path);

// Shows the file selected in the file manager (org.freedesktop.FileManager1 where one offers
// it), else opens the folder that holds it.
void showInFolder(const QString& file);

// The save folder in the file manager, as openLocation does.
void openSaveFolder(const std::string& folder);

} // namespace kel::app
