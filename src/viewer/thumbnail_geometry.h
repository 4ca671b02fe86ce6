#pragma once

#include <QPoint>
#include <QSize>

// Sizes and places of the thumbnail list: boxes of 100 x 100 in two columns, 120 apart, 10 from the edge.
namespace kel::viewer {

inline constexpr int ThumbnailBox = 100;
inline constexpr int ThumbnailPitch = 120;
inline constexpr int ThumbnailMargin = 10;
inline constexpr int ThumbnailColumns = 2;

// Size a decoded JPEG or bitmap is reduced to while the list is filled: the long side becomes 100
// (the other truncated) when that side is above 100; otherwise the size is kept. A side may come
// out as 0 for a picture more than 100 times wider than high, or the reverse. On a screen with more
// than one pixel per unit, `box` is 100 units in the screen's pixels.
QSize reducedThumbnailSize(QSize decoded, int box = ThumbnailBox);

// Size a thumbnail's picture is drawn at inside its box, from the box's top-left corner: scaled with
// its aspect kept so that the long side is 100 (small pictures are enlarged), the other truncated.
QSize thumbnailDisplaySize(QSize picture, int box = ThumbnailBox);

// Top-left corner of thumbnail slot `n` in the list's own coordinates (independent of scrolling).
QPoint thumbnailSlotPosition(int n);

} // namespace kel::viewer
