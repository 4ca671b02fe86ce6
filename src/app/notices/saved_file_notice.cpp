/*
 * Builds the notification shown after a save: the file's name as summary, its folder as body,
 * three actions, and hints that let the server show the picture and link the file.
 */
#include "notices/saved_file_notice.h"

#include "commands/open_location.h"

#include <QFileInfo>
#include <QStringList>
#include <QUrl>

#include <utility>

namespace kel::app {

namespace {

// Catches what the action throws and hands it to onFailure; without an onFailure the failure is
// swallowed.
std::function<void()> guarded(std::function<void()> act, const std::function<void(const std::exception&)>& onFailure)
{
    return [act = std::move(act), onFailure] {
        try {
            act();
        } catch (const std::exception& failure) {
            if (onFailure)
                onFailure(failure);
        }
    };
}

} // namespace

Notification savedFileNotification(const QString& file, const std::function<void(const std::exception&)>& onFailure)
{
    const QFileInfo info(file);
    // Fully encoded, so a space in the path reaches the hints as %20.
    const QString url = QUrl::fromLocalFile(info.absoluteFilePath()).toString(QUrl::FullyEncoded);
    Notification notification;
    notification.summary = QStringLiteral("Saved %1").arg(info.fileName());
    // Escaped because the body may be read as markup; a folder named with < or & stays plain text.
    notification.body = QStringLiteral("in %1").arg(info.absolutePath()).toHtmlEscaped();
    notification.iconName = QStringLiteral("kelpictavo");
    const auto open = guarded([file] { openLocation(file); }, onFailure);
    // "default" and "open" share one handler: a click on the notification and the Open button both
    // open the file.
    notification.actions = {
        {QStringLiteral("default"), QStringLiteral("Open"), open},
        {QStringLiteral("open"), QStringLiteral("Open"), open},
        {QStringLiteral("show-in-folder"), QStringLiteral("Show in folder"),
         guarded([file] { showInFolder(file); }, onFailure)},
    };
    // Urgency is passed as a byte, with 1 being normal urgency.
    notification.hints.insert(QStringLiteral("urgency"), QVariant::fromValue<uchar>(1));
    notification.hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("kelpictavo"));
    notification.hints.insert(QStringLiteral("x-kde-urls"), QStringList{url});
    // A picture the server can show beside the text; a PDF is none.
    if (info.suffix().compare(QStringLiteral("pdf"), Qt::CaseInsensitive) != 0)
        notification.hints.insert(QStringLiteral("image-path"), url);
    return notification;
}

} // namespace kel::app
