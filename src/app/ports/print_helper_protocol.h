#pragma once
// Between the program and its print helper, a process of its own that does all the talking to
// the printing system, so that a scheduler that stalls can stall nothing but the helper. The
// program sends one call at a time over the helper's standard input; the helper answers each on
// its standard output. Each message is a quint32 length (big-endian) and that many bytes of
// QDataStream:
//
//   call:   quint8 PrintCall, then its arguments
//   answer: bool ok, QString failure message (empty when ok), QList<double> values

#include <QtGlobal>

namespace kel::app {

enum class PrintCall : quint8 {
    Choose = 1,  // (only after the set-up dialog chose) QString printer name, qint32 copies, qint32 duplex,
                 // qint32 colour mode, QStringList CUPS options: the printer set-up dialog's choice
    Orientation, // qint32 0 portrait, 1 landscape
    PaperA4,     //
    Metrics,     // answer: dpiX, dpiY, paper width, paper height, offset X, offset Y
    Title,       // QString
    BeginDoc,    //
    Printing,    // answer: 1 or 0
    DrawImage,   // qint32 x, y, width, height of the destination; qint32 picture width, height;
                 // QByteArray of the picture's rows (blue, green, red, stride padded to 4)
    EndDoc,      //
    Abort,       //
    Printers,    // answer: the number of printers (only asks the printing system, as a check that it answers)
};

// The helper's file name, beside the resident program.
inline constexpr char PrintHelperName[] = "kelpictavo-print";

// The longest message either side accepts: a picture of 16384 × 16384 pixels and a little more.
inline constexpr quint32 MaxPrintMessageBytes = 16384u * 16384u * 3u + 65536u;
// The QDataStream version both sides use.
inline constexpr int PrintStreamVersion = 21; // QDataStream::Qt_6_0

} // namespace kel::app
