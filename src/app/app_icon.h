#pragma once
// The program's main icon: the tray icon and every window's icon.

#include <QIcon>

namespace kel::app {

QIcon mainIcon();

} // namespace kel::app
