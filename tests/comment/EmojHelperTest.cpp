/*
 * Checks a fixed list of 165 emoji characters and the test that tells whether a text counts as an
 * emoji. The list is read by index through static calls backed by one shared instance, while an
 * instance made by class name stays empty. Expected texts are built from code points, which keeps
 * characters outside the 16-bit range unambiguous.
 */
#include "comment/model/EmojHelper.h"

#include "foundation/ClassRegistry.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace {

QString emojHelperText(std::initializer_list<char32_t> codePoints)
{
    const std::vector<char32_t> points(codePoints);
    // Converts from UTF-32, so 0x1F625 becomes a surrogate pair of two QChars while 0x261D stays a
    // single one.
    return QString::fromUcs4(points.data(), qsizetype(points.size()));
}

} // namespace

TEST(EmojHelperTest, TheListHoldsTheCharactersInTheirOrder)
{
    ASSERT_EQ(EmojHelper::emojCount(), 165);
    EXPECT_EQ(EmojHelper::emojAtIndex(0)->emjStr(), emojHelperText({0x1F625}));
    EXPECT_EQ(EmojHelper::emojAtIndex(23)->emjStr(), emojHelperText({0x261D}));
    EXPECT_EQ(EmojHelper::emojAtIndex(147)->emjStr(), emojHelperText({0x1F004}));
    EXPECT_EQ(EmojHelper::emojAtIndex(164)->emjStr(), emojHelperText({0x1F6BA}));
    // The last valid index is 164; one past it gives a null pointer, so callers can test the
    // result.
    EXPECT_EQ(EmojHelper::emojAtIndex(165), nullptr);
    for (quint64 i = 0; i < 165; ++i) {
        const std::shared_ptr<EmojInfo> info = EmojHelper::emojAtIndex(i);
        EXPECT_EQ(info->index(), i);
        // Counts code points, since the string's own size would be 2 for a surrogate pair.
        EXPECT_EQ(info->emjStr().toUcs4().size(), 1) << "entry " << i << " is one character";
        // A stored variation selector would matter: the cases further down show that 0x2600
        // followed by 0xFE0F is not taken for an emoji.
        EXPECT_FALSE(info->emjStr().contains(QChar(0xFE0F))) << "entry " << i;
        EXPECT_TRUE(info->imageName().isEmpty() && info->codeID().isEmpty()) << "entry " << i;
    }
}

TEST(EmojHelperTest, OnlyTheSharedInstanceIsFilledWhateverIsMadeFirst)
{
    const std::unique_ptr<EmojHelper> byName = fnd::ClassRegistry::create<EmojHelper>("EmojHelper");
    ASSERT_NE(byName, nullptr);
    // Constructing a helper does not fill its list, so code that needs the characters has to go
    // through the shared instance.
    EXPECT_TRUE(byName->emojList().isEmpty());
    EXPECT_EQ(EmojHelper::shareInstance().emojList().size(), 165);
    EXPECT_NE(&EmojHelper::shareInstance(), byName.get());
}

TEST(EmojHelperTest, IsEmojStrLooksAtTheFirstCharacterOrAKeycap)
{
    // A leading supplementary character decides by itself, so letters after it do no harm, and
    // 0x1F600 is stored as the pair D83D DE00. D83D alone is half a character and is rejected. A
    // symbol such as 0x2600 has to stand alone, while a digit passes when 0x20E3 follows it.
    const struct {
        const char *desc;
        QString text;
        bool emoji;
    } cases[] = {
        {"a face of the supplementary planes", emojHelperText({0x1F600}), true},
        {"past the last emoji block", emojHelperText({0x1F7E0}), false},
        {"the lowest supplementary emoji", emojHelperText({0x1D000}), true},
        {"a symbol alone", emojHelperText({0x2600}), true},
        {"a symbol with a variation selector", emojHelperText({0x2600, 0xFE0F}), false},
        {"a keycap", emojHelperText({'1', 0x20E3}), true},
        {"copyright", emojHelperText({0x00A9}), true},
        {"a star of the single list", emojHelperText({0x2B50}), true},
        {"an arrow of a short range", emojHelperText({0x2935}), true},
        {"a letter", "a", false},
        {"two letters", "ab", false},
        {"a lone high surrogate", QString(QChar(0xD83D)), false},
        {"a face followed by letters", emojHelperText({0x1F600, 'a', 'b'}), true},
        {"letters followed by a face", emojHelperText({'a', 'b', 0x1F600}), false},
        {"empty", "", false},
        {"null", QString(), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(EmojHelper::isEmojStr(c.text), c.emoji) << c.desc;
}
