/*
 * Implements the in-memory byte stream and the std::ostream adapter. TPdfMemoryStream keeps either
 * its own string or shared read-only bytes; Bytes() views either form, while WriteBuffer and
 * Reserve go through OwnBytes(), which first turns shared bytes into a private copy so other
 * holders never see a change. FPosition stays within the content through Assign, AssignShared,
 * Clear and Seek. TPdfStdOutputStream reports failed writes and seeks as std::ios_base::failure.
 */
#include "objects/pdf_streams.h"

#include <algorithm>
#include <cstring>
#include <ios>
#include <ostream>
#include <utility>

namespace kel::pdf {

void TPdfMemoryStream::WriteBuffer(const void* data, std::size_t size)
{
    // Returning here keeps an empty write from copying shared bytes into a private string.
    if (size == 0) {
        return;
    }
    std::string& own = OwnBytes();
    const auto* bytes = static_cast<const char*>(data);
    if (FPosition == own.size()) {
        own.append(bytes, size);
    } else {
        // FPosition never exceeds the size, so this cannot wrap; e.g. content "abcdef", position
        // 4, writing "XYZ": overlap is 2, "ef" becomes "XY", "Z" is appended, giving "abcdXYZ" at
        // position 7.
        const std::size_t overlap = std::min(size, own.size() - FPosition);
        std::memcpy(own.data() + FPosition, bytes, overlap);
        own.append(bytes + overlap, size - overlap);
    }
    FPosition += size;
}

void TPdfMemoryStream::Assign(std::string bytes)
{
    // The size is read before the move, after which bytes is empty.
    FPosition = bytes.size();
    FData = std::move(bytes);
}

void TPdfMemoryStream::AssignShared(TPdfSharedBytes bytes)
{
    if (!bytes) {
        Clear();
        return;
    }
    FPosition = bytes->size();
    FData = std::move(bytes);
}

void TPdfMemoryStream::Clear()
{
    if (auto* own = std::get_if<std::string>(&FData)) {
        own->clear(); // keeps the capacity for the next content
    } else {
        // Shared bytes are const, so they are released rather than cleared.
        FData = std::string();
    }
    FPosition = 0;
}

void TPdfMemoryStream::Seek(std::size_t position) { FPosition = std::min(position, Size()); }

TPdfSharedBytes TPdfMemoryStream::SharedBytes() const
{
    const auto* shared = std::get_if<TPdfSharedBytes>(&FData);
    return shared != nullptr ? *shared : nullptr;
}

std::string_view TPdfMemoryStream::Bytes() const noexcept
{
    if (const auto* shared = std::get_if<TPdfSharedBytes>(&FData)) {
        // Byte data seen as characters; char may alias any object.
        return {reinterpret_cast<const char*>((*shared)->data()), (*shared)->size()};
    }
    return std::get<std::string>(FData);
}

std::string& TPdfMemoryStream::OwnBytes()
{
    if (const auto* shared = std::get_if<TPdfSharedBytes>(&FData)) {
        // The copy is made before the assignment lets go of the shared bytes.
        FData = std::string(reinterpret_cast<const char*>((*shared)->data()), (*shared)->size());
    }
    return std::get<std::string>(FData);
}

void TPdfStdOutputStream::WriteBuffer(const void* data, std::size_t size)
{
    FTarget.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    // This catches both failbit and badbit left by the write.
    if (!FTarget) {
        throw std::ios_base::failure("write to the output stream failed");
    }
}

void TPdfStdOutputStream::Rewind()
{
    // A stream that cannot seek (a pipe) is written from where it stands.
    const auto position = FTarget.tellp();
    // tellp gives -1 when the position cannot be told, and 0 needs no seek.
    if (position == std::streampos(0) || position == std::streampos(-1)) {
        return;
    }
    FTarget.seekp(0);
    if (!FTarget) {
        throw std::ios_base::failure("cannot move to the start of the output stream");
    }
}

} // namespace kel::pdf
