#pragma once
// Rectangles and alignment used by the canvas's text operations and by annotations.

namespace kel::pdf {

struct TPdfRect {
    float Left = 0;
    float Top = 0;
    float Right = 0;
    float Bottom = 0;
};

inline TPdfRect MakePdfRect(float left, float top, float right, float bottom)
{
    return TPdfRect{left, top, right, bottom};
}

enum TPdfAlignment { paLeftJustify, paRightJustify, paCenter };

} // namespace kel::pdf
