#pragma once
// Saving a document into a file that appears whole under its name or not at all.

#include <functional>
#include <string>

namespace kel {
class AtomicFile;
}

namespace kel::pdf {

class TPdfDoc;

// Writes the whole document into the file fileName, replacing an existing file.
using TPRFileWriter = std::function<void(const std::string& fileName, TPdfDoc& doc)>;

// The report's default writer: the document goes into a new hidden file in the same folder, which
// is synced and then renamed over fileName. On any failure the temporary is removed, an existing
// file stays as it was, and the error passes on: std::system_error "cannot create <path>" or
// "cannot write <path>" with the system's text for file errors, the writer's own errors unchanged.
void SavePdfFileAtomically(const std::string& fileName, TPdfDoc& doc);

// Writes the whole document into an atomic file and leaves publishing it to the caller. The many
// small pieces of syntax are gathered; the picture's data goes out with them in one system call
// and without another copy.
void SavePdfToAtomicFile(TPdfDoc& doc, AtomicFile& file);

} // namespace kel::pdf
