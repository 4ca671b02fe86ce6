#pragma once
// The program's one message box: the report of a capture request that failed.

#include <exception>

class QMessageBox;

namespace kel::app {

// A critical message box titled "Kel Pictavo2" holding the failure's message. It returns at once:
// the box runs in the main event loop, not in a nested one, so hot keys keep working while it is
// open and a second report never opens inside the first. One report at a time: failures that
// happen while it is open are dropped.
void showErrorReport(const std::exception& failure);

// The report on screen, or null when none is open.
QMessageBox* openErrorReport();

} // namespace kel::app
