#pragma once
// A key grabber that records what the program registers.

#include "hotkeys/hotkey_binding.h"

#include <map>
#include <string>
#include <vector>

namespace kel::test {

class FakeKeyGrabber final : public KeyGrabber {
public:
    void registerHotKey(int id, HotKeyBinding binding) override
    {
        calls.push_back("register " + std::to_string(id) + " " + std::to_string(binding.modifiers) + " "
                        + std::to_string(binding.key));
        inForce[id] = binding;
    }
    void unregisterHotKey(int id) override
    {
        calls.push_back("unregister " + std::to_string(id));
        inForce.erase(id);
    }

    std::vector<std::string> calls;
    std::map<int, HotKeyBinding> inForce;
};

} // namespace kel::test
