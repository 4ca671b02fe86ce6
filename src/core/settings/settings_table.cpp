/*
 * Reads and writes one settings field through the member pointer held in a SettingDecl, converting
 * between the field's own type and the int the INI file stores.
 */
#include "settings/settings_table.h"

#include <type_traits>

namespace kel {

namespace {

// The field's plain type, found by applying the member pointer to a CaptureSettings; both visitors
// use it to pick the Boolean branch.
template <typename Field>
using FieldType = std::remove_cvref_t<decltype(std::declval<CaptureSettings&>().*std::declval<Field>())>;

} // namespace

int settingValue(const CaptureSettings& settings, const SettingDecl& decl)
{
    return std::visit(
        [&settings](auto field) {
            if constexpr (std::is_same_v<FieldType<decltype(field)>, bool>)
                return settings.*field ? 1 : 0;
            else
                return static_cast<int>(settings.*field);
        },
        decl.field);
}

void setSettingValue(CaptureSettings& settings, const SettingDecl& decl, int value)
{
    std::visit(
        [&settings, value](auto field) {
            using Type = FieldType<decltype(field)>;
            // The enums take any integer as it is, with no check against their listed values.
            if constexpr (std::is_same_v<Type, bool>)
                settings.*field = value != 0;
            else
                settings.*field = static_cast<Type>(value);
        },
        decl.field);
}

} // namespace kel
