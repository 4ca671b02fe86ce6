#pragma once
// Saving a document into a file that appears whole under its name or not at all.

#include <functional>
#include <string>

namespace kel::pdf {

class TPdfDoc;

// Writes the whole document into the file fileName, replacing an existing file.
using TPRFileWriter = std::function<void(const std::string& fileName, TPdfDoc& doc)>;

// The report's default writer: the document goes into a new hidden file in the same folder, which
// is then renamed over fileName. On any failure the temporary is removed, an existing file stays
// as it was, and the error passes on: std::system_error "cannot create <path>" or "cannot write
// <path>" with the system's text for file errors, the writer's own errors unchanged.
void SavePdfFileAtomically(const std::string& fileName, TPdfDoc& doc);

} // namespace kel::pdf
