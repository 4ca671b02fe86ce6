#pragma once
// IniFolder and SaveFolder: where the settings file lives and where captures are saved.

#include <string>

namespace kel::app {

struct AppFolders {
    std::string IniFolder;  // the user's configuration folder, with a trailing '/'
    std::string SaveFolder; // the documents folder + "Kel Pictavo Files/"

    // Asks the desktop for both folders (honouring XDG_CONFIG_HOME and user-dirs.dirs) and creates
    // SaveFolder with its parents; a failure to create it shows only when a capture is saved.
    static AppFolders locate();
};

} // namespace kel::app
