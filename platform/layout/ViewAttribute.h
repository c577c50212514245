#pragma once

#include "layout/LayoutAttribute.h"

namespace ui {

class View;

// One attribute of one view, the other side of a builder's relation:
// `make.top().equalTo(bottomOf(image)).offset(20)`.
struct ViewAttribute {
    View *view = nullptr;
    LayoutAttribute attribute = LayoutAttribute::NotAnAttribute;
};

inline ViewAttribute leftOf(View *v) { return {v, LayoutAttribute::Left}; }
inline ViewAttribute rightOf(View *v) { return {v, LayoutAttribute::Right}; }
inline ViewAttribute topOf(View *v) { return {v, LayoutAttribute::Top}; }
inline ViewAttribute bottomOf(View *v) { return {v, LayoutAttribute::Bottom}; }
inline ViewAttribute leadingOf(View *v) { return {v, LayoutAttribute::Leading}; }
inline ViewAttribute trailingOf(View *v) { return {v, LayoutAttribute::Trailing}; }
inline ViewAttribute widthOf(View *v) { return {v, LayoutAttribute::Width}; }
inline ViewAttribute heightOf(View *v) { return {v, LayoutAttribute::Height}; }
inline ViewAttribute centerXOf(View *v) { return {v, LayoutAttribute::CenterX}; }
inline ViewAttribute centerYOf(View *v) { return {v, LayoutAttribute::CenterY}; }

} // namespace ui
