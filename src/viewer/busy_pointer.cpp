/*
 * Shows Qt's wait cursor as an override while the object lives, then restores the cursor it
 * replaced.
 */
#include "busy_pointer.h"

#include <QCursor>
#include <QGuiApplication>

namespace kel::viewer {

BusyPointer::BusyPointer() { QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }

BusyPointer::~BusyPointer() { QGuiApplication::restoreOverrideCursor(); }

} // namespace kel::viewer
