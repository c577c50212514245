#pragma once

#include <QColor>

// The platform's default control colours, for controls that are not given their own.
namespace ui::controlcolors {

inline QColor tint() { return QColor(0, 122, 255); }
inline QColor switchOn() { return QColor(76, 217, 100); }
inline QColor switchOffBorder() { return QColor(229, 229, 234); }
inline QColor track() { return QColor(183, 183, 183); }
inline QColor thumbBorder() { return QColor(0, 0, 0, 26); }
inline QColor placeholder() { return QColor(199, 199, 205); }
inline QColor disabledTitle() { return QColor(0, 0, 0, 64); }

} // namespace ui::controlcolors
