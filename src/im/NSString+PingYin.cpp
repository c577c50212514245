/*
 * Turns names into pinyin forms and searches those forms for a typed key. One loop makes both
 * kinds of initials, a table gives the letter of a Chinese character, and the full pinyin comes
 * from PYMethod. The match tries the cheap initials first and converts the whole text only when
 * they leave a chance of a hit.
 */
#include "im/NSString+PingYin.h"

#include "im/PYMethod.h"
#include "im/PinyinTables.h"


namespace {

// Tested after the letters, so this range decides for digits, signs and spaces: a tab (9) is
// dropped, a space (32) kept.
constexpr char16_t kFirstKept = 27;
constexpr char16_t kLastKept = 122;

bool isHan(char16_t u) { return u >= pinyintables::FirstHan && u <= pinyintables::LastHan; }
bool isUpper(char16_t u) { return u >= u'A' && u <= u'Z'; }
bool isLower(char16_t u) { return u >= u'a' && u <= u'z'; }

QString initials(const QString &text, bool keepOthers)
{
    if (text.isNull())
        return QString();
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (isHan(u))
            out.append(QChar(pinyintables::kPinyinFirstLetters[u - pinyintables::FirstHan]));
        else if (isUpper(u))
            out.append(c);
        else if (isLower(u))
            out.append(QChar(u - u'a' + u'A'));
        else if (keepOthers && u >= kFirstKept && u <= kLastKept)
            out.append(c);
    }
    return out;
}

// The range counts in `form`, not in the name: "s" in "ZS", the initials of "张三", gives location 1
// and length 1.
bool findIn(const QString &form, const QString &key, PingYin::MatchRange *range)
{
    const qsizetype at = form.indexOf(key, 0, Qt::CaseInsensitive);
    if (at < 0)
        return false;
    if (range)
        *range = {at, key.size()};
    return true;
}

} // namespace

namespace PingYin {

QString pinyinString(const QString &text)
{
    return initials(text, false);
}

QString pinyinStringWithOtherCharacters(const QString &text)
{
    return initials(text, true);
}

QString pinyinFullString(const QString &text)
{
    // The converter raises nothing; a text it cannot read comes back empty.
    return PYMethod::getPinYin(text);
}

QString sortedCharacter(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return LastBucket;
    const char16_t u = trimmed.front().unicode();
    if (isHan(u))
        return QString(QChar(pinyintables::kPinyinFirstLetters[u - pinyintables::FirstHan]));
    if (isLower(u))
        return QString(QChar(u - u'a' + u'A'));
    if (isUpper(u))
        return QString(QChar(u));
    return LastBucket;
}

bool isMatchPinYinString(const QString &text, const QString &key, MatchRange *range)
{
    if (key.isEmpty())
        return false;
    const QString first = pinyinString(text);
    if (findIn(first, key, range))
        return true;
    // Keeps a key from matching inside a syllable it cannot start: "han" is in "ZHANGSAN", but H
    // is not among the initials "ZS", so only the text itself is searched then.
    if (first.contains(key.front(), Qt::CaseInsensitive) && findIn(pinyinFullString(text), key, range))
        return true;
    return findIn(text, key, range);
}

} // namespace PingYin
