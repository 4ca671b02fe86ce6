#pragma once
// A desktop session of the test's own: a recording key grabber and a screen in memory that can
// be told to fail.

#include "support/fake_key_grabber.h"
#include "support/memory_screen.h"

#include "capture/desktop_session.h"

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace kel::test {

// Fails every copy while `failing` is set, as a screen that went away in the middle does.
class FailingScreen final : public MemoryScreen {
public:
    using MemoryScreen::MemoryScreen;
    void copyTo(CaptureBitmap& target, int sourceX, int sourceY, PixelCopy mode) override
    {
        if (duringCopy)
            std::exchange(duringCopy, nullptr)();
        if (failing)
            throw std::runtime_error("the screen went away");
        MemoryScreen::copyTo(target, sourceX, sourceY, mode);
    }
    bool failing = false;
    std::function<void()> duringCopy; // runs once, in the middle of the next capture
};

class FakeDesktop final : public DesktopSession {
public:
    FakeDesktop(int width = 64, int height = 48)
        : screen(
              width, height,
              std::vector<std::uint8_t>(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0x80))
    {}

    KeyGrabber& keyGrabber() noexcept override { return grabber; }
    ScreenSource& screenSource() noexcept override { return screen; }
    bool canCapture() const noexcept override { return whyNotText.empty(); }
    std::string whyNot() const override { return whyNotText; }
    HotKeyState hotKeyState(int id) const noexcept override
    {
        return grabber.inForce.contains(id)   ? HotKeyState::InForce
               : grabber.refused.contains(id) ? HotKeyState::HeldByAnother
                                              : HotKeyState::NotOffered;
    }

    FakeKeyGrabber grabber;
    FailingScreen screen;
    std::string whyNotText; // set: the session cannot capture, for this reason
};

} // namespace kel::test
