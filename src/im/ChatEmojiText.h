#pragma once

#include "ui/text/AttributedString.h"

#include <QSizeF>
#include <QString>

// The emoji conversion the text rows share: every code of the emoji table
// ("[name]") becomes its picture, 25 x 25 points, centred on a line of the
// 16 pt system font; a code whose picture is missing is dropped. A "[" with
// no matching code stays text, and a later "]" may still close a longer
// candidate from the same "[".
namespace chatemoji {

ui::AttributedString convert(const QString &text);
// The text in the 16 pt system font, laid out in `width` with no line limit.
QSizeF laidOutSize(ui::AttributedString text, double width);
// laidOutSize(convert(text), width), remembered for the text, the width and
// the font: a chat opened again, or a row measured again, does not lay the
// same text out anew. On a first measure the conversion is handed back in
// `converted` (when given), so that a caller that shows the text need not
// convert it twice.
QSizeF measuredSize(const QString &text, double width, ui::AttributedString *converted = nullptr);
// convert(), measuring into `contentSize` when it holds no height yet.
ui::AttributedString convertCaching(const QString &text, QSizeF &contentSize, double width);

constexpr double AttachmentSide = 25;

} // namespace chatemoji
