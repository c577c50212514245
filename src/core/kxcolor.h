#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <QStringList>

// Colours from the texts and numbers that configuration files, server records
// and templates carry. A result that "is no colour" is an invalid QColor.
namespace kxcolor {

// "RRGGBB", or "RRGGBBAA" whose last pair is a decimal percentage of opacity
// ("80" = 0.8): that is how the colour configuration writes alpha.
QColor kx_colorWithHexString(const QString &text);
// "RRGGBB" or "RGB" with the given alpha.
QColor colorWithHexString(const QString &text, double alpha);
// A decimal 0xRRGGBB value, or "0x" hex digits (an alpha byte in front is dropped).
QColor colorWithIntegerString(const QString &text);
// "#RRGGBB" (exactly 7 characters), else grey.
QColor colorWithRGBString(const QString &text);
QColor colorWithUnInteger(quint32 value);
// 0xAARRGGBB; a zero top byte means opaque.
QColor fromHexValue(quint32 value);
QColor fromHexValueAlpha(quint32 value, double alpha);
// 0xRGB, one hex digit per channel.
QColor fromShortHexValue(quint32 value);
QColor fromShortHexValueAlpha(quint32 value, double alpha);
QColor randomColor();
// A 1 x 1 picture filled with the colour.
QImage createImageWithColor(const QColor &color);
// Three texts: the integer parts of the red, green and blue fractions.
QStringList changeUIColorToRGB(const QColor &color);

// The leading hexadecimal number of a text (an optional "0x" first), 0 when none.
quint32 HtmlIntegerValueFromHex(const QString &text);
// The leading decimal number of a text, 0 when none.
int HtmlIntegerValueFromhexadecimal(const QString &text);

} // namespace kxcolor
