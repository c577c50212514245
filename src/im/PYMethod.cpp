#include "im/PYMethod.h"

#include "im/PinyinTables.h"

#include <iconv.h>

#include <algorithm>

namespace {

constexpr unsigned char kSpace = 0x20;
constexpr unsigned char kStar = 0x2A;
constexpr unsigned char kFirstLead = 0x81;
constexpr unsigned char kFirstTrail = 0x40;
constexpr unsigned char kLastByte = 0xFE;
constexpr unsigned char kRow2 = 0xA2;
constexpr unsigned char kFullWidthRow = 0xA3;
constexpr unsigned char kRowFirstTrail = 0xA1;
constexpr int kTrailsPerLead = 191;
constexpr unsigned kFo = 0xB7F0;    // 佛
constexpr unsigned kChang = 0xB3A4; // 长

// One converter per thread, opened on first use: opening one costs more
// than converting a name.
class Gb18030Encoder {
public:
    Gb18030Encoder() : m_cd(iconv_open("GB18030", "UTF-8")) {}
    ~Gb18030Encoder()
    {
        if (m_cd != iconv_t(-1))
            iconv_close(m_cd);
    }
    std::optional<QByteArray> encode(const QByteArray &utf8)
    {
        if (m_cd == iconv_t(-1))
            return std::nullopt;
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        // GB18030 takes at most four bytes for a character UTF-8 writes in one to four.
        QByteArray out(utf8.size() * 4 + 4, Qt::Uninitialized);
        char *in = const_cast<char *>(utf8.constData());
        size_t inLeft = size_t(utf8.size());
        char *pout = out.data();
        size_t outLeft = size_t(out.size());
        if (iconv(m_cd, &in, &inLeft, &pout, &outLeft) == size_t(-1))
            return std::nullopt;
        out.resize(out.size() - qsizetype(outLeft));
        return out;
    }

private:
    iconv_t m_cd;
};

bool isFourByteSequence(const QByteArray &b, qsizetype i)
{
    const auto at = [&b](qsizetype k) { return static_cast<unsigned char>(b[k]); };
    return i + 3 < b.size() && at(i) >= kFirstLead && at(i) <= kLastByte && at(i + 1) >= 0x30 && at(i + 1) <= 0x39
           && at(i + 2) >= kFirstLead && at(i + 2) <= kLastByte && at(i + 3) >= 0x30 && at(i + 3) <= 0x39;
}

void appendReading(QByteArray &out, unsigned char lead, unsigned char trail)
{
    using namespace pinyintables;
    if (lead == kRow2) {
        if (trail < kRowFirstTrail)
            out.append(char(kSpace));
        else
            out.append(kGBKRow2Readings[trail - kRowFirstTrail]);
        return;
    }
    if (lead == kFullWidthRow) {
        // Full-width letters, digits and signs read as their ASCII forms.
        out.append(trail >= kRowFirstTrail ? char(trail - 0x80) : char(kSpace));
        return;
    }
    const unsigned code = unsigned(lead) << 8 | trail;
    if (code == kFo) {
        out.append("FO");
        return;
    }
    if (code == kChang) {
        out.append("CHANG");
        return;
    }
    const int index = (lead - kFirstLead) * kTrailsPerLead + (trail - kFirstTrail);
    const int syllable = kGBKSyllableIndex[index];
    if (syllable == 0)
        out.append(char(kSpace));
    else
        out.append(kPinyinSyllables[syllable - 1]);
}

} // namespace

std::optional<QByteArray> PYMethod::gb18030(const QString &text)
{
    thread_local Gb18030Encoder encoder;
    return encoder.encode(text.toUtf8());
}

QString PYMethod::getPinYin(const QString &text)
{
    if (text.isNull())
        return QString();
    // GB18030 keeps ASCII as it is: a plain name needs no conversion.
    if (std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; })) {
        QString out;
        out.reserve(text.size());
        for (const QChar c : text) {
            const char16_t u = c.unicode();
            if (u != kSpace && u != kStar)
                out.append(u >= u'a' && u <= u'z' ? QChar(u - u'a' + u'A') : c);
        }
        return out;
    }
    const std::optional<QByteArray> encoded = gb18030(text);
    if (!encoded)
        return QStringLiteral("");
    const QByteArray &b = *encoded;
    QByteArray out;
    out.reserve(b.size() * 3);
    for (qsizetype i = 0; i < b.size();) {
        const auto c = static_cast<unsigned char>(b[i]);
        if (c < 0x80) {
            if (c != kSpace && c != kStar)
                out.append(c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : char(c));
            ++i;
        } else if (isFourByteSequence(b, i)) {
            // Characters beyond GBK (emoji and the like) have no reading
            // and add nothing; read byte by byte they would leave digits.
            i += 4;
        } else if (c >= kFirstLead && i + 1 < b.size() && static_cast<unsigned char>(b[i + 1]) >= kFirstTrail
                   && static_cast<unsigned char>(b[i + 1]) <= kLastByte && c <= kLastByte) {
            appendReading(out, c, static_cast<unsigned char>(b[i + 1]));
            i += 2;
        } else {
            ++i;
        }
    }
    return QString::fromLatin1(out);
}
