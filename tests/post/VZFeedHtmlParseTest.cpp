// The HTML the comment builders write for each kind of record, the width a
// reply is laid out at, and the floor's paragraphs as the floor cell reads
// them back from the rendered text.

#include "../core/ThemeFixture.h"

#include "post/model/VZFeedDetailData.h"
#include "post/model/VZFeedDetailDataComments.h"
#include "post/model/VZFeedHtmlParse.h"
#include "post/model/VZHotCommentRecord.h"

#include "account/KXUser.h"
#include "core/kxdate.h"
#include "ui/Screen.h"
#include "ui/richtext/HtmlRichTextReader.h"
#include "ui/richtext/RichTextLayout.h"
#include "ui/richtext/RichTextView.h"

#include <QDateTime>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace {

// The day table's colours, as the templates write them after "#".
const QString kT2 = "555555", kT5 = "d74d1e", kT6 = "444444", kB8 = "fdf1ec";
const QString kSmile = R"(<img name="emoji" width="20" height="20" src="emoji26.png"/> )";
const QString kPosterMark = R"( <img name="emoji" width="25" height="15" src="内容po.png"/> )";

// A reply to someone names the font family quoted, one to the floor bare.
QString replyParagraph(const QString &names, const QString &content, const QString &time)
{
    const QString family = names.contains(" 回复 ") ? "font-family: 'Helvetica Neue';" : "font-family:Helvetica Neue;";
    return R"(<p style="color:#)" + kT6 + R"(; line-height:1.5;font-size:13px;padding:0;margin:0 0 10 0;)" + family + R"(">)"
           + names + " ：" + content + R"(<span style="color:#)" + kT2 + R"(;font-size:12px;">    )" + time
           + "</span></p>";
}

QString replyLink(const QString &id, const QString &style, const QString &name)
{
    return R"(<a href=")" + id + R"(" style="color:#)" + kT5 + ";text-decoration:none;" + style + R"(">)" + name + "</a>";
}

QString replyDiv(const QString &paragraph)
{
    return R"(<div style="padding:0px 10px 3px 0px;margin: 5px 0px 0px 5px;position:relative;">)" + paragraph + "</div>";
}

std::shared_ptr<VZFeedDetailDataComments> makeReply(const QVariantMap &fields, const QString &hasTime = "1")
{
    auto reply = VZFeedDetailDataComments::createWithDictionary(fields);
    reply->hasTime = hasTime;
    return reply;
}

class TestHotComment : public VZHotCommentRecord {
public:
    QString content;
    bool isLongPress = false;
    std::optional<Parent> parent;
    ui::RichText attString;
    ui::Size contentSize;

    QString hotCommentContent() const override { return content; }
    bool hotCommentIsLongPress() const override { return isLongPress; }
    std::optional<Parent> hotCommentParent() const override { return parent; }
    void setHotCommentText(const ui::RichText &text, ui::Size size) override
    {
        attString = text;
        contentSize = size;
    }
};

class VZFeedHtmlParseTest : public ThemeFixture {
protected:
    void TearDown() override
    {
        KXUser::clear();
        ThemeFixture::TearDown();
    }
    static double screenWidth() { return ui::Screen::bounds().size.width; }
};

TEST_F(VZFeedHtmlParseTest, ReplyParagraphFollowsTheTemplates)
{
    const double sent = 1700000000;
    const QString time = kxdate::formatteStringSince1970(sent);
    const QVariantMap base{{"id", "1"}, {"user_id", "7"}, {"user_name", "甲"}, {"to_user_id", "0"},
                           {"content", "好"}, {"publish_time", QString::number(sent, 'f', 0)}};
    auto with = [&](QVariantMap changes) {
        QVariantMap fields = base;
        for (auto it = changes.cbegin(); it != changes.cend(); ++it)
            fields.insert(it.key(), it.value());
        return fields;
    };
    const QString a = replyLink("7", "userA", "甲");
    const QString aMarked = replyLink("7", "userA", "甲" + kPosterMark);
    const QString b = replyLink("9", "userB", "乙");
    const QString bMarked = replyLink("9", "userB", "乙" + kPosterMark);
    struct Case {
        const char *name;
        QVariantMap fields;
        QString hasTime;
        QString expected;
    };
    const QVariantMap target{{"to_user_id", "9"}, {"to_user_name", "乙"}};
    const Case cases[] = {
        {"answers the floor", base, "1", replyParagraph(a, "好", time)},
        {"time hidden", base, "0", replyParagraph(a, "好", "")},
        {"answers someone", with(target), "1", replyParagraph(a + " 回复 " + b, "好", time)},
        {"author started the thread", with({{"is_lz", "1"}}), "1", replyParagraph(aMarked, "好", time)},
        {"target started it", with({{"to_user_id", "9"}, {"to_user_name", "乙"}, {"to_user_is_lz", "1"}}), "1",
         replyParagraph(a + " 回复 " + bMarked, "好", time)},
        {"both: the author's mark only",
         with({{"to_user_id", "9"}, {"to_user_name", "乙"}, {"is_lz", "1"}, {"to_user_is_lz", "1"}}), "1",
         replyParagraph(aMarked + " 回复 " + b, "好", time)},
        {"emoji in the text", with({{"content", "好[微笑]"}}), "1", replyParagraph(a, "好" + kSmile, time)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto reply = makeReply(c.fields, c.hasTime);
        EXPECT_EQ(VZFeedHtmlParse::commentHtml(*reply), replyDiv(c.expected));
    }
}

TEST_F(VZFeedHtmlParseTest, ReplyKeepsTheServersTextAndIsLaidOutAtItsWidth)
{
    const double w = screenWidth();
    ASSERT_EQ(w, 375);
    struct Case {
        const char *name;
        QString meId, privilege, replyUser;
        double width;
    };
    const Case cases[] = {
        {"own reply, privilege 0", "7", "0", "7", w - 55},
        {"someone else's, privilege 0", "7", "0", "8", w - 65},
        {"anyone's, privilege 1", "7", "1", "8", w - 55},
        {"own reply, privilege 2", "7", "2", "7", w - 65},
        {"logged out", "", "", "", w - 65},
    };
    const QString longText = QString("很长的评论").repeated(30);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        KXUser::clear();
        if (!c.meId.isEmpty())
            KXUser::setUserInfo(QVariantMap{{"user_id", c.meId}, {"privilege", c.privilege}});
        auto reply = makeReply({{"user_id", c.replyUser}, {"user_name", "甲"}, {"content", longText}});
        EXPECT_EQ(reply->baseContent, longText);
        EXPECT_EQ(VZFeedHtmlParse::commentWidth(*reply), c.width);
        reply->htmlParse();
        ui::RichTextView view(ui::Rect(0, 0, c.width, 1));
        view.setRichText(reply->attString);
        const ui::Size suggested = view.suggestedSizeForWidth(c.width);
        EXPECT_EQ(reply->contentSize, suggested);
        EXPECT_LE(reply->contentSize.width, c.width);
        EXPECT_GT(reply->contentSize.height, 40) << "the long text wraps onto several lines";
        EXPECT_TRUE(reply->attString.string().contains("很长的评论"));
    }
}

QString hotBody(const QString &background, const QString &content)
{
    return R"(<body style ="padding:0 0 0 0;font-family: 'Helvetica Neue';font-size:16px;color:#)" + kT6
           + R"(;line-height:1.5;"><p style="background-color:#)" + background + R"(;padding:0px;margin:0px;">)" + content
           + "</p>";
}

QString hotMark(const QString &image, const QString &type, const QString &width)
{
    return R"(<object style="display:inline;" tag="778" someColorParameter="#A6A6A6" origin="0" count="0" imgname=")"
           + image + R"(" type=")" + type + R"(" width=)" + width + " height=12></object>";
}

TEST_F(VZFeedHtmlParseTest, HotCommentFollowsTheTemplate)
{
    const QString box = R"(<div style="background:rgba(251.000000,251.000000,252.000000,1.000000); padding:10px;margin:0px;position:relative;">)";
    const QString nameLine = R"(<p style="color:#)" + kT6
                             + R"(; line-height:1.5;font-size:13px;padding:0;margin:0 0 0 0;font-family:Helvetica Neue;">)"
                             + hotMark("image1", "firstColon", "22") + R"(<a href="123" style="color:#)" + kT5
                             + R"(;font-size:13px;text-decoration:none;">乙：</a>)" + hotMark("image2", "lastColon", "12")
                             + "</p>";
    auto parentText = [](const QString &background, const QString &content) {
        return R"(<p style="color:#)" + kT6 + ";background-color:#" + background
               + R"(;line-height:1.5;font-size:13px;padding:0;margin:0 0 10 22;font-family:Helvetica Neue;">)" + content
               + "</p>";
    };
    using Parent = VZHotCommentRecord::Parent;
    struct Case {
        const char *name;
        bool pressed;
        std::optional<Parent> parent;
        QString expected;
    };
    const Case cases[] = {
        {"alone", false, std::nullopt, hotBody("transparent", "好" + kSmile) + "</body>"},
        {"long-pressed", true, std::nullopt, hotBody(kB8, "好" + kSmile) + "</body>"},
        {"answering, name shown", false, Parent{"5", "1", "乙", "原[微笑]", false},
         hotBody("transparent", "好" + kSmile) + box + nameLine + parentText("transparent", "原" + kSmile) + "</div></body>"},
        {"answering, other status", false, Parent{"5", "2", "乙", "原", true},
         hotBody("transparent", "好" + kSmile) + box + parentText(kB8, "原") + "</div></body>"},
        {"parent without id", false, Parent{"", "1", "乙", "原", false}, hotBody("transparent", "好" + kSmile) + "</body>"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TestHotComment comment;
        comment.content = "好[微笑]";
        comment.isLongPress = c.pressed;
        comment.parent = c.parent;
        EXPECT_EQ(VZFeedHtmlParse::hotCommentHtml(comment), c.expected);
    }
}

TEST_F(VZFeedHtmlParseTest, HotCommentCapsPicturesAndTakesTheViewsSize)
{
    const double w = screenWidth();
    const ui::Size largest = VZFeedHtmlParse::hotCommentLargestPictureSize();
    EXPECT_DOUBLE_EQ(largest.width, w - 2 * 0.04 * w - 30 - w * 0.02666666666666667);
    EXPECT_EQ(largest.height, 0) << "no bound on the height";

    TestHotComment comment;
    comment.content = R"(看图<img src="big.png" width="1000" height="500">)";
    comment.parent = VZHotCommentRecord::Parent{"5", "1", "乙", "原", false};
    VZFeedHtmlParse::VZHotCommentDataParse(comment);
    ASSERT_NE(VZFeedHtmlParse::measuringView(), nullptr) << "measured in the shared view";
    EXPECT_EQ(VZFeedHtmlParse::measuringView()->numberOfLines(), 0);
    const auto attachments = comment.attString.attachments();
    std::shared_ptr<ui::HtmlAttachment> picture;
    for (const auto &a : attachments)
        if (a.attachment->attribute("src") == "big.png")
            picture = a.attachment;
    ASSERT_TRUE(picture);
    EXPECT_DOUBLE_EQ(picture->size().width, largest.width);
    EXPECT_DOUBLE_EQ(picture->size().height, largest.width / 2);

    ui::RichTextView view(ui::Rect(0, 0, largest.width, 1));
    view.setRichText(comment.attString);
    EXPECT_EQ(comment.contentSize, view.suggestedSizeForWidth(largest.width));
    EXPECT_GT(comment.contentSize.height, largest.width / 2) << "the picture and the quoted box are both in it";
}

// What a paragraph of the floor's rendered text holds, as the floor cell's
// tap rule and attachment views read it.
QString floorParagraphKind(const ui::RichText &text, ui::TextRange range)
{
    for (const auto &a : text.attachments())
        if (a.index >= range.location && a.index < range.location + range.length)
            return a.attachment->attribute("type").isEmpty() ? QString("picture") : a.attachment->attribute("type");
    return text.string().mid(range.location, range.length).trimmed();
}

std::shared_ptr<VZFeedDetailData> makeFloor(int pictures, int shownReplies, const QString &count, const QString &expanded)
{
    QVariantList images, comments;
    for (int i = 0; i < pictures; ++i)
        images << QVariantMap{{"url", QString("http://127.0.0.1/p%1.png").arg(i)}, {"small_url", "s.png"}};
    for (int i = 0; i < shownReplies; ++i)
        comments << QVariantMap{{"id", QString::number(i)}, {"user_id", QString::number(100 + i)},
                                {"user_name", QString("人%1").arg(i)}, {"to_user_id", "0"}, {"content", QString("回%1").arg(i)}};
    auto floor = VZFeedDetailData::createWithDictionary(QVariantMap{{"id", "1"}, {"user_id", "7"}, {"content", "楼[微笑]"},
                                                                    {"images", images}, {"image_count", QString::number(pictures)},
                                                                    {"comments", comments}, {"comment_count", count}});
    // Local state: a parsed floor starts collapsed, the screen expands it.
    floor->isexPand = expanded;
    floor->hasTime = "0";
    return floor;
}

TEST_F(VZFeedHtmlParseTest, FloorParagraphsComeInTheCellsOrder)
{
    const double w = screenWidth();
    const double side = VZFeedHtmlParse::floorPictureSide();
    EXPECT_DOUBLE_EQ(side, w * 94 / 375);
    struct Case {
        const char *name;
        int pictures, replies;
        QString count, expanded;
        QStringList kinds;
        double gridHeight; // 0: no grid
    };
    const Case cases[] = {
        {"text only", 0, 0, "0", "0", {"楼"}, 0},
        {"three pictures", 3, 0, "0", "0", {"楼", "imageView"}, side},
        {"four pictures", 4, 0, "0", "0", {"楼", "imageView"}, 2 * side + 5},
        {"two replies", 0, 2, "2", "0", {"楼", "good", "人0 ：回0", "人1 ：回1"}, 0},
        {"collapsed, more left", 1, 4, "9", "0",
         {"楼", "imageView", "good", "人0 ：回0", "人1 ：回1", "人2 ：回2", "人3 ：回3", "moreInfomation"}, side},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto floor = makeFloor(c.pictures, c.replies, c.count, c.expanded);
        EXPECT_EQ(floor->baseContent, "楼[微笑]");
        floor->htmlParse();
        const ui::RichTextLayout layout(floor->attString, w - 55);
        const auto ranges = layout.paragraphRanges();
        QStringList kinds;
        for (const auto &range : ranges) {
            QString kind = floorParagraphKind(floor->attString, range);
            if (kind == "picture") // the floor text's emoji
                kind = floor->attString.string().mid(range.location, 1);
            kinds << kind;
            if (kind == "imageView" || kind == "good" || kind == "moreInfomation")
                EXPECT_EQ(range.length, 2) << qPrintable(kind) << ": the object and its line end";
        }
        EXPECT_EQ(kinds, c.kinds);
        for (const auto &frame : layout.attachmentFrames()) {
            if (frame.attachment->attribute("type") == "imageView")
                EXPECT_DOUBLE_EQ(frame.frame.size.height, c.gridHeight);
            if (frame.attachment->attribute("type") == "moreInfomation")
                EXPECT_EQ(frame.attachment->attribute("tag"), "778");
        }
        ui::RichTextView view(ui::Rect(0, 0, w - 55, 1));
        view.setRichText(floor->attString);
        EXPECT_EQ(floor->contentSize, view.suggestedSizeForWidth(w - 55));
    }
}

TEST_F(VZFeedHtmlParseTest, FloorShowsTheMoreLineByItsRule)
{
    struct Case {
        QString count, expanded;
        int shown;
        bool more;
    };
    const Case cases[] = {
        {"4", "0", 4, false}, {"5", "0", 4, true},    {"20", "1", 14, true},
        {"20", "1", 20, false}, {"14", "1", 10, false}, {"15", "1", 14, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(qPrintable(c.count + " " + c.expanded + " " + QString::number(c.shown)));
        auto floor = makeFloor(0, c.shown, c.count, c.expanded);
        EXPECT_EQ(VZFeedHtmlParse::floorShowsMore(*floor), c.more);
        EXPECT_EQ(VZFeedHtmlParse::floorHtml(*floor).contains(R"(type="moreInfomation")"), c.more);
    }
}

TEST_F(VZFeedHtmlParseTest, LongPressBackgroundMarksOneParagraph)
{
    const QColor b8 = tableColor(false, "B8");
    ASSERT_TRUE(b8.isValid());
    for (int pressed : {VZFeedDetailData::FloorLongPress, 0, 1, VZFeedDetailData::NoLongPress}) {
        SCOPED_TRACE(pressed);
        auto floor = makeFloor(0, 2, "2", "0");
        floor->longPressIndex = pressed;
        floor->htmlParse();
        const auto &text = floor->attString;
        // paragraphs: floor text, divider, reply 0, reply 1
        const int markedParagraph = pressed == VZFeedDetailData::FloorLongPress ? 0 : pressed >= 0 ? 2 + pressed : -1;
        ASSERT_EQ(text.paragraphs().size(), 4u);
        for (int i = 0; i < 4; ++i) {
            const auto &paragraph = text.paragraphs()[size_t(i)];
            const QColor background = paragraph.box >= 0 ? text.boxes()[size_t(paragraph.box)].background : QColor();
            EXPECT_EQ(background.isValid() && background == b8, i == markedParagraph) << "paragraph " << i;
        }
    }
}

// Rendering a floor again keeps what it had while its HTML is the same, and
// renders anew (text, layout and size together) after any change shows.
TEST_F(VZFeedHtmlParseTest, AFloorRendersAgainOnlyWhenItsHtmlChanged)
{
    struct Case {
        const char *desc;
        std::function<void(VZFeedDetailData &)> change;
        bool rendersAgain;
    };
    const Case cases[] = {
        {"nothing", [](VZFeedDetailData &) {}, false},
        {"a long press", [](VZFeedDetailData &f) { f.longPressIndex = 1; }, true},
        {"the text", [](VZFeedDetailData &f) { f.content = "改过的楼"; }, true},
        {"more sub-comments than shown", [](VZFeedDetailData &f) { f.comment_count = "9"; }, true},
        {"a new sub-comment", [](VZFeedDetailData &f) {
             f.comments.append(VZFeedDetailDataComments::createWithDictionary(
                 QVariantMap{{"id", "9"}, {"user_id", "109"}, {"user_name", "新人"}, {"to_user_id", "0"},
                             {"content", "新回复"}}));
             f.comments.records().back()->hasTime = "0";
         }, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.desc);
        auto floor = makeFloor(0, 2, "2", "0");
        floor->htmlParse();
        const QString link = floor->attString.links().front().identifier;
        const QString before = VZFeedHtmlParse::floorHtml(*floor);
        c.change(*floor);
        ASSERT_EQ(VZFeedHtmlParse::floorHtml(*floor) != before, c.rendersAgain);
        floor->htmlParse();
        EXPECT_EQ(floor->attString.links().front().identifier != link, c.rendersAgain)
            << "every rendering names its links anew";
        const ui::RichText fresh = ui::HtmlRichTextReader::read(VZFeedHtmlParse::floorHtml(*floor).toUtf8());
        EXPECT_EQ(floor->attString.string(), fresh.string());
        EXPECT_EQ(floor->attLayout.text().string(), fresh.string()) << "the layout is of the text";
        EXPECT_EQ(floor->contentSize, ui::RichTextLayout(fresh, floor->attLayout.width()).size());
        EXPECT_EQ(floor->contentSize, floor->attLayout.size());
    }
}

} // namespace

TEST_F(VZFeedHtmlParseTest, InsideAFloorTheFloorDecidesWhetherTimesShow)
{
    const double created = QDateTime::currentSecsSinceEpoch() - 3 * 86400;
    auto floor = VZFeedDetailData::createWithDictionary(QVariantMap{
        {"id", "1"}, {"content", "楼"},
        {"comments", QVariantList{QVariantMap{{"id", "2"}, {"user_id", "8"}, {"user_name", "乙"}, {"to_user_id", "0"},
                                              {"content", "回"}, {"create_time", QString::number(created, 'f', 0)},
                                              {"publish_time", "1000"}}}}});
    const QString createdText = kxdate::formatteStringSince1970(created);
    ASSERT_NE(createdText, kxdate::formatteStringSince1970(1000));
    EXPECT_EQ(floor->comments.recordAt(0)->hasTime, "0") << "the sub-comment's own switch";
    EXPECT_TRUE(VZFeedHtmlParse::floorHtml(*floor).contains("    " + createdText + "</span>"))
        << "shown while the floor's switch is absent, from the creation time";
    floor->hasTime = "0";
    EXPECT_FALSE(VZFeedHtmlParse::floorHtml(*floor).contains(createdText));
}
