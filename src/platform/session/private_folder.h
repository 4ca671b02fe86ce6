#pragma once
// The folders that hold the instance lock and the command socket must be this user's own: a real
// folder (never reached through a link) that nobody else may write into, or open at all.

#include "io/file_descriptor.h"

#include <string>

namespace kel::session {

enum class FolderKind {
    Session, // given by the session (its runtime folder): others may look but not write; may be a link
    Own,     // made by the program for itself: others may not even look; never a link
};

struct PrivateFolder {
    FileDescriptor fd;   // open when the folder may be used
    std::string problem; // otherwise why not, as a user reads it: "/tmp/x belongs to another user (uid 0)"
};

// Opens `path` (absolute) and checks it.
PrivateFolder openPrivateFolder(const std::string& path, FolderKind kind);

} // namespace kel::session
