#include "pdfpage/atomic_pdf_output.h"

#include <array>
#include <cstring>
#include <span>
#include <stdexcept>

namespace kel {

AtomicPdfOutput::AtomicPdfOutput(AtomicFile& file)
    : file_(file),
      pending_(std::make_unique_for_overwrite<std::uint8_t[]>(kGatherLimit))
{}

void AtomicPdfOutput::WriteBuffer(const void* data, std::size_t size)
{
    if (size <= kGatherLimit - pendingSize_) {
        std::memcpy(pending_.get() + pendingSize_, data, size);
        pendingSize_ += size;
        return;
    }
    if (size < kGatherLimit) {
        Flush();
        std::memcpy(pending_.get(), data, size);
        pendingSize_ = size;
        return;
    }
    const std::array<std::span<const std::uint8_t>, 2> pieces{gathered(),
                                                              std::span(static_cast<const std::uint8_t*>(data), size)};
    file_.write(pieces);
    written_ += pendingSize_ + size;
    pendingSize_ = 0;
}

void AtomicPdfOutput::Rewind()
{
    if (written_ != 0) {
        throw std::logic_error("AtomicPdfOutput --cannot rewind a file already written.");
    }
    pendingSize_ = 0;
}

void AtomicPdfOutput::Flush()
{
    if (pendingSize_ == 0) {
        return;
    }
    file_.write(gathered());
    written_ += pendingSize_;
    pendingSize_ = 0;
}

} // namespace kel
