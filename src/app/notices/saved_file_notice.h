#pragma once
// The word after a capture was saved: a desktop notification naming the file, with buttons to
// open it and to show it in its folder.

#include "notices/desktop_notifications.h"

#include <exception>
#include <functional>

namespace kel::app {

// `onFailure` hears of an action that could not be carried out.
Notification savedFileNotification(const QString& file, const std::function<void(const std::exception&)>& onFailure);

} // namespace kel::app
