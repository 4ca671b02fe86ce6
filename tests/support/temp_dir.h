#pragma once
// A fresh folder under the system's temporary directory, removed with everything in it.

#include <filesystem>
#include <string>

namespace kel::test {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const noexcept { return path_; }
    // The folder as the program passes folders around: with a trailing '/'.
    std::string folder() const { return path_.string() + "/"; }

private:
    std::filesystem::path path_;
};

} // namespace kel::test
