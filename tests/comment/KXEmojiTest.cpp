/*
 * Checks KXEmoji's tables, from code to picture name and from picture name to loaded image, and
 * the functions that recognise, convert, cap or remove bracketed codes in a text. Picture loading
 * depends on the bundle path and the image cache, which all tests share, so EmojiBundle redirects
 * the path for one test, restores it afterwards and clears the cache both times. The text
 * functions run through tables of cases. replaceEmojiToHtml and replaceEmojiToSpace both work with
 * a limit of eight, but the first counts bracketed runs and the second counts codes.
 */
#include "comment/model/KXEmoji.h"

#include "foundation/Bundle.h"
#include "ui/controls/ImageNamed.h"

#include <QDir>
#include <QImage>
#include <QSet>
#include <QTemporaryDir>

#include <string>

#include <gtest/gtest.h>

namespace {

// A bundle holding only the pictures a test writes into it.
class EmojiBundle {
public:
    // The old path is saved in the initialiser list, before the body redirects the bundle.
    // Clearing the cache keeps out images loaded under the same names from another bundle.
    EmojiBundle() : m_previous(fnd::Bundle::path())
    {
        fnd::Bundle::setPath(m_dir.path());
        ui::clearImageCache();
    }
    ~EmojiBundle()
    {
        // Runs before the members are destroyed, so the bundle path no longer points at the
        // temporary directory when that is deleted.
        fnd::Bundle::setPath(m_previous);
        ui::clearImageCache();
    }
    // A square of the colour under images/<name>.
    void addPicture(const QString &name, const QColor &color)
    {
        const QString path = m_dir.path() + "/images/" + name;
        // A name such as emojiPic/sp/Expression16.png needs its folders first, or save() fails.
        // The assertion below leaves only this helper, not the calling test.
        QDir().mkpath(QFileInfo(path).path());
        QImage image(8, 8, QImage::Format_ARGB32);
        image.fill(color);
        ASSERT_TRUE(image.save(path));
    }

private:
    QTemporaryDir m_dir;
    QString m_previous;
};

// The blank after the tag is part of the expected output, so it also follows a code at the very
// end of a text.
QString emojiTestTag(int width, int height, const char *picture)
{
    return QStringLiteral("<img name=\"emoji\" width=\"%1\" height=\"%2\" src=\"%3\"/> ")
        .arg(width)
        .arg(height)
        .arg(QString::fromUtf8(picture));
}

const QString kSmileTag = emojiTestTag(20, 20, "emoji26.png");

std::string emojiTestText(const QString &text)
{
    return text.toStdString();
}

} // namespace

TEST(KXEmojiTest, TheFullTableHoldsFacesPicturesAndMarksUnderDistinctPictureNames)
{
    const KXEmoji emoji;
    const KXEmoji::CodeTable &table = emoji.emojiDicType0();
    EXPECT_EQ(table.size(), 52);
    const QList<QString> pictures = table.values();
    // Distinct names matter because the picture cache is keyed by them: two codes sharing a
    // picture would leave it fewer than 52 entries.
    EXPECT_EQ(QSet<QString>(pictures.begin(), pictures.end()).size(), 52);
    const struct {
        const char *code;
        const char *picture;
    } cases[] = {
        {"[尴尬]", "emoji1.png"},
        {"[微笑]", "emoji26.png"},
        {"[开心]", "emoji33.png"},
        {"[大笑2]", "emojiPic/sp/Expression1.png"},
        {"[元宝]", "emojiPic/sp/Expression16.png"},
        {"[动态-楼主]", "内容po.png"},
        {"[动态-顶]", "动态-顶.png"},
        {"[动态-精]", "动态-精.png"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(table.value(QString::fromUtf8(c.code)), QString::fromUtf8(c.picture)) << c.code;

    const KXEmoji::SizeTable &sizes = emoji.emojiDicSpec();
    EXPECT_EQ(sizes.size(), 4);
    // About 31.58, which replaceEmojiToHtml cuts to 31 in the tag. [微笑] has no entry and its tag
    // gets 20 by 20.
    EXPECT_DOUBLE_EQ(sizes.value("[可爱]").width, 600.0 / 19);
    EXPECT_EQ(sizes.value("[动态-楼主]"), ui::Size(25, 15));
    EXPECT_FALSE(sizes.contains("[微笑]"));
}

TEST(KXEmojiTest, ThePictureCacheHoldsEveryPictureTheBundleProvidesByPictureName)
{
    EmojiBundle bundle;
    bundle.addPicture("emoji26.png", Qt::red);
    bundle.addPicture("emojiPic/sp/Expression16.png", Qt::green);
    bundle.addPicture("内容po.png", Qt::blue);
    bundle.addPicture("emoji99.png", Qt::black); // not a picture of the table

    const KXEmoji emoji;
    const KXEmoji::PictureCache &cache = emoji.emojiPic();
    // Neither the file that is not in the table nor the 49 table pictures that are absent from
    // this bundle may leave a key.
    EXPECT_EQ(QSet<QString>(cache.keyBegin(), cache.keyEnd()),
              QSet<QString>({"emoji26.png", "emojiPic/sp/Expression16.png", "内容po.png"}));
    EXPECT_EQ(cache.value("emoji26.png").qimage().pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(cache.value("内容po.png").qimage().pixelColor(0, 0), QColor(Qt::blue));
}

TEST(KXEmojiTest, TheBundlePicturesEveryCodeOfTheFullTable)
{
    const KXEmoji::PictureCache &cache = KXEmoji::getEmoji();
    EXPECT_EQ(cache.size(), 52);
    for (const QString &picture : KXEmoji::emojiDic()) {
        EXPECT_TRUE(cache.contains(picture)) << emojiTestText(picture);
        EXPECT_FALSE(cache.value(picture).isNull()) << emojiTestText(picture);
    }
    // The marks are drawn at the size their tags give them.
    EXPECT_EQ(cache.value("内容po.png").size(), ui::Size(25, 15));
    EXPECT_EQ(cache.value("动态-精.png").size(), ui::Size(15, 15));
}

TEST(KXEmojiTest, EachTableCallGivesAnIndependentCopy)
{
    KXEmoji::CodeTable first = KXEmoji::emojiType1();
    const KXEmoji::CodeTable second = KXEmoji::emojiType1();
    first.remove("[微笑]");
    first.insert("[新的]", "emoji99.png");
    EXPECT_EQ(second.size(), 33);
    EXPECT_EQ(second.value("[微笑]"), "emoji26.png");
    EXPECT_FALSE(second.contains("[新的]"));
    EXPECT_EQ(KXEmoji::emojiDic().value("[微笑]"), "emoji26.png");
    EXPECT_FALSE(KXEmoji::emojiDic().contains("[新的]"));

    const KXEmoji::CodeTable pictures = KXEmoji::emojiType2();
    EXPECT_EQ(pictures.size(), 16);
    EXPECT_EQ(pictures.value("[大笑2]"), "emojiPic/sp/Expression1.png");
    EXPECT_EQ(KXEmoji::titleEmoji(),
              KXEmoji::CodeTable({{"[动态-顶]", "动态-顶.png"}, {"[动态-精]", "动态-精.png"}}));
    KXEmoji::CodeTable full = KXEmoji::replaceEmoji();
    EXPECT_EQ(full, KXEmoji::emojiDic());
    full.clear();
    EXPECT_EQ(KXEmoji::emojiDic().size(), 52);
}

// The whole text has to equal a code, brackets included; containing one is not enough.
TEST(KXEmojiTest, CheckEmojiAnswersForExactlyOneCodeOfTheFullTable)
{
    const struct {
        const char *desc;
        QString text;
        bool code;
    } cases[] = {
        {"a face", "[微笑]", true},
        {"a picture", "[元宝]", true},
        {"the poster mark", "[动态-楼主]", true},
        {"the name without brackets", "微笑", false},
        {"a blank inside the brackets", "[微笑 ]", false},
        {"a picture name in brackets", "[emoji26.png]", false},
        {"two codes", "[微笑][微笑]", false},
        {"empty", "", false},
        {"null", QString(), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(KXEmoji::checkEmoji(c.text), c.code) << c.desc;
}

// A run is a bracketed piece, code or not, and counts toward the eight either way. In the nine-run
// case [微笑] is the first, [a] to [f] are the second to seventh and [可爱] is the eighth, so the last
// [微笑] stays text. Since it repeats the first code, the case also shows that a tag replaces one
// run and not every match of its code.
TEST(KXEmojiTest, ReplaceEmojiToHtmlTurnsTheCodesOfTheFirstEightRunsIntoTags)
{
    const QString cute = emojiTestTag(31, 20, "emoji2.png");
    const struct {
        const char *desc;
        QString text;
        QString html;
    } cases[] = {
        {"null", QString(), ""},
        {"empty", "", ""},
        {"blanks", "   ", ""},
        {"a code at the end", "你好[微笑]", "你好" + kSmileTag},
        {"the literal tag", "[微笑]",
         "<img name=\"emoji\" width=\"20\" height=\"20\" src=\"emoji26.png\"/> "},
        {"a wide face, its width truncated", "[可爱]", cute},
        {"the poster mark", "[动态-楼主]", emojiTestTag(25, 15, "内容po.png")},
        {"the featured mark", "[动态-精]", emojiTestTag(15, 15, "动态-精.png")},
        {"a picture code", "a[元宝]b", "a" + emojiTestTag(20, 20, "emojiPic/sp/Expression16.png") + "b"},
        {"a code twice", "[微笑][微笑]", kSmileTag + kSmileTag},
        {"a run that is no code", "[不是][微笑]", "[不是]" + kSmileTag},
        {"a lone closing bracket", "a]b", "a]b"},
        {"a lone opening bracket", "a[b", "a[b"},
        {"a bracket before a code", "[[微笑]", "[" + kSmileTag},
        {"nine runs: the ninth stays", "[微笑][a][b][c][d][e][f][可爱]x[微笑]y",
         kSmileTag + "[a][b][c][d][e][f]" + cute + "x[微笑]y"},
        {"eight runs that are no codes, then a code", "[a][b][c][d][e][f][g][h][微笑]",
         "[a][b][c][d][e][f][g][h][微笑]"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(KXEmoji::replaceEmojiToHtml(c.text), c.html) << c.desc;
}

TEST(KXEmojiTest, ReplaceEmojiToHtmlConvertsALongTextWhole)
{
    // Far past any fixed working buffer: each code stands in a different
    // hundred kilobytes.
    const QString filler = QStringLiteral("一段很长的评论 words ").repeated(4000);
    // One filler is 28 bytes of UTF-8, seven characters of three bytes and seven of one, times
    // 4000: 112000 bytes. The codes begin at bytes 0, 112008 and 224016.
    ASSERT_GT(filler.toUtf8().size(), 100000);
    const QString text = "[微笑]" + filler + "[元宝]" + filler + "[动态-精]" + filler + "end";
    ASSERT_GT(text.toUtf8().size(), 300000);
    const QString expected = kSmileTag + filler + emojiTestTag(20, 20, "emojiPic/sp/Expression16.png") + filler
                             + emojiTestTag(15, 15, "动态-精.png") + filler + "end";
    EXPECT_EQ(KXEmoji::replaceEmojiToHtml(text), expected);
}

// Codes past the eighth are removed with no blank in their place. In the second case [红包] is the
// eighth code, so [鞭炮] and [新年] go and bc[w] is left at the end. That result still holds twelve
// runs, of which replaceEmojiToHtml would reach only the first eight, up to [哭], leaving [元宝] and
// [红包] as text.
TEST(KXEmojiTest, ReplaceEmojiToSpaceKeepsTheFirstEightCodes)
{
    const struct {
        const char *desc;
        QString text;
        QString kept;
    } cases[] = {
        {"ten codes: the last two go", "[微笑][可爱][顶][踩][汗][哭][元宝][红包][鞭炮][新年]",
         "[微笑][可爱][顶][踩][汗][哭][元宝][红包]"},
        {"runs that are no codes stay and are not counted",
         "[微笑][x][可爱][顶]a[y][踩][汗][哭][元宝][z][红包]b[鞭炮]c[w][新年]",
         "[微笑][x][可爱][顶]a[y][踩][汗][哭][元宝][z][红包]bc[w]"},
        {"eight codes stay", "[微笑][可爱][顶][踩][汗][哭][元宝][红包]",
         "[微笑][可爱][顶][踩][汗][哭][元宝][红包]"},
        {"no brackets", "text", "text"},
        {"empty", "", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(KXEmoji::replaceEmojiToSpace(c.text), c.kept) << c.desc;
}

// The codes come from the pieces of the original text, and each is then removed wherever it
// occurs. In [微[微笑]笑][微笑] the pieces name [微笑] twice: the first removal takes both and joins the
// outer halves into a new [微笑], which the second removal takes.
TEST(KXEmojiTest, CheckDataWithEmojiRemovesTheCodesAndKeepsOtherBrackets)
{
    const struct {
        const char *desc;
        QString text;
        QString left;
    } cases[] = {
        {"a code and a run that is none", "[微笑]好[朋友]", "好[朋友]"},
        {"every occurrence", "a[元宝]b[元宝][动态-楼主]c", "abc"},
        {"no brackets", "没有表情", "没有表情"},
        {"a bracket before a code", "[[微笑]", "["},
        {"a lone closing bracket", "a]b[微笑]", "a]b"},
        // Removing the inner code joins the outer brackets into a code that
        // no piece of the original text made; it stays.
        {"a code made by a removal", "[微[微笑]笑]", "[微笑]"},
        // A second piece of that code removes the joined one as well.
        {"a joined code another piece names", "[微[微笑]笑][微笑]", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(KXEmoji::checkDataWithEmoji(c.text), c.left) << c.desc;
}
