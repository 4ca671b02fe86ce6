#pragma once

#include <cstdint>
#include <memory>
#include <vector>

// The records a data object and its receiver exchange: which format is asked for (FormatEtc) and the
// medium that carries it (StgMedium), with the constants of the file-drop format.
namespace kel::dnd {

inline constexpr std::uint16_t CF_HDROP = 15;
inline constexpr std::uint32_t DVASPECT_CONTENT = 1;
inline constexpr std::uint32_t TYMED_NULL = 0;
inline constexpr std::uint32_t TYMED_HGLOBAL = 1;
inline constexpr std::uint32_t TYMED_FILE = 2;
inline constexpr std::uint32_t TYMED_ISTREAM = 4;
inline constexpr std::uint32_t DATADIR_GET = 1;
inline constexpr std::uint32_t DATADIR_SET = 2;
inline constexpr std::uint32_t DROPEFFECT_NONE = 0;
inline constexpr std::uint32_t DROPEFFECT_COPY = 1;

// Key and button flags of a drag loop's key state.
inline constexpr std::uint32_t MK_LBUTTON = 0x0001;
inline constexpr std::uint32_t MK_RBUTTON = 0x0002;
inline constexpr std::uint32_t MK_SHIFT = 0x0004;
inline constexpr std::uint32_t MK_CONTROL = 0x0008;
inline constexpr std::uint32_t MK_MBUTTON = 0x0010;

// A target device description; only ever referred to, never looked into.
struct TargetDevice;

struct FormatEtc {
    std::uint16_t cfFormat = 0;
    const TargetDevice* ptd = nullptr;
    std::uint32_t dwAspect = 0;
    std::int32_t lindex = -1;
    std::uint32_t tymed = TYMED_NULL;
};

// A filled medium. The global-memory block is a value: the receiver owns it once handed over, so
// no release object is needed (pUnkForRelease stays null).
struct StgMedium {
    std::uint32_t tymed = TYMED_NULL;
    std::vector<std::uint8_t> hGlobal; // empty: no block
    std::shared_ptr<void> pUnkForRelease;
};

} // namespace kel::dnd
