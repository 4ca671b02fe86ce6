/*
 * Buffers small writes up to 64 KiB and holds at most one shared byte block by reference,
 * recording where in the buffer it falls. writeOut then hands the gathered bytes, the held block
 * in its place and any large write to the file in one call.
 */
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
    // A write that no longer fits flushes first. One of 64 KiB or more goes straight out after the
    // pending bytes and is never copied.
    if (size > kGatherLimit - pendingSize_) {
        if (size >= kGatherLimit) {
            writeOut({static_cast<const std::uint8_t*>(data), size});
            return;
        }
        writeOut();
    }
    std::memcpy(pending_.get() + pendingSize_, data, size);
    pendingSize_ += size;
}

void AtomicPdfOutput::WriteShared(const pdf::TPdfSharedBytes& bytes)
{
    if (!bytes || bytes->empty()) {
        return;
    }
    // Only one block can be held, so a second one pushes out the first together with all the
    // gathered bytes.
    if (held_) {
        writeOut();
    }
    held_ = bytes;
    heldAt_ = pendingSize_;
}

void AtomicPdfOutput::writeOut(std::span<const std::uint8_t> after)
{
    std::array<std::span<const std::uint8_t>, 4> pieces;
    std::size_t count = 0;
    const std::span<const std::uint8_t> gathered(pending_.get(), pendingSize_);
    if (held_) {
        pieces[count++] = gathered.first(heldAt_);
        pieces[count++] = *held_;
        pieces[count++] = gathered.subspan(heldAt_);
    } else {
        pieces[count++] = gathered;
    }
    pieces[count++] = after;
    std::uint64_t total = 0;
    for (const auto& piece : std::span(pieces).first(count)) {
        total += piece.size();
    }
    if (total != 0) {
        file_.write(std::span(pieces).first(count));
    }
    written_ += total;
    pendingSize_ = 0;
    held_.reset();
}

void AtomicPdfOutput::Rewind()
{
    if (written_ != 0) {
        throw std::logic_error("AtomicPdfOutput --cannot rewind a file already written.");
    }
    pendingSize_ = 0;
    held_.reset();
}

void AtomicPdfOutput::Flush() { writeOut(); }

} // namespace kel
