#pragma once
// A file path shortened to a width so that the part the user looks for, the file name, stays.

#include <QString>

class QFontMetrics;

namespace kel::app {

// The path as it is when it fits `width` pixels; otherwise its folder part elided in the middle
// ("/home/u/Doc…tavo Files/20261215-142301.jpg"), the file name whole. Only a file name that alone
// is wider than `width` is itself elided in the middle.
QString elidedPath(const QString& path, const QFontMetrics& metrics, int width);

} // namespace kel::app
