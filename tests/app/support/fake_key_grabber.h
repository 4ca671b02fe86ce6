#pragma once
// A key grabber that records what the program registers. Keys another program holds are
// refused when registered, as the X server does.

#include "hotkeys/hotkey_binding.h"

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace kel::test {

class FakeKeyGrabber final : public KeyGrabber {
public:
    void registerHotKey(int id, HotKeyBinding binding) override
    {
        calls.push_back("register " + std::to_string(id) + " " + std::to_string(binding.modifiers) + " " +
                        std::to_string(binding.key));
        inForce.erase(id);
        refused.erase(id);
        if (heldByAnother.contains(id))
            refused.insert(id);
        else
            inForce[id] = binding;
        if (onRegister)
            onRegister(id);
    }
    void unregisterHotKey(int id) override
    {
        calls.push_back("unregister " + std::to_string(id));
        inForce.erase(id);
        refused.erase(id);
    }

    std::vector<std::string> calls;
    std::map<int, HotKeyBinding> inForce;
    std::set<int> heldByAnother;            // ids whose keys another program holds
    std::set<int> refused;                  // ids registered while another program held their keys
    std::function<void(int id)> onRegister; // runs after each registration
};

} // namespace kel::test
