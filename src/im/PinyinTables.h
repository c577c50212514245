#pragma once

// The language data of the pinyin conversions, written at build time by
// tools/pinyingen (from ICU's Han-Latin transliteration and iconv's GBK).
namespace pinyintables {

// The upper-case initial of U+4E00 + i, for U+4E00 .. U+9FA5.
extern const char kPinyinFirstLetters[20902];
// (lead - 0x81) * 191 + (trail - 0x40) of a two-byte GBK code: 0 for no
// reading, else the 1-based place of its syllable in kPinyinSyllables.
extern const int kGBKSyllableIndex[24066];
// Upper-case toneless syllables, ü written V; one place is empty.
extern const char *const kPinyinSyllables[405];
// trail - 0xA1 of the GBK codes 0xA2A1 .. 0xA2FE: the number the symbol shows, or "".
extern const char *const kGBKRow2Readings[94];

constexpr int FirstLetterCount = 20902;
constexpr char16_t FirstHan = 0x4E00;
constexpr char16_t LastHan = 0x9FA5;

} // namespace pinyintables
