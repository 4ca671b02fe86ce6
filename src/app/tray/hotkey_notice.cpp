/*
 * Builds the hot-key notice: a tool tip title with one line per kind of failure, and a message
 * with advice. Each kind in CaptureKinds gets a caption and the command line that a desktop
 * binding could run instead. Keys not in force are grouped by state into held, not offered and
 * undeliverable, and each non-empty group adds a tool tip line and, for the first two groups, a
 * sentence. The two-key overload marks every other kind as in force.
 */
#include "tray/hotkey_notice.h"

#include <QStringList>

#include <tuple>

namespace kel::app {

namespace {

struct Key {
    QString caption;
    QString command; // the command line that a desktop binding should run instead
};

QString joined(const QList<Key>& keys)
{
    QStringList captions;
    for (const Key& key : keys)
        captions << key.caption;
    return captions.join(QStringLiteral(" and "));
}

QString commandBindings(const QList<Key>& keys)
{
    QStringList parts;
    for (const Key& key : keys)
        parts << QStringLiteral("'%1' to %2").arg(key.command, key.caption);
    return parts.join(QStringLiteral(" and "));
}

QString fromView(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

} // namespace

QString hotKeyCaption(const HotKeyBinding& binding, CaptureKind kind)
{
    const CaptureKindInfo& info = captureKindInfo(kind);
    // The caption of the settings choice whose binding matches. When none matches, the key's role
    // is used instead.
    for (const HotKeyChoice& choice : *info.choices)
        if (choice.binding == binding)
            return fromView(choice.caption);
    return fromView(info.keyRole);
}

HotKeyNotice hotKeyNotice(const HotKeyBindings& bindings, HotKeyState desktop, HotKeyState window,
                          const HotKeyAdvice& advice)
{
    std::array<HotKeyState, CaptureKinds.size()> states{};
    // Kinds other than Desktop and Window count as in force, so they never appear in the notice.
    states.fill(HotKeyState::InForce);
    states[static_cast<std::size_t>(CaptureKind::Desktop)] = desktop;
    states[static_cast<std::size_t>(CaptureKind::Window)] = window;
    std::array<QString, CaptureKinds.size()> told{};
    told[static_cast<std::size_t>(CaptureKind::Desktop)] = advice.desktop;
    told[static_cast<std::size_t>(CaptureKind::Window)] = advice.window;
    return hotKeyNotice(bindings, states, told);
}

HotKeyNotice hotKeyNotice(const HotKeyBindings& bindings, const std::array<HotKeyState, CaptureKinds.size()>& states,
                          const std::array<QString, CaptureKinds.size()>& advice)
{
    QList<Key> held;
    QList<Key> notOffered;
    QList<Key> undeliverable;
    QStringList told; // the desktop's own advice, for keys that then need no general one
    for (const CaptureKindInfo& info : CaptureKinds) {
        const Key key{hotKeyCaption(bindings.*info.binding, info.kind),
                      QStringLiteral("kelpictavo --capture ") + fromView(info.word)};
        const HotKeyState state = states[static_cast<std::size_t>(info.kind)];
        const QString& told1 = advice[static_cast<std::size_t>(info.kind)];
        // Keys in force are skipped together with any advice given for them.
        if (state == HotKeyState::InForce)
            continue;
        if (state == HotKeyState::HeldByAnother)
            held << key;
        else if (state == HotKeyState::NotOffered)
            notOffered << key;
        else
            undeliverable << key;
        if (!told1.isEmpty())
            told << told1;
    }

    HotKeyNotice notice{QStringLiteral("Kel Pictavo"), {}};
    QStringList lines;
    QStringList sentences;
    if (!held.isEmpty()) {
        // With two held keys A and B, this gives "A and B are held by another program".
        const QString verb = held.size() == 1 ? QStringLiteral("is") : QStringLiteral("are");
        lines << QStringLiteral("%1 %2 held by another program").arg(joined(held), verb);
        sentences << QStringLiteral("%1 %2 held by another program, so Kel Pictavo does not receive %3. "
                                    "Choose another key in the settings window, or bind %4 in the "
                                    "desktop's keyboard settings.")
                         .arg(joined(held), verb, held.size() == 1 ? QStringLiteral("it") : QStringLiteral("them"),
                              commandBindings(held));
    }
    if (!notOffered.isEmpty()) {
        lines << QStringLiteral("%1: bind the command line in the desktop's keyboard settings").arg(joined(notOffered));
        sentences << QStringLiteral("This desktop does not let programs take keys. Bind %1 in the "
                                    "desktop's keyboard settings.")
                         .arg(commandBindings(notOffered));
    }
    // Undeliverable keys get a tool tip line but no sentence.
    if (!undeliverable.isEmpty())
        lines << QStringLiteral("%1 cannot work on this desktop").arg(joined(undeliverable));
    // The desktop knows better than the general advice where it tells anything.
    if (!told.isEmpty())
        sentences = told;
    // When every key is in force, the tool tip stays the bare title and the message stays empty.
    // With only undeliverable keys and no advice, the message is also empty.
    if (!lines.isEmpty()) {
        notice.toolTip += QLatin1Char('\n') + lines.join(QLatin1Char('\n'));
        notice.message = sentences.join(QLatin1Char(' '));
    }
    return notice;
}

} // namespace kel::app
