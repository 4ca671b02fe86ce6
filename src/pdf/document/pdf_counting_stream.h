#pragma once
// Forwards every byte to a target and counts them, so cross-reference offsets are the positions the
// bytes really took, never computed.

#include "objects/pdf_streams.h"

#include <cstdint>

namespace kel::pdf {

class TPdfCountingStream final : public TPdfOutputStream {
public:
    explicit TPdfCountingStream(TPdfOutputStream& target) : FTarget(target) {}

    void WriteBuffer(const void* data, std::size_t size) override
    {
        FTarget.WriteBuffer(data, size);
        FPosition += size;
    }
    void WriteShared(const TPdfSharedBytes& bytes) override
    {
        FTarget.WriteShared(bytes);
        FPosition += bytes ? bytes->size() : 0;
    }
    void Rewind() override
    {
        FTarget.Rewind();
        FPosition = 0;
    }
    [[nodiscard]] std::int64_t Position() const { return static_cast<std::int64_t>(FPosition); }

private:
    TPdfOutputStream& FTarget;
    std::uint64_t FPosition = 0;
};

} // namespace kel::pdf
