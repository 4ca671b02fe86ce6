#include "wayland/data_control.h"

#include <wayland-client.h>

#include <cstring>
#include <memory>

namespace kel::wayland {

namespace {

struct DisplayCloser {
    void operator()(wl_display* display) const { wl_display_disconnect(display); }
};
struct RegistryDestroyer {
    void operator()(wl_registry* registry) const { wl_registry_destroy(registry); }
};

void noteGlobal(void* data, wl_registry* /*registry*/, uint32_t /*name*/, const char* interface, uint32_t /*version*/)
{
    if (std::strcmp(interface, "zwlr_data_control_manager_v1") == 0 ||
        std::strcmp(interface, "ext_data_control_manager_v1") == 0)
        *static_cast<bool*>(data) = true;
}

void ignoreRemoval(void* /*data*/, wl_registry* /*registry*/, uint32_t /*name*/) {}

constexpr wl_registry_listener GlobalsListener{noteGlobal, ignoreRemoval};

} // namespace

std::optional<bool> compositorOffersDataControl()
{
    // A connection of its own, closed again at once: Qt's may not be a Wayland one at all (xcb).
    const std::unique_ptr<wl_display, DisplayCloser> display(wl_display_connect(nullptr));
    if (!display)
        return std::nullopt;
    const std::unique_ptr<wl_registry, RegistryDestroyer> registry(wl_display_get_registry(display.get()));
    bool offered = false;
    if (!registry || wl_registry_add_listener(registry.get(), &GlobalsListener, &offered) != 0 ||
        wl_display_roundtrip(display.get()) < 0)
        return std::nullopt;
    return offered;
}

} // namespace kel::wayland
