#pragma once
// PDF bytes into an atomic file: the many small pieces of syntax are gathered into one buffer, and
// a large piece (the picture's data) goes to the file together with what was gathered before it, in
// one system call and without another copy.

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
    // The document writes from the start of a fresh file; rewinding after bytes went out is refused
    // (std::logic_error), as the file cannot be shortened.
    void Rewind() override;
    // Writes what is gathered. Call before committing the file.
    void Flush();

private:
    static constexpr std::size_t kGatherLimit = std::size_t{64} * 1024;

    std::span<const std::uint8_t> gathered() const { return {pending_.get(), pendingSize_}; }

    AtomicFile& file_;
    std::unique_ptr<std::uint8_t[]> pending_; // kGatherLimit bytes, the first pendingSize_ in use
    std::size_t pendingSize_ = 0;
    std::uint64_t written_ = 0;
};

} // namespace kel
