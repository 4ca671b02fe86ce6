#pragma once

#include "dropfiles/data_object.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kel::dnd {

// Size in bytes of the DROPFILES block for `paths`: the 20-byte header, each path as UTF-16 code
// units with its zero terminator, and the closing zero of the list.
std::size_t DropFilesSize(const std::vector<std::u16string>& paths);

// Writes the DROPFILES block (little-endian) into `block`, which must hold DropFilesSize(paths)
// zero-filled bytes: pFiles 20, pt (2, 2), fNC 0, fWide 0xFFFFFFFF, then the paths.
void WriteDropFiles(const std::vector<std::u16string>& paths, std::vector<std::uint8_t>& block);

// The block as a new zero-filled buffer.
std::vector<std::uint8_t> BuildDropFiles(const std::vector<std::u16string>& paths);

// Offers a list of file paths as a file drop: the one format CF_HDROP, content aspect, in global
// memory. The block is built anew on every GetData request.
class TFileDataObject : public TDataObject {
public:
    explicit TFileDataObject(std::vector<std::u16string> dropFiles);

    const std::vector<std::u16string>& DropFiles() const noexcept { return FDropFiles; }

protected:
    HResult RenderData(const FormatEtc& formatEtc, StgMedium& medium, bool forGetData) override;
    // Zero-filled global memory of `size` bytes; throws std::bad_alloc when none is left.
    virtual std::vector<std::uint8_t> AllocateGlobal(std::size_t size);

private:
    std::vector<std::u16string> FDropFiles;
};

// The one format a TFileDataObject offers.
FormatEtc FileDropFormat() noexcept;

} // namespace kel::dnd
