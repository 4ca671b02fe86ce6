#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace kel::viewer {

// The picture files the viewer shows, told apart by the file name's extension alone.
enum class PictureKind { Jpeg, Gif, Png, Bmp, Ico };

// Kind of `fileName` by the text from the last "." of its last path component on, compared
// ignoring ASCII case (".jpg", ".jpeg", ".gif", ".png", ".bmp", ".ico"); empty for any other name.
std::optional<PictureKind> pictureKindOf(const QString& fileName);

// `text` with the ASCII letters A to Z folded to lower case, and nothing else changed.
QString foldAscii(QStringView text);

// Name of the Qt image format that decodes `kind`.
QByteArray imageFormatOf(PictureKind kind);

} // namespace kel::viewer
