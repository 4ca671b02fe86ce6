/*
 * Keeps one message as the whole content of a file under the state folder and compares new
 * messages against it; every failure to read or write is swallowed.
 */
#include "notices/told_notice.h"

#include "io/atomic_file.h"
#include "io/read_file.h"

#include <QDir>
#include <QFileInfo>
#include <QtGlobal>

#include <cstdint>
#include <span>

namespace kel::app {

namespace {

// The most read from the record: 64 KiB.
constexpr std::size_t kMaxRecordBytes = std::size_t{64} * 1024;

} // namespace

QString ToldNotice::defaultFolder()
{
    const QString state = qEnvironmentVariable("XDG_STATE_HOME");
    // An empty or relative XDG_STATE_HOME is ignored, and ~/.local/state is used instead.
    const QString base =
        state.startsWith(QLatin1Char('/')) ? state : QDir::homePath() + QStringLiteral("/.local/state");
    return base + QStringLiteral("/kelpictavo");
}

ToldNotice::ToldNotice(const QString& stateFolder) : file_(stateFolder + QStringLiteral("/told-hotkey-notice")) {}

bool ToldNotice::alreadyTold(const QString& message) const
{
    try {
        const auto text = readFileIfExists(file_.toStdString(), kMaxRecordBytes);
        // A missing file gives false, and the file's whole content must equal the message exactly.
        return text && QString::fromStdString(*text) == message;
    } catch (...) {
        return false; // unreadable: telling again is the safe side
    }
}

void ToldNotice::remember(const QString& message) const
{
    try {
        // The folder is made first, since on a first run it may not exist yet.
        ensureFolder(QFileInfo(file_).absolutePath().toStdString());
        const QByteArray bytes = message.toUtf8();
        writeFileAtomically(file_.toStdString(), std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                                           static_cast<std::size_t>(bytes.size())));
    } catch (...) { // NOLINT(bugprone-empty-catch): see the header
    }
}

} // namespace kel::app
