#pragma once
// Byte streams the writer writes to: an abstract output, an in-memory stream that holds object data,
// and an adapter over std::ostream.

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

namespace kel::pdf {

// Where PDF bytes go. WriteBuffer either writes all bytes or throws; the error of the underlying
// medium (a full disk, a closed file) is passed on unchanged.
class TPdfOutputStream {
public:
    TPdfOutputStream() = default;
    TPdfOutputStream(const TPdfOutputStream&) = delete;
    TPdfOutputStream& operator=(const TPdfOutputStream&) = delete;
    virtual ~TPdfOutputStream() = default;

    virtual void WriteBuffer(const void* data, std::size_t size) = 0;
    // Moves the write position to the first byte where the medium allows it (does not shorten).
    virtual void Rewind() {}

    void Write(std::string_view bytes) { WriteBuffer(bytes.data(), bytes.size()); }
};

// A growable in-memory byte stream with a write position, like a file in memory: writing at a
// position inside the data overwrites, writing at the end appends. Holds stream object data.
class TPdfMemoryStream final : public TPdfOutputStream {
public:
    TPdfMemoryStream() = default;

    void WriteBuffer(const void* data, std::size_t size) override;
    void Rewind() override { FPosition = 0; }

    // Replaces the whole content without copying; the position moves to the end.
    void Assign(std::string bytes);
    void Clear();
    void Reserve(std::size_t capacity) { FData.reserve(capacity); }

    [[nodiscard]] std::size_t Size() const { return FData.size(); }
    [[nodiscard]] std::size_t Position() const { return FPosition; }
    // Positions beyond the end are clamped to the end.
    void Seek(std::size_t position);
    [[nodiscard]] std::string_view Bytes() const { return FData; }

private:
    std::string FData;
    std::size_t FPosition = 0;
};

// Adapter over a std::ostream (a std::ofstream for files). A stream that has exceptions enabled
// throws its own error; otherwise a failed write is reported as std::ios_base::failure. Rewind
// seeks to the start where the stream can seek and leaves a pipe where it is.
class TPdfStdOutputStream final : public TPdfOutputStream {
public:
    explicit TPdfStdOutputStream(std::ostream& target) : FTarget(target) {}

    void WriteBuffer(const void* data, std::size_t size) override;
    void Rewind() override;

private:
    std::ostream& FTarget;
};

} // namespace kel::pdf
