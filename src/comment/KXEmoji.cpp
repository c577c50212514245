#include "comment/KXEmoji.h"

#include "ui/controls/ImageNamed.h"

#include <array>

namespace {

// Faces: code n is the picture "emoji<n>.png".
const std::array<const char *, 33> kFaceCodes = {
    "[尴尬]", "[可爱]", "[生气]", "[害羞]", "[忧郁]", "[坏笑]",   "[哭]",   "[汗]",   "[难过]", "[惊讶]", "[高兴]",
    "[招呼]", "[心动]", "[装酷]", "[飞吻]", "[惊恐]", "[大笑]",   "[无语]", "[存钱]", "[恶魔]", "[书呆子]", "[喷嚏]",
    "[海盗]", "[嘲笑]", "[生病]", "[微笑]", "[调皮]", "[踩]",     "[顶]",   "[撇嘴]", "[愤怒]", "[眨眼]", "[开心]",
};
// Pictures: code n is "emojiPic/sp/Expression<n>.png".
const std::array<const char *, 16> kPictureCodes = {
    "[大笑2]", "[呆萌2]", "[愤怒2]", "[惊吓2]", "[流泪2]", "[生气2]", "[微笑2]", "[猥琐2]",
    "[晕2]",   "[装酷2]", "[无语2]", "[鞭炮]",  "[红包]",  "[喜庆]",  "[新年]",  "[元宝]",
};
struct Mark {
    const char *code;
    const char *picture;
};
const std::array<Mark, 3> kMarks = {{
    {"[动态-楼主]", "内容po.png"},
    {"[动态-顶]", "动态-顶.png"},
    {"[动态-精]", "动态-精.png"},
}};
struct SpecialSize {
    const char *code;
    double width;
    double height;
};
const std::array<SpecialSize, 4> kSpecialSizes = {{
    {"[可爱]", 600.0 / 19, 20},
    {"[动态-楼主]", 25, 15},
    {"[动态-顶]", 15, 15},
    {"[动态-精]", 15, 15},
}};

KXEmoji::CodeTable fullTable()
{
    KXEmoji::CodeTable table;
    for (size_t i = 0; i < kFaceCodes.size(); ++i)
        table.insert(QString::fromUtf8(kFaceCodes[i]), QStringLiteral("emoji%1.png").arg(i + 1));
    for (size_t i = 0; i < kPictureCodes.size(); ++i)
        table.insert(QString::fromUtf8(kPictureCodes[i]), QStringLiteral("emojiPic/sp/Expression%1.png").arg(i + 1));
    for (const Mark &mark : kMarks)
        table.insert(QString::fromUtf8(mark.code), QString::fromUtf8(mark.picture));
    return table;
}

KXEmoji::SizeTable sizeTable()
{
    KXEmoji::SizeTable table;
    for (const SpecialSize &special : kSpecialSizes)
        table.insert(QString::fromUtf8(special.code), ui::Size(special.width, special.height));
    return table;
}

} // namespace

KXEmoji &KXEmoji::shareInstache()
{
    static KXEmoji *shared = new KXEmoji;
    return *shared;
}

const KXEmoji::PictureCache &KXEmoji::getEmoji()
{
    return shareInstache().m_emojiPic;
}

const KXEmoji::CodeTable &KXEmoji::emojiDic()
{
    return shareInstache().m_emojiDicType0;
}

const KXEmoji::SizeTable &KXEmoji::specEmojiDic()
{
    return shareInstache().m_emojiDicSpec;
}

KXEmoji::KXEmoji()
    : m_emojiDicType0(fullTable())
    , m_emojiDicSpec(sizeTable())
{
    for (const QString &picture : std::as_const(m_emojiDicType0)) {
        const ui::Image image = ui::imageNamed(picture);
        if (!image.isNull())
            m_emojiPic.insert(picture, image);
    }
}
