#pragma once

#include <QColor>

// The two colours screens take from the colour table by purpose rather than
// by key.
namespace kxthemecolor {

// 1: the colour of the key "攻略-文字颜色1"; 0: the accent "d74d1e"; any other
// type, or a text that does not parse, the clear colour.
QColor colorWithType(int type);
// The dimming cover behind pop-ups: the colour of key "B14".
QColor coverBgColor();

} // namespace kxthemecolor
