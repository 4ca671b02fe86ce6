#pragma once
// Opens the save folder in the desktop's file manager.

#include <string>

namespace kel::app {

// Hands the folder to the desktop as a file URL (never through a shell command line). Whether
// a file manager opened it is not examined.
void openSaveFolder(const std::string& folder);

} // namespace kel::app
