#pragma once
// The options of the program, named after their keys in the INI file: the seven first kept, and
// the region key's choice beside them.

namespace kel {

// Where a capture goes; the integer is what the settings file stores. Any stored value but
// SaveToFile prints.
enum class CaptureOutput : int { Print = 0, SaveToFile = 1 };

// The kind of file a saved capture becomes; the integer is what the settings file stores. None
// (nothing chosen) or any other stored value saves nothing.
enum class FileKind : int { None = -1, Jpeg = 0, Bmp = 1, Pdf = 2 };

struct CaptureSettings {
    int sall = 0;          // index of the whole-desktop hot key in the choice table
    int sw = 0;            // index of the active-window hot key in the choice table
    bool sreverse = false; // capture with inverted colours
    bool sclip = false;    // true: leave the clipboard alone
    bool shalf = false;    // print at half size
    CaptureOutput printfile = CaptureOutput::Print;
    FileKind filekind = FileKind::Jpeg;
    int sregion = 0; // index of the region hot key in the choice table
    friend bool operator==(const CaptureSettings&, const CaptureSettings&) = default;
};

} // namespace kel
