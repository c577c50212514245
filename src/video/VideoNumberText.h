#pragma once

#include <QString>

// Numbers the video records carry as text, read and written without the
// locale machinery of QString's own conversions: every row bound as a list
// scrolls reads a count and a time and writes a few numbers. The results are
// those of QString::toLongLong, QString::toDouble and QString::number.
namespace VideoNumberText {

// As QString::toLongLong reads the text: 0 for none.
qlonglong integerOf(const QString &text);
// As QString::toDouble reads the text: 0 for none.
double numberOf(const QString &text);
// Appends the decimal digits of n (a sign first when negative).
void appendInteger(QString &out, qlonglong n);

} // namespace VideoNumberText
