#pragma once
// The hidden temporaries that AtomicFile leaves behind when its process is killed while writing
// (".NAME.XXXXXXXX.tmp" beside NAME) are swept away at a later start.

#include <chrono>
#include <filesystem>
#include <functional>
#include <string_view>

namespace kel {

// True for "." + name + "." + eight lower-case letters or digits + ".tmp", the form of AtomicFile's
// temporaries, where `isOwnName(name)` holds.
bool isTemporaryOf(std::string_view fileName, const std::function<bool(std::string_view name)>& isOwnName);

// Removes from `folder` itself (not below it) the temporaries that isTemporaryOf accepts, that are
// regular files of this user, last written at least `minimumAge` ago and held by no writer (a
// writer holds its temporary locked while it writes). Best effort: what cannot be examined or
// removed stays, silently. Returns the number removed.
int removeStaleTemporaries(const std::filesystem::path& folder,
                           const std::function<bool(std::string_view name)>& isOwnName,
                           std::chrono::seconds minimumAge);

} // namespace kel
