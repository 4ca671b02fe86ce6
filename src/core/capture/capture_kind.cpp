/*
 * Maps each vocabulary's name back to its capture kind by walking the CaptureKinds table through
 * one generic helper, and builds the command line's word list once. A compile-time check keeps
 * each row at its kind's index.
 */
#include "capture/capture_kind.h"

#include <string>

namespace kel {

namespace {

// Each row sits at its kind's index, so captureKindInfo() needs no search.
constexpr bool rowsInKindOrder()
{
    for (std::size_t i = 0; i < CaptureKinds.size(); ++i)
        if (static_cast<std::size_t>(CaptureKinds[i].kind) != i)
            return false;
    return true;
}
static_assert(rowsInKindOrder());

// Compares the given member of each row with `value` in table order; the first match wins, and no
// match gives nullopt.
template <typename Field, typename Value>
std::optional<CaptureKind> kindWhere(Field field, const Value& value) noexcept
{
    for (const CaptureKindInfo& info : CaptureKinds)
        if (info.*field == value)
            return info.kind;
    return std::nullopt;
}

} // namespace

std::optional<CaptureKind> captureKindOfHotKeyId(int id) noexcept { return kindWhere(&CaptureKindInfo::hotKeyId, id); }

std::optional<CaptureKind> captureKindOfWord(std::string_view word) noexcept
{
    return kindWhere(&CaptureKindInfo::word, word);
}

std::optional<CaptureKind> captureKindOfShortcutId(std::string_view shortcutId) noexcept
{
    return kindWhere(&CaptureKindInfo::shortcutId, shortcutId);
}

std::string_view captureWordsText() noexcept
{
    static const std::string text = [] {
        std::string words;
        for (std::size_t i = 0; i < CaptureKinds.size(); ++i) {
            // With three rows this gives "desktop, window or region": only the last join is " or
            // ".
            if (i > 0)
                words += i + 1 == CaptureKinds.size() ? " or " : ", ";
            words += CaptureKinds[i].word;
        }
        return words;
    }();
    return text;
}

} // namespace kel
