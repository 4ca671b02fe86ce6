#pragma once
// The program's one message box: the report of a capture request that failed.

#include <exception>

namespace kel::app {

// A critical message box titled "Kel Pictavo2" holding the failure's message.
void showErrorReport(const std::exception& failure);

} // namespace kel::app
