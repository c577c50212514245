/*
 * Turns a constant table of code points into an ordered list of one-character strings, and
 * separately tests the start of a text against fixed Unicode ranges. The static lookups read the
 * shared instance, whose construction uses up a process-wide once flag, so any instance made later
 * keeps an empty list. The text test never consults the list, so a character can pass it without
 * being listed.
 */
#include "comment/model/EmojHelper.h"

#include "foundation/ClassRegistry.h"

#include <array>
#include <mutex>

namespace {

[[maybe_unused]] const bool kEmojHelperRegistered =
    fnd::ClassRegistry::registerClass<EmojHelper>(QStringLiteral("EmojHelper"));

// Position here becomes the entry's index, so inserting or reordering shifts later indexes. Keep
// the array size in step: too small fails to compile, too large adds U+0000 entries.
constexpr std::array<char32_t, 165> kEmojHelperCodePoints = {
    0x1F625, 0x1F60F, 0x1F614, 0x1F601, 0x1F609, 0x1F631, 0x1F616, 0x1F61A, 0x1F61D, 0x1F60C, 0x1F628, 0x1F637,
    0x1F633, 0x1F612, 0x1F630, 0x1F632, 0x1F62D, 0x1F61C, 0x1F618, 0x1F621, 0x1F4AA, 0x1F44A, 0x1F44D, 0x261D,
    0x1F44F, 0x270C,  0x1F44E, 0x1F64F, 0x1F44C, 0x1F448, 0x1F449, 0x1F446, 0x1F447, 0x1F440, 0x1F443, 0x1F444,
    0x1F442, 0x1F35A, 0x1F35D, 0x1F35C, 0x1F359, 0x1F367, 0x1F363, 0x1F382, 0x1F35E, 0x1F354, 0x1F373, 0x1F35F,
    0x1F37A, 0x1F37B, 0x1F378, 0x2615,  0x1F34E, 0x1F34A, 0x1F353, 0x1F349, 0x1F48A, 0x1F6AC, 0x1F384, 0x1F339,
    0x1F389, 0x1F334, 0x1F49D, 0x1F380, 0x1F388, 0x1F41A, 0x1F48D, 0x1F4A3, 0x1F451, 0x1F514, 0x2B50,  0x2728,
    0x1F4A8, 0x1F4A6, 0x1F525, 0x1F3C6, 0x1F4B0, 0x1F4A4, 0x26A1,  0x1F463, 0x1F4A9, 0x1F489, 0x2668,  0x1F4EB,
    0x1F511, 0x1F512, 0x2708,  0x1F684, 0x1F697, 0x1F6A4, 0x1F6B2, 0x1F40E, 0x1F680, 0x1F68C, 0x26F5,  0x1F469,
    0x1F468, 0x1F467, 0x1F466, 0x1F435, 0x1F419, 0x1F437, 0x1F480, 0x1F424, 0x1F428, 0x1F42E, 0x1F414, 0x1F438,
    0x1F47B, 0x1F41B, 0x1F420, 0x1F436, 0x1F42F, 0x1F47C, 0x1F427, 0x1F433, 0x1F42D, 0x1F452, 0x1F457, 0x1F484,
    0x1F460, 0x1F462, 0x1F302, 0x1F45C, 0x1F459, 0x1F455, 0x1F45F, 0x2601,  0x2600,  0x2614,  0x1F319, 0x26C4,
    0x2B55,  0x274C,  0x2754,  0x2755,  0x260E,  0x1F4F7, 0x1F4F1, 0x1F4E0, 0x1F4BB, 0x1F3A5, 0x1F3A4, 0x1F52B,
    0x1F4BF, 0x1F493, 0x2663,  0x1F004, 0x303D,  0x1F3B0, 0x1F6A5, 0x1F6A7, 0x1F3B8, 0x1F488, 0x1F6C0, 0x1F6BD,
    0x1F3E0, 0x26EA,  0x1F3E6, 0x1F3E5, 0x1F3E8, 0x1F3E7, 0x1F3EA, 0x1F6B9, 0x1F6BA,
};

// Single units that count as emoji: ranges, then lone characters.
struct EmojHelperUnitRange {
    char16_t first;
    char16_t last;
};
constexpr std::array<EmojHelperUnitRange, 4> kEmojHelperUnitRanges = {{
    {0x2100, 0x27FF},
    {0x2B05, 0x2B07},
    {0x2934, 0x2935},
    {0x3297, 0x3299},
}};
constexpr std::array<char16_t, 8> kEmojHelperUnits = {0x00A9, 0x00AE, 0x303D, 0x3030, 0x2B55, 0x2B1C, 0x2B1B, 0x2B50};

bool emojHelperUnitIsEmoji(char16_t unit)
{
    for (const EmojHelperUnitRange &range : kEmojHelperUnitRanges) {
        if (unit >= range.first && unit <= range.last)
            return true;
    }
    for (const char16_t single : kEmojHelperUnits) {
        if (unit == single)
            return true;
    }
    return false;
}

} // namespace

EmojHelper &EmojHelper::shareInstance()
{
    // Allocated and never deleted, so references to it stay valid through static destruction.
    static EmojHelper *shared = new EmojHelper(Shared{});
    return *shared;
}

qint64 EmojHelper::emojCount()
{
    return shareInstance().m_emojList.size();
}

std::shared_ptr<EmojInfo> EmojHelper::emojAtIndex(quint64 index)
{
    const QList<std::shared_ptr<EmojInfo>> &list = shareInstance().m_emojList;
    // The bound is checked unsigned before the cast: with 165 entries, 164 is the last valid index
    // and a negative argument wraps to a huge one, giving null.
    return index < quint64(list.size()) ? list.at(qsizetype(index)) : nullptr;
}

bool EmojHelper::isEmojStr(const QString &text)
{
    if (text.isEmpty())
        return false;
    const QChar first = text.at(0);
    if (first.isHighSurrogate()) {
        if (text.size() < 2)
            return false;
        // U+1F625 is stored as D83D DE25; joined again it falls inside the range below. Text after
        // the pair is ignored.
        const char32_t codePoint = QChar::surrogateToUcs4(first, text.at(1));
        return codePoint >= 0x1D000 && codePoint <= 0x1F77F;
    }
    // Of two units only a keycap counts: a character with a variation
    // selector after it (U+2600 U+FE0F) answers no, as this test always has.
    if (text.size() >= 2)
        return text.at(1).unicode() == 0x20E3;
    return emojHelperUnitIsEmoji(first.unicode());
}

EmojHelper::EmojHelper()
{
    // Whoever makes an instance first, the shared one is made before it and
    // so is the one filled.
    shareInstance();
    m_emojList.reserve(100);
    createEmojiList();
}

// Must not call shareInstance(): this runs while that function's static is still being
// initialised.
EmojHelper::EmojHelper(Shared)
{
    m_emojList.reserve(100);
    createEmojiList();
}

EmojHelper::~EmojHelper() = default;

void EmojHelper::createEmojiList()
{
    // The flag is shared by all instances, so the captured pointer is that of the first caller.
    static std::once_flag built;
    std::call_once(built, [this] {
        for (size_t i = 0; i < kEmojHelperCodePoints.size(); ++i) {
            auto info = std::make_shared<EmojInfo>();
            // The explicit length of 1 is needed because the table has no terminating zero.
            // U+1F625 gives two UTF-16 units, U+261D one.
            info->setEmjStr(QString::fromUcs4(&kEmojHelperCodePoints[i], 1));
            info->setIndex(i);
            m_emojList.append(info);
        }
    });
}
