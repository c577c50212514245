#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The full-pinyin converter behind PingYin::pinyinFullString: the text in
// GB18030 (through iconv), each GBK character replaced by its syllable.
class PYMethod {
public:
    // Upper-case syllables and ASCII; null for a null text, empty for a text
    // that cannot be encoded.
    static QString getPinYin(const QString &text);
    // The text's GB18030 bytes; nothing when it cannot be encoded.
    static std::optional<QByteArray> gb18030(const QString &text);
};
