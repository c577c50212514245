#include "comment/KXEmoji.h"

#include "foundation/Bundle.h"
#include "ui/controls/ImageNamed.h"

#include <QDir>
#include <QImage>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A bundle holding only the pictures a test writes into it.
class EmojiBundle {
public:
    EmojiBundle() : m_previous(fnd::Bundle::path())
    {
        fnd::Bundle::setPath(m_dir.path());
        ui::clearImageCache();
    }
    ~EmojiBundle()
    {
        fnd::Bundle::setPath(m_previous);
        ui::clearImageCache();
    }
    // A square of the colour under images/<name>.
    void addPicture(const QString &name, const QColor &color)
    {
        const QString path = m_dir.path() + "/images/" + name;
        QDir().mkpath(QFileInfo(path).path());
        QImage image(8, 8, QImage::Format_ARGB32);
        image.fill(color);
        ASSERT_TRUE(image.save(path));
    }

private:
    QTemporaryDir m_dir;
    QString m_previous;
};

} // namespace

TEST(KXEmojiTest, TheFullTableHoldsFacesPicturesAndMarksUnderDistinctPictureNames)
{
    const KXEmoji emoji;
    const KXEmoji::CodeTable &table = emoji.emojiDicType0();
    EXPECT_EQ(table.size(), 52);
    const QList<QString> pictures = table.values();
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
    EXPECT_EQ(QSet<QString>(cache.keyBegin(), cache.keyEnd()),
              QSet<QString>({"emoji26.png", "emojiPic/sp/Expression16.png", "内容po.png"}));
    EXPECT_EQ(cache.value("emoji26.png").qimage().pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(cache.value("内容po.png").qimage().pixelColor(0, 0), QColor(Qt::blue));
}
