#pragma once
// What the program last told the user about its hot keys, kept across runs, so that the same
// situation is told once and not at every start: in $XDG_STATE_HOME/kelpictavo/ (by default
// ~/.local/state/kelpictavo/).

#include <QString>

namespace kel::app {

class ToldNotice {
public:
    // The record kept in `stateFolder`.
    explicit ToldNotice(const QString& stateFolder = defaultFolder());

    // The message was told before and nothing has changed since.
    bool alreadyTold(const QString& message) const;
    // Remembers the message as told; a record that cannot be written is not reported (the user
    // is then told again next time, which loses nothing).
    void remember(const QString& message) const;

    static QString defaultFolder();

private:
    QString file_;
};

} // namespace kel::app
