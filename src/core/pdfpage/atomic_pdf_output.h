#pragma once
// PDF bytes into an atomic file: the many small pieces of syntax are gathered into one buffer, and
// the picture's shared bytes are held by reference and go to the file with the syntax around them,
// in one system call and without another copy.

#include "io/atomic_file.h"
#include "objects/pdf_streams.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace kel {

class AtomicPdfOutput final : public pdf::TPdfOutputStream {
public:
    explicit AtomicPdfOutput(AtomicFile& file);

    void WriteBuffer(const void* data, std::size_t size) override;
    void WriteShared(const pdf::TPdfSharedBytes& bytes) override;
    // The document writes from the start of a fresh file; rewinding after bytes went out is refused
    // (std::logic_error), as the file cannot be shortened.
    void Rewind() override;
    // Writes what is gathered and held. Call before committing the file.
    void Flush();

private:
    static constexpr std::size_t kGatherLimit = std::size_t{64} * 1024;

    // Writes the gathered bytes, the held ones in their place, and then `after`.
    void writeOut(std::span<const std::uint8_t> after = {});

    AtomicFile& file_;
    std::unique_ptr<std::uint8_t[]> pending_; // kGatherLimit bytes, the first pendingSize_ in use
    std::size_t pendingSize_ = 0;
    pdf::TPdfSharedBytes held_; // written between pending_[0, heldAt_) and the rest
    std::size_t heldAt_ = 0;
    std::uint64_t written_ = 0;
};

} // namespace kel
