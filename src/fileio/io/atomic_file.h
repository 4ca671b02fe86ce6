#pragma once
// Files that appear whole under their final name or not at all. The bytes go to a hidden
// temporary in the destination's folder (same file system), are synced to the disk, and the
// temporary is then renamed into place, so that not even a crash of the system can leave a
// truncated file under the name. A failure at any point removes the temporary and leaves the
// destination as it was. Failures are std::system_error whose message names the file and
// carries the system's text.

#include "io/file_descriptor.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace kel {

class AtomicFile {
public:
    // Creates the temporary next to `destination`. Its folder must exist.
    explicit AtomicFile(std::filesystem::path destination);
    // Removes the temporary unless it was committed.
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Appends bytes; several pieces go out in as few system calls as possible.
    void write(std::span<const std::uint8_t> bytes);
    void write(std::span<const std::span<const std::uint8_t>> pieces);

    // Publishes the file under its destination, replacing an existing file there, whose
    // permissions, owner and group it keeps (owner and group as far as the system allows).
    void commit();
    // Publishes the file without ever replacing one: under the destination, or, when that name
    // is taken, the first free name of numberedName(destination, 2, 3, ...). Race-free: the name
    // is claimed by the rename itself. Returns the name used.
    std::filesystem::path commitUnderFreeName();

private:
    void syncAndClose();

    std::filesystem::path destination_;
    std::filesystem::path temporary_;
    FileDescriptor file_;
    bool synced_ = false;
    bool committed_ = false;
};

// "dir/name.ext" for n = 1, "dir/name-n.ext" for n >= 2.
std::filesystem::path numberedName(const std::filesystem::path& path, int n);

// The first of numberedName(path, 1, 2, ...) that does not exist at the moment of asking
// (for showing the name before the file is written; commitUnderFreeName decides in the end).
std::filesystem::path firstFreeName(const std::filesystem::path& path);

// The name that writing to `path` reaches: symbolic links are followed, relative ones from their
// own folder, up to the last one, whose target need not exist yet. Throws std::system_error
// (ELOOP for links in a circle).
std::filesystem::path followLinks(const std::filesystem::path& path);

// Writes a whole file atomically, replacing an existing one. A symbolic link at `destination`
// stays: the file it leads to is the one replaced (or created).
void writeFileAtomically(const std::filesystem::path& destination, std::span<const std::uint8_t> bytes);

// Creates the folder and its parents when missing. Throws std::system_error.
void ensureFolder(const std::filesystem::path& folder);

} // namespace kel
