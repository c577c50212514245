// Writes the pinyin tables of the chat module's name conversions as one C++
// source file: the readings come from ICU's Han-Latin transliteration, the
// GBK codes from iconv, and a short list of fixed values (below) settles the
// characters whose table value the application has always used. Nothing is
// downloaded; the same libraries give the same file on every machine.
//
//   pinyingen --out <file.cpp>

#include <unicode/normalizer2.h>
#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <iconv.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr char32_t kFirstHan = 0x4E00;
constexpr char32_t kLastHan = 0x9FA5;
constexpr int kLeadCount = 126;  // 0x81 .. 0xFE
constexpr int kTrailCount = 191; // 0x40 .. 0xFE
constexpr int kSyllableCount = 405;

// The first letters the application's table has always given, where the
// transliteration reads otherwise (the first entries of the range and the
// characters named with it).
const std::map<char32_t, char> kFirstLetterFixes = {
    {0x4E00, 'Y'}, {0x4E01, 'D'}, {0x4E02, 'Y'}, {0x4E03, 'Q'}, {0x4E04, 'S'}, {0x4E05, 'X'}, {0x4E06, 'M'},
    {0x4E07, 'W'}, {0x4E08, 'Z'}, {0x4E09, 'S'}, {0x4E0A, 'S'}, {0x4E0B, 'X'}, {0x4E0C, 'J'}, {0x4E0D, 'B'},
    {0x4E0E, 'Y'}, {0x4E0F, 'M'}, {U'中', 'Z'},  {U'国', 'G'},  {U'长', 'Z'},  {U'佛', 'B'},
};
// Readings of the GBK index the application relies on; an empty one means
// no reading (the converter spells that character itself).
const std::map<char32_t, std::string> kReadingFixes = {
    {U'李', "LI"}, {U'四', "SI"}, {U'三', "SAN"}, {U'王', "WANG"}, {U'行', "HANG"}, {U'吕', "LV"}, {U'佛', ""},
};

// One toneless, upper-case syllable with ü written V, or "" when the
// transliteration gives no Latin reading.
class Reader {
public:
    Reader()
    {
        UErrorCode status = U_ZERO_ERROR;
        m_han.reset(icu::Transliterator::createInstance("Han-Latin", UTRANS_FORWARD, status));
        m_nfd = icu::Normalizer2::getNFDInstance(status);
        if (U_FAILURE(status) || !m_han)
            throw std::runtime_error(std::string("ICU: ") + u_errorName(status));
    }

    std::string syllable(char32_t c) const
    {
        icu::UnicodeString text{UChar32(c)};
        m_han->transliterate(text);
        UErrorCode status = U_ZERO_ERROR;
        const icu::UnicodeString decomposed = m_nfd->normalize(text, status);
        std::string out;
        for (int32_t i = 0; i < decomposed.length(); ++i) {
            const char16_t u = decomposed.charAt(i);
            if (u == 0x0308 && !out.empty() && out.back() == 'U') {
                out.back() = 'V';
            } else if (u >= 'a' && u <= 'z') {
                out.push_back(char(u - 'a' + 'A'));
            } else if (u >= 'A' && u <= 'Z') {
                out.push_back(char(u));
            } else if (u >= 0x0300 && u <= 0x036F) {
                continue; // tone marks
            } else if (u == ' ' || u == '\'') {
                break; // a second reading: the first one stands
            } else {
                return {}; // not transliterated
            }
        }
        return out;
    }

private:
    std::unique_ptr<icu::Transliterator> m_han;
    const icu::Normalizer2 *m_nfd = nullptr;
};

// The character of a two-byte GBK code, or 0.
char32_t fromGbk(iconv_t cd, unsigned char lead, unsigned char trail)
{
    char in[2] = {char(lead), char(trail)};
    char out[8] = {};
    char *pin = in, *pout = out;
    size_t inLeft = 2, outLeft = sizeof out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &pin, &inLeft, &pout, &outLeft) == size_t(-1) || inLeft != 0)
        return 0;
    if (sizeof out - outLeft != 4)
        return 0;
    const auto *b = reinterpret_cast<const unsigned char *>(out);
    return char32_t(b[0]) | char32_t(b[1]) << 8 | char32_t(b[2]) << 16 | char32_t(b[3]) << 24;
}

bool isHan(char32_t c)
{
    return (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF);
}

void writeStringArray(std::ostream &out, const char *name, const std::vector<std::string> &values)
{
    out << "const char *const " << name << "[" << values.size() << "] = {\n";
    for (size_t i = 0; i < values.size(); ++i)
        out << "    \"" << values[i] << "\"," << ((i % 8 == 7) ? "\n" : "");
    out << "\n};\n\n";
}

} // namespace

int main(int argc, char **argv)
{
    std::string outPath;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--out")
            outPath = argv[i + 1];
    if (outPath.empty()) {
        std::cerr << "usage: pinyingen --out <file.cpp>\n";
        return 2;
    }
    try {
        const Reader reader;

        // First letters of U+4E00 .. U+9FA5.
        std::string first;
        int unread = 0;
        for (char32_t c = kFirstHan; c <= kLastHan; ++c) {
            const auto fixed = kFirstLetterFixes.find(c);
            if (fixed != kFirstLetterFixes.end()) {
                first.push_back(fixed->second);
                continue;
            }
            const std::string s = reader.syllable(c);
            unread += s.empty();
            // A character without a reading keeps the table's place as "#".
            first.push_back(s.empty() ? '#' : s[0]);
        }

        // Readings of the two-byte GBK codes.
        iconv_t cd = iconv_open("UTF-32LE", "GBK");
        if (cd == iconv_t(-1)) {
            std::cerr << "pinyingen: iconv has no GBK\n";
            return 1;
        }
        std::vector<std::string> readings(size_t(kLeadCount) * kTrailCount);
        std::map<std::string, int> uses;
        for (int lead = 0; lead < kLeadCount; ++lead) {
            for (int trail = 0; trail < kTrailCount; ++trail) {
                const char32_t c = fromGbk(cd, (unsigned char)(0x81 + lead), (unsigned char)(0x40 + trail));
                if (!c || !isHan(c))
                    continue;
                const auto fixed = kReadingFixes.find(c);
                const std::string s = fixed != kReadingFixes.end() ? fixed->second : reader.syllable(c);
                if (s.empty())
                    continue;
                readings[size_t(lead) * kTrailCount + size_t(trail)] = s;
                ++uses[s];
            }
        }
        iconv_close(cd);

        // The syllables in alphabetical order, the last place left empty. Past
        // the table's size the rarest syllables go to that empty place.
        std::vector<std::pair<std::string, int>> byUse(uses.begin(), uses.end());
        std::stable_sort(byUse.begin(), byUse.end(), [](const auto &a, const auto &b) { return a.second > b.second; });
        if (byUse.size() > size_t(kSyllableCount - 1))
            byUse.resize(size_t(kSyllableCount - 1));
        std::set<std::string> kept;
        for (const auto &[s, n] : byUse)
            kept.insert(s);
        std::vector<std::string> syllables(kept.begin(), kept.end());
        while (syllables.size() < size_t(kSyllableCount - 1))
            syllables.push_back(std::string()); // never reached by the data; keeps the size
        syllables.push_back(std::string());
        std::map<std::string, int> position;
        for (size_t i = 0; i < syllables.size(); ++i)
            if (!syllables[i].empty())
                position.emplace(syllables[i], int(i) + 1);
        const int emptyPosition = kSyllableCount;
        int withReading = 0;
        std::vector<int> index(readings.size(), 0);
        for (size_t i = 0; i < readings.size(); ++i) {
            if (readings[i].empty())
                continue;
            const auto p = position.find(readings[i]);
            index[i] = p != position.end() ? p->second : emptyPosition;
            ++withReading;
        }

        // Row 2 of GBK: the numbers its symbols show.
        std::vector<std::string> row2;
        const auto run = [&row2](int from, int to) {
            for (int n = from; n <= to; ++n)
                row2.push_back(std::to_string(n));
        };
        const auto blank = [&row2](int n) { row2.insert(row2.end(), size_t(n), std::string()); };
        run(1, 10), blank(6), run(1, 20), run(1, 20), run(1, 10), blank(2), run(1, 10), blank(2), run(1, 12), blank(2);

        std::ofstream out(outPath, std::ios::binary | std::ios::trunc);
        out << "// Written by tools/pinyingen at build time; do not edit.\n"
            << "// " << withReading << " GBK codes with a reading, " << unread << " characters of the range without one.\n\n"
            << "#include \"im/PinyinTables.h\"\n\nnamespace pinyintables {\n\n";
        out << "const char kPinyinFirstLetters[" << first.size() << "] = {\n";
        for (size_t i = 0; i < first.size(); ++i)
            out << '\'' << first[i] << "'," << ((i % 32 == 31) ? "\n" : "");
        out << "\n};\n\n";
        out << "const int kGBKSyllableIndex[" << index.size() << "] = {\n";
        for (size_t i = 0; i < index.size(); ++i)
            out << index[i] << ',' << ((i % 32 == 31) ? "\n" : "");
        out << "\n};\n\n";
        writeStringArray(out, "kPinyinSyllables", syllables);
        writeStringArray(out, "kGBKRow2Readings", row2);
        out << "} // namespace pinyintables\n";
        if (!out) {
            std::cerr << "pinyingen: cannot write " << outPath << "\n";
            return 1;
        }
        std::cout << "pinyingen: " << first.size() << " first letters, " << index.size() << " GBK codes (" << withReading
                  << " with a reading), " << kept.size() << " syllables, " << uses.size() << " read\n";
    } catch (const std::exception &e) {
        std::cerr << "pinyingen: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
