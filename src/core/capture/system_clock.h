#pragma once
// The clock of the running program: the local time zone and a real wait.

#include "capture/ports.h"

namespace kel {

class SystemClock : public Clock {
public:
    LocalDateTime now() override;
    void sleep(std::chrono::milliseconds duration) override;
};

} // namespace kel
