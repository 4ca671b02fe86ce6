#pragma once

#include <cstdint>

// Result codes of the drag-and-drop data exchange, with the values the file-drop protocol gives them.
namespace kel::dnd {

using HResult = std::uint32_t;

inline constexpr HResult S_OK = 0x00000000u;
inline constexpr HResult S_FALSE = 0x00000001u;
inline constexpr HResult E_NOTIMPL = 0x80004001u;
inline constexpr HResult E_UNEXPECTED = 0x8000FFFFu;
inline constexpr HResult DV_E_FORMATETC = 0x80040064u;
inline constexpr HResult OLE_E_ADVISENOTSUPPORTED = 0x80040003u;
inline constexpr HResult STG_E_MEDIUMFULL = 0x80030070u;
inline constexpr HResult DATA_S_SAMEFORMATETC = 0x00040130u;
inline constexpr HResult DRAGDROP_S_DROP = 0x00040100u;
inline constexpr HResult DRAGDROP_S_CANCEL = 0x00040101u;
inline constexpr HResult DRAGDROP_S_USEDEFAULTCURSORS = 0x00040102u;

} // namespace kel::dnd
