#pragma once
// The seven options of the program, named after their keys in the INI file.

namespace kel {

struct CaptureSettings {
    int sall = 0;          // index of the whole-desktop hot key in the choice table
    int sw = 0;            // index of the active-window hot key in the choice table
    bool sreverse = false; // capture with inverted colours
    bool sclip = false;    // true: leave the clipboard alone
    bool shalf = false;    // print at half size
    int printfile = 0;     // 1: save to a file; any other value prints
    int filekind = 0;      // 0 ".jpg", 1 ".bmp", 2 ".pdf"; -1 when nothing is chosen
    friend bool operator==(const CaptureSettings&, const CaptureSettings&) = default;
};

} // namespace kel
