#include "pdfpage/atomic_pdf_output.h"

#include <array>
#include <span>
#include <stdexcept>

namespace kel {

AtomicPdfOutput::AtomicPdfOutput(AtomicFile& file) : file_(file) { pending_.reserve(kGatherLimit); }

void AtomicPdfOutput::WriteBuffer(const void* data, std::size_t size)
{
    const std::span<const std::uint8_t> bytes(static_cast<const std::uint8_t*>(data), size);
    if (pending_.size() + size <= kGatherLimit) {
        pending_.insert(pending_.end(), bytes.begin(), bytes.end());
        return;
    }
    if (size < kGatherLimit) {
        Flush();
        pending_.insert(pending_.end(), bytes.begin(), bytes.end());
        return;
    }
    const std::array<std::span<const std::uint8_t>, 2> pieces{std::span<const std::uint8_t>(pending_), bytes};
    file_.write(pieces);
    written_ += pending_.size() + size;
    pending_.clear();
}

void AtomicPdfOutput::Rewind()
{
    if (written_ != 0) {
        throw std::logic_error("AtomicPdfOutput --cannot rewind a file already written.");
    }
    pending_.clear();
}

void AtomicPdfOutput::Flush()
{
    if (pending_.empty()) {
        return;
    }
    file_.write(pending_);
    written_ += pending_.size();
    pending_.clear();
}

} // namespace kel
