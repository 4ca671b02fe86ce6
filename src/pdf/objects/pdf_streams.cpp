#include "objects/pdf_streams.h"

#include <algorithm>
#include <cstring>
#include <ios>
#include <ostream>

namespace kel::pdf {

void TPdfMemoryStream::WriteBuffer(const void* data, std::size_t size)
{
    if (size == 0) {
        return;
    }
    const auto* bytes = static_cast<const char*>(data);
    if (FPosition == FData.size()) {
        FData.append(bytes, size);
    } else {
        const std::size_t overlap = std::min(size, FData.size() - FPosition);
        std::memcpy(FData.data() + FPosition, bytes, overlap);
        FData.append(bytes + overlap, size - overlap);
    }
    FPosition += size;
}

void TPdfMemoryStream::Assign(std::string bytes)
{
    FData = std::move(bytes);
    FPosition = FData.size();
}

void TPdfMemoryStream::Clear()
{
    FData.clear();
    FPosition = 0;
}

void TPdfMemoryStream::Seek(std::size_t position)
{
    FPosition = std::min(position, FData.size());
}

void TPdfStdOutputStream::WriteBuffer(const void* data, std::size_t size)
{
    FTarget.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!FTarget) {
        throw std::ios_base::failure("write to the output stream failed");
    }
}

void TPdfStdOutputStream::Rewind()
{
    // A stream that cannot seek (a pipe) is written from where it stands.
    const auto position = FTarget.tellp();
    if (position == std::streampos(0) || position == std::streampos(-1)) {
        return;
    }
    FTarget.seekp(0);
    if (!FTarget) {
        throw std::ios_base::failure("cannot move to the start of the output stream");
    }
}

} // namespace kel::pdf
