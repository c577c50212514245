#pragma once

#include <QString>

#include <optional>

// Chinese and Latin names in pinyin: the initials, the full pinyin, a
// one-letter bucket for indexed lists, and a match of a typed key against
// any of these forms.
namespace PingYin {

// Where a key matched: positions in the form it matched in.
struct MatchRange {
    qsizetype location = 0;
    qsizetype length = 0;
    bool operator==(const MatchRange &) const = default;
};

// Initials of the Chinese characters and the letters, upper-cased; all
// else is dropped. Null for a null text.
QString pinyinString(const QString &text);
// The same, keeping digits, spaces, signs and the controls from 27 to 122.
QString pinyinStringWithOtherCharacters(const QString &text);
// The full pinyin (PYMethod::getPinYin).
QString pinyinFullString(const QString &text);
// The first letter of the trimmed text, or "{" (after "Z") for anything else.
QString sortedCharacter(const QString &text);
// Whether the key matches the initials, then the full pinyin (when the
// key's first character is among the initials), then the text itself,
// ignoring case; the range of the match goes to `range` when given.
bool isMatchPinYinString(const QString &text, const QString &key, MatchRange *range = nullptr);

inline const QString LastBucket = QStringLiteral("{");

} // namespace PingYin
