/*
 * Streams a document into an AtomicFile through a TPdfOutputStream that gathers small writes in a
 * 64 KiB buffer. SaveToStream drives the writes, and the final Flush pushes out what remains.
 * SavePdfFileAtomically then commits the file only after the whole save succeeded.
 */
#include "report/pdf_file_output.h"

#include "document/pdf_doc.h"
#include "io/atomic_file.h"
#include "objects/pdf_streams.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <vector>

namespace kel::pdf {
namespace {

// The document's bytes on their way into an atomic file.
class TPdfAtomicFileStream final : public TPdfOutputStream {
public:
    explicit TPdfAtomicFileStream(AtomicFile& file) : FFile(file) { FPending.reserve(kGatherLimit); }

    // Three cases. With 60 KiB pending, a 3 KiB piece is gathered because 63 ≤ 64. A 10 KiB piece
    // flushes the buffer first and is then gathered. A piece of 64 KiB or more goes out together
    // with the pending bytes in one write, without being copied.
    void WriteBuffer(const void* data, std::size_t size) override
    {
        const std::span<const std::uint8_t> bytes(static_cast<const std::uint8_t*>(data), size);
        if (FPending.size() + size <= kGatherLimit) {
            FPending.insert(FPending.end(), bytes.begin(), bytes.end());
            return;
        }
        // Since size is below the limit, the piece always fits into the buffer emptied by Flush.
        if (size < kGatherLimit) {
            Flush();
            FPending.insert(FPending.end(), bytes.begin(), bytes.end());
            return;
        }
        const std::array<std::span<const std::uint8_t>, 2> pieces{std::span<const std::uint8_t>(FPending), bytes};
        FFile.write(pieces);
        // FWritten counts bytes handed to the file and is what makes Rewind refuse.
        FWritten += FPending.size() + size;
        FPending.clear();
    }

    // The document writes from the start of a fresh file; rewinding after bytes went out is
    // refused, as the file cannot be shortened.
    void Rewind() override
    {
        if (FWritten != 0) {
            throw std::logic_error("TPdfAtomicFileStream --cannot rewind a file already written.");
        }
        // Before anything reached the file, rewinding only drops the gathered bytes.
        FPending.clear();
    }

    void Flush()
    {
        if (FPending.empty()) {
            return;
        }
        FFile.write(FPending);
        FWritten += FPending.size();
        FPending.clear();
    }

private:
    static constexpr std::size_t kGatherLimit = std::size_t{64} * 1024;

    AtomicFile& FFile;
    std::vector<std::uint8_t> FPending;
    std::uint64_t FWritten = 0;
};

} // namespace

void SavePdfToAtomicFile(TPdfDoc& doc, AtomicFile& file)
{
    TPdfAtomicFileStream output(file);
    doc.SaveToStream(output);
    // Without this flush the last gathered bytes, up to 64 KiB, would never reach the file.
    output.Flush();
}

void SavePdfFileAtomically(const std::string& fileName, TPdfDoc& doc)
{
    // An exception from the save skips commit, so the file is never published half-written.
    AtomicFile file{std::filesystem::path(fileName)};
    SavePdfToAtomicFile(doc, file);
    file.commit();
}

} // namespace kel::pdf
