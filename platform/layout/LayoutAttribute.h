#pragma once

namespace ui {

// The edges, centres and sizes a constraint ties together. Leading and
// trailing are left and right (the layer lays out left to right).
enum class LayoutAttribute {
    Left,
    Right,
    Top,
    Bottom,
    Leading,
    Trailing,
    Width,
    Height,
    CenterX,
    CenterY,
    NotAnAttribute,
};

enum class LayoutRelation { Equal, LessOrEqual, GreaterOrEqual };

inline bool isSizeAttribute(LayoutAttribute a)
{
    return a == LayoutAttribute::Width || a == LayoutAttribute::Height;
}

inline bool isHorizontalAttribute(LayoutAttribute a)
{
    switch (a) {
    case LayoutAttribute::Left:
    case LayoutAttribute::Right:
    case LayoutAttribute::Leading:
    case LayoutAttribute::Trailing:
    case LayoutAttribute::Width:
    case LayoutAttribute::CenterX:
        return true;
    default:
        return false;
    }
}

} // namespace ui
