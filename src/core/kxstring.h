#pragma once

#include <QFont>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVariantList>

// Text helpers the whole application uses: how much room a text needs, the
// input rules of the login, registration and profile forms, digests, plain
// text from HTML, the emoji test, identifiers and URL parameter escaping.
// A null QString stands for no text: every rule answers false for it.
namespace kxstring {

// The rectangle at 0,0 the text needs within the size (words wrapped, the
// last visible line cut), each side rounded up to a whole point.
QRectF boundingRectWithSize(const QString &text, const QSizeF &size, const QFont &font);

bool isPassword(const QString &text);        // 6 to 20 ASCII letters and digits
bool isValidPassword(const QString &text);   // the same set
bool isVerifyCode(const QString &text);      // exactly six digits
bool isValidateEmail(const QString &text);
bool isValidateMobile(const QString &text);  // eleven digits, the first 1
bool isNumber(const QString &text);          // digits only; the empty text passes
// ASCII or full-width punctuation anywhere in the text.
bool isContainsSpecialChar(const QString &text);
// Whether some text element of the list occurs in the text (an empty one never does).
bool containsStringInArray(const QString &text, const QVariantList &array);
// Whether any composed character of the text is a system emoji.
bool isContainsEmoji(const QString &text);

// 32 lower-case hex digits of the UTF-8 text (up to its first NUL).
QString md5(const QString &text);
// The file's MD5 in hex, read in 8 KiB chunks; a null text when it cannot be read.
QString fileMD5(const QString &path);
// The text without script and style elements and without tags (entities kept).
QString filterHTML(const QString &text);
// The characters the HTML renderer makes of the text; a picture is U+FFFC.
QString noHtmlString(const QString &text);

// A new random UUID, upper-case, 8-4-4-4-12.
QString uuid();
QString documentPath();
// Percent-encoded for a URL parameter: only letters, digits and "-_.~" stay.
QString stringByURLEncodingStringParameter(const QString &text);

} // namespace kxstring
