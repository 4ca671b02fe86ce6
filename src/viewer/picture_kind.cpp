/*
 * Maps a file name to a PictureKind by its extension, and a kind to the Qt image format name that
 * decodes it. pictureKindOf takes the last path component, cuts it from its last "." on, folds
 * only ASCII letters with foldAscii and compares the result with the five known extensions.
 */
#include "picture_kind.h"

namespace kel::viewer {

// A to Z only: the rule must not depend on the locale or on non-ASCII case mappings.
QString foldAscii(QStringView text)
{
    QString folded = text.toString();
    for (QChar& c : folded) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + ('a' - 'A'));
    }
    return folded;
}

std::optional<PictureKind> pictureKindOf(const QString& fileName)
{
    // lastIndexOf gives -1 when there is no "/", so mid(0) keeps the whole name; a dot in a
    // directory name never counts.
    const QStringView name = QStringView(fileName).mid(fileName.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return std::nullopt;
    // The extension keeps its dot: "Photo.JPEG" gives ".jpeg" and so Jpeg, "a.jpg.gz" gives ".gz"
    // and no kind.
    const QString extension = foldAscii(name.mid(dot));
    if (extension == QLatin1String(".jpg") || extension == QLatin1String(".jpeg"))
        return PictureKind::Jpeg;
    if (extension == QLatin1String(".gif"))
        return PictureKind::Gif;
    if (extension == QLatin1String(".png"))
        return PictureKind::Png;
    if (extension == QLatin1String(".bmp"))
        return PictureKind::Bmp;
    if (extension == QLatin1String(".ico"))
        return PictureKind::Ico;
    return std::nullopt;
}

QByteArray imageFormatOf(PictureKind kind)
{
    switch (kind) {
    case PictureKind::Jpeg: return QByteArrayLiteral("jpeg");
    case PictureKind::Gif: return QByteArrayLiteral("gif");
    case PictureKind::Png: return QByteArrayLiteral("png");
    case PictureKind::Bmp: return QByteArrayLiteral("bmp");
    case PictureKind::Ico: return QByteArrayLiteral("ico");
    }
    return {};
}

} // namespace kel::viewer
