/*
 * Lays out a list of UTF-16 paths as a DROPFILES block. DropFilesSize gives the byte count,
 * WriteDropFiles fills a zeroed buffer of at least that size, and BuildDropFiles does both.
 * TFileDataObject offers the single CF_HDROP format from a static array and builds a new block for
 * each GetData through the overridable AllocateGlobal.
 */
#include "dropfiles/file_data_object.h"

#include <new>
#include <stdexcept>

namespace kel::dnd {

namespace {

constexpr std::size_t HeaderSize = 20;

void PutU32(std::vector<std::uint8_t>& block, std::size_t at, std::uint32_t value)
{
    // Least significant byte first: 20 is written as 14 00 00 00.
    for (std::size_t i = 0; i < 4; ++i)
        block[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

} // namespace

std::size_t DropFilesSize(const std::vector<std::u16string>& paths)
{
    // For the paths "a" and "bc" this gives 20 + 4 + 6 + 2 = 32 bytes.
    std::size_t size = HeaderSize;
    for (const auto& path : paths)
        size += 2 * path.size() + 2;
    return size + 2;
}

void WriteDropFiles(const std::vector<std::u16string>& paths, std::vector<std::uint8_t>& block)
{
    // Only the size is checked, and the function throws before writing anything.
    if (block.size() < DropFilesSize(paths))
        throw std::invalid_argument("WriteDropFiles --block too small.");
    PutU32(block, 0, static_cast<std::uint32_t>(HeaderSize)); // pFiles
    PutU32(block, 4, 2);                                      // pt.x
    PutU32(block, 8, 2);                                      // pt.y
    PutU32(block, 12, 0);                                     // fNC
    PutU32(block, 16, 0xFFFFFFFFu);                           // fWide: names are UTF-16
    std::size_t at = HeaderSize;
    for (const auto& path : paths) {
        for (const char16_t unit : path) {
            // Each unit is written low byte first; the terminator bytes that are skipped depend on
            // the buffer's zero fill.
            block[at] = static_cast<std::uint8_t>(unit & 0xFF);
            block[at + 1] = static_cast<std::uint8_t>(unit >> 8);
            at += 2;
        }
        at += 2; // the path's terminator, already zero
    }
    // The list's closing zero is already there from the zero fill.
}

std::vector<std::uint8_t> BuildDropFiles(const std::vector<std::u16string>& paths)
{
    std::vector<std::uint8_t> block(DropFilesSize(paths), 0);
    WriteDropFiles(paths, block);
    return block;
}

FormatEtc FileDropFormat() noexcept { return FormatEtc{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL}; }

namespace {
// TDataObject copies this array into its own list at construction.
const FormatEtc FileDropFormats[] = {FileDropFormat()};
} // namespace

TFileDataObject::TFileDataObject(std::vector<std::u16string> dropFiles)
    : TDataObject(FileDropFormats),
      FDropFiles(std::move(dropFiles))
{}

HResult TFileDataObject::RenderData(const FormatEtc& /*formatEtc*/, StgMedium& medium, bool forGetData)
{
    // GetDataHere gets E_NOTIMPL. formatEtc is unused because TDataObject has already matched it
    // against the one offered format.
    if (!forGetData)
        return E_NOTIMPL;
    std::vector<std::uint8_t> block;
    try {
        // Only an allocation failure maps to STG_E_MEDIUMFULL; other exceptions reach
        // TDataObject::GetData, which returns E_UNEXPECTED.
        block = AllocateGlobal(DropFilesSize(FDropFiles));
    } catch (const std::bad_alloc&) {
        return STG_E_MEDIUMFULL;
    }
    WriteDropFiles(FDropFiles, block);
    medium.tymed = TYMED_HGLOBAL;
    medium.hGlobal = std::move(block);
    return S_OK;
}

std::vector<std::uint8_t> TFileDataObject::AllocateGlobal(std::size_t size)
{
    // The zero fill supplies the path and list terminators that WriteDropFiles leaves unwritten.
    return std::vector<std::uint8_t>(size, 0);
}

} // namespace kel::dnd
