#pragma once
// Byte streams the writer writes to: an abstract output, an in-memory stream that holds object data,
// and an adapter over std::ostream.

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kel::pdf {

// Bytes that several owners hold and nobody changes, such as an encoded picture's file.
using TPdfSharedBytes = std::shared_ptr<const std::vector<std::uint8_t>>;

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
    // Bytes that several owners hold: a stream may keep a reference and write them later, in order.
    virtual void WriteShared(const TPdfSharedBytes& bytes)
    {
        if (bytes) {
            WriteBuffer(bytes->data(), bytes->size());
        }
    }
};

// A growable in-memory byte stream with a write position, like a file in memory: writing at a
// position inside the data overwrites, writing at the end appends. Holds stream object data, either
// its own bytes or shared bytes it refers to without a copy (a picture's file); the first write into
// shared bytes takes a private copy, so the shared bytes never change.
class TPdfMemoryStream final : public TPdfOutputStream {
public:
    TPdfMemoryStream() = default;

    void WriteBuffer(const void* data, std::size_t size) override;
    void Rewind() override { FPosition = 0; }

    // Replace the whole content without copying; the position moves to the end.
    void Assign(std::string bytes);
    void AssignShared(TPdfSharedBytes bytes); // no bytes (null) make the content empty
    void Clear();
    void Reserve(std::size_t capacity) { OwnBytes().reserve(capacity); }

    [[nodiscard]] bool SharesBytes() const noexcept { return std::holds_alternative<TPdfSharedBytes>(FData); }
    // The shared bytes the content is, or null when the stream holds bytes of its own.
    [[nodiscard]] TPdfSharedBytes SharedBytes() const;
    [[nodiscard]] std::size_t Size() const noexcept { return Bytes().size(); }
    [[nodiscard]] std::size_t Position() const noexcept { return FPosition; }
    // Positions beyond the end are clamped to the end.
    void Seek(std::size_t position);
    [[nodiscard]] std::string_view Bytes() const noexcept;

private:
    // The content as the stream's own bytes, copied out of shared bytes first when needed.
    std::string& OwnBytes();

    std::variant<std::string, TPdfSharedBytes> FData;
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
