#include "im/PYMethod.h"

#include "im/PinyinTables.h"

#include <QVarLengthArray>

#include <iconv.h>

#include <array>
#include <cstdint>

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

template <class Out>
void appendText(Out &out, const char *text)
{
    for (; *text; ++text)
        out.push_back(*text);
}

template <class Out>
void appendReading(Out &out, unsigned char lead, unsigned char trail)
{
    using namespace pinyintables;
    if (lead == kRow2) {
        if (trail < kRowFirstTrail)
            out.push_back(char(kSpace));
        else
            appendText(out, kGBKRow2Readings[trail - kRowFirstTrail]);
        return;
    }
    if (lead == kFullWidthRow) {
        // Full-width letters, digits and signs read as their ASCII forms.
        out.push_back(trail >= kRowFirstTrail ? char(trail - 0x80) : char(kSpace));
        return;
    }
    const unsigned code = unsigned(lead) << 8 | trail;
    if (code == kFo) {
        appendText(out, "FO");
        return;
    }
    if (code == kChang) {
        appendText(out, "CHANG");
        return;
    }
    const int index = (lead - kFirstLead) * kTrailsPerLead + (trail - kFirstTrail);
    const int syllable = kGBKSyllableIndex[index];
    if (syllable == 0)
        out.push_back(char(kSpace));
    else
        appendText(out, kPinyinSyllables[syllable - 1]);
}

template <class Out>
void appendAscii(Out &out, char16_t c)
{
    if (c != kSpace && c != kStar)
        out.push_back(c >= u'a' && c <= u'z' ? char(c - u'a' + u'A') : char(c));
}

using TwoByteCodes = std::array<std::uint16_t, 0x10000>;

// The two-byte GB18030 code of every character of the basic plane that has
// one (0 for none), asked of the converter once, one character at a time:
// the converter keeps no state between characters, so a text's bytes are
// its characters' codes side by side, and a name of such characters needs
// no conversion of its own.
TwoByteCodes makeTwoByteCodes()
{
    TwoByteCodes codes{};
    const iconv_t cd = iconv_open("GB18030", "UTF-16LE");
    if (cd == iconv_t(-1))
        return codes;
    for (std::uint32_t u = 0x80; u < 0x10000; ++u) {
        if (u >= 0xD800 && u <= 0xDFFF)
            continue;
        char in[2] = {char(u & 0xFF), char(u >> 8)};
        unsigned char out[8];
        char *pin = in;
        char *pout = reinterpret_cast<char *>(out);
        size_t inLeft = sizeof in;
        size_t outLeft = sizeof out;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd, &pin, &inLeft, &pout, &outLeft) == size_t(-1) || sizeof out - outLeft != 2)
            continue;
        if (out[0] >= kFirstLead && out[0] <= kLastByte && out[1] >= kFirstTrail && out[1] <= kLastByte)
            codes[u] = std::uint16_t(out[0] << 8 | out[1]);
    }
    iconv_close(cd);
    return codes;
}

const TwoByteCodes &twoByteCodes()
{
    static const TwoByteCodes codes = makeTwoByteCodes();
    return codes;
}

// The text read through the table; nothing when a character has no
// two-byte code (or is half of a pair), which the converter then decides.
std::optional<QString> readThroughTable(const QString &text)
{
    const TwoByteCodes &codes = twoByteCodes();
    QVarLengthArray<char, 256> out;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80) {
            appendAscii(out, u);
            continue;
        }
        const std::uint16_t code = codes[u];
        if (code == 0)
            return std::nullopt;
        appendReading(out, static_cast<unsigned char>(code >> 8), static_cast<unsigned char>(code & 0xFF));
    }
    return QString::fromLatin1(out.data(), out.size());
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
    // GB18030 keeps ASCII as it is, and most names hold only characters
    // of two bytes.
    if (std::optional<QString> read = readThroughTable(text))
        return *std::move(read);
    const std::optional<QByteArray> encoded = gb18030(text);
    if (!encoded)
        return QStringLiteral("");
    const QByteArray &b = *encoded;
    QByteArray out;
    out.reserve(b.size() * 3);
    for (qsizetype i = 0; i < b.size();) {
        const auto c = static_cast<unsigned char>(b[i]);
        if (c < 0x80) {
            appendAscii(out, c);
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
