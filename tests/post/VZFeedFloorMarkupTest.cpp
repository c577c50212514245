// The floor and the standalone sub-comment markup against golden files, the
// parts of it that depend on the record (pictures, highlight, the more
// placeholder, the bundle's template), and what rendering leaves on the
// record and in the shared measuring view.

#include "../core/ThemeFixture.h"

#include "post/model/VZFeedDetailData.h"
#include "post/model/VZFeedDetailDataComments.h"
#include "post/model/VZFeedHtmlParse.h"
#include "post/model/VZShortPostRecord.h"

#include "account/KXUser.h"
#include "foundation/Bundle.h"
#include "ui/Screen.h"
#include "ui/richtext/RichTextView.h"

#include <QDir>
#include <QFile>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

namespace {

// KX_WRITE_GOLDEN=1 rewrites the files from what the builders write now;
// a rewritten file is read and checked by eye before it is committed.
QString goldenPath(const QString &name) { return QStringLiteral(KX_POST_GOLDEN_DIR "/") + name + ".html"; }

void expectGolden(const QString &name, const QString &html)
{
    QFile file(goldenPath(name));
    if (qEnvironmentVariableIntValue("KX_WRITE_GOLDEN") == 1) {
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(html.toUtf8() + '\n');
        return;
    }
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(file.fileName());
    EXPECT_EQ(html, QString::fromUtf8(file.readAll()).chopped(1)) << qPrintable(name);
}

QVariantMap subComment(int i, QVariantMap extra = {})
{
    QVariantMap fields{{"id", QString::number(i)},         {"user_id", QString::number(100 + i)},
                       {"user_name", QString("人%1").arg(i)}, {"to_user_id", "0"},
                       {"content", QString("回%1").arg(i)},   {"create_time", "1700000000"}};
    for (auto it = extra.cbegin(); it != extra.cend(); ++it)
        fields.insert(it.key(), it.value());
    return fields;
}

struct FloorShape {
    QString content = "楼[微笑]";
    int pictures = 0;
    QVariantList comments;
    QString count = "0";
    QString expanded = "0";
    int longPress = VZFeedDetailData::NoLongPress;
};

std::shared_ptr<VZFeedDetailData> markupFloor(const FloorShape &shape)
{
    QVariantList images;
    for (int i = 0; i < shape.pictures; ++i)
        images << QVariantMap{{"url", QString("http://127.0.0.1/p%1.png").arg(i)}, {"small_url", "s.png"}};
    auto floor = VZFeedDetailData::createWithDictionary(
        QVariantMap{{"id", "1"}, {"user_id", "7"}, {"content", shape.content}, {"images", images},
                    {"image_count", QString::number(shape.pictures)}, {"comments", shape.comments},
                    {"comment_count", shape.count}});
    floor->isexPand = shape.expanded;
    floor->hasTime = "0";
    floor->longPressIndex = shape.longPress;
    return floor;
}

QVariantList subComments(int n)
{
    QVariantList out;
    for (int i = 0; i < n; ++i)
        out << subComment(i);
    return out;
}

// Two sub-comments by the thread's starter, the second answering him as well.
QVariantList markedSubComments()
{
    return {subComment(0, {{"is_lz", "1"}, {"content", "回[微笑]"}}),
            subComment(1, {{"is_lz", "1"}, {"to_user_id", "9"}, {"to_user_name", "乙"}, {"to_user_is_lz", "1"}})};
}

class MarkupShortPost : public VZShortPostRecord {
public:
    QString content = "短动态";
    ui::RichText attString;
    ui::Size contentSize;
    QString shortPostContent() const override { return content; }
    std::vector<TopicRelation> shortPostTopicRelations() const override { return {}; }
    void setShortPostText(const ui::RichText &text, ui::Size size) override
    {
        attString = text;
        contentSize = size;
    }
};

class VZFeedFloorMarkupTest : public ThemeFixture {
protected:
    void TearDown() override
    {
        KXUser::clear();
        host.setScreenSize(ui::HostWindow::defaultSize());
        ThemeFixture::TearDown();
    }
};

TEST_F(VZFeedFloorMarkupTest, FloorsAndSubCommentsMatchTheirGoldenFiles)
{
    ASSERT_EQ(ui::Screen::bounds().size.width, 375);
    struct Case {
        const char *file;
        FloorShape shape;
    };
    const Case floors[] = {
        {"floor-three-pictures", {.pictures = 3}},
        {"floor-four-pictures-no-text", {.content = "", .pictures = 4}},
        {"floor-text-pressed", {.content = "楼", .comments = subComments(1), .count = "1",
                                .longPress = VZFeedDetailData::FloorLongPress}},
        {"floor-marks-more", {.content = "楼", .pictures = 1, .comments = markedSubComments(), .count = "5",
                              .longPress = 1}},
    };
    for (const Case &c : floors) {
        SCOPED_TRACE(c.file);
        expectGolden(c.file, VZFeedHtmlParse::floorHtml(*markupFloor(c.shape)));
    }

    struct Alone {
        const char *file;
        QVariantMap fields;
    };
    const Alone alone[] = {
        {"sub-comment-single-marked", subComment(0, {{"is_lz", "1"}, {"content", "好[微笑]"}})},
        {"sub-comment-reply-both-marked",
         subComment(1, {{"is_lz", "1"}, {"to_user_id", "9"}, {"to_user_name", "乙"}, {"to_user_is_lz", "1"}})},
        {"sub-comment-reply-target-marked",
         subComment(2, {{"to_user_id", "9"}, {"to_user_name", "乙"}, {"to_user_is_lz", "1"}})},
    };
    for (const Alone &c : alone) {
        SCOPED_TRACE(c.file);
        auto comment = VZFeedDetailDataComments::createWithDictionary(c.fields);
        comment->hasTime = "0";
        expectGolden(c.file, VZFeedHtmlParse::commentHtml(*comment));
    }
}

// The night theme writes the same markup with its own colours: every
// colour that differs is one the theme changes, nothing else moves.
TEST_F(VZFeedFloorMarkupTest, NightWritesTheSameMarkupInItsColours)
{
    const FloorShape shape{.content = "楼", .pictures = 1, .comments = markedSubComments(), .count = "5", .longPress = 1};
    const QString day = VZFeedHtmlParse::floorHtml(*markupFloor(shape));
    manager->switchToTheme(KXThemeTypeNight);
    const QString night = VZFeedHtmlParse::floorHtml(*markupFloor(shape));
    manager->switchToTheme(KXThemeTypeDay);
    expectGolden("floor-marks-more-night", night);
    ASSERT_NE(day, night);
    QString recoloured = day;
    for (const char *key : {"T2", "T3", "T5", "B8"})
        recoloured.replace("#" + KXAppEngine::stringForColorKey(key) + ";",
                           "#" + tableColor(true, key).name().mid(1) + ";", Qt::CaseInsensitive);
    EXPECT_EQ(recoloured.toLower(), night.toLower());
}

TEST_F(VZFeedFloorMarkupTest, PictureGridHeightIsWrittenWithSixDecimals)
{
    struct Case {
        double screen;
        int pictures;
        const char *height;
    };
    const Case cases[] = {
        {375, 1, "94.000000"}, {375, 3, "94.000000"}, {375, 4, "193.000000"},
        {320, 3, "80.213333"}, {320, 9, "165.426667"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString("%1 pictures at %2").arg(c.pictures).arg(c.screen).toStdString());
        host.setScreenSize(ui::Size(c.screen, 667));
        const QString html = VZFeedHtmlParse::floorHtml(*markupFloor({.pictures = c.pictures}));
        EXPECT_TRUE(html.contains(QString(R"(type="imageView" width=45 height=%1></object>)").arg(c.height))) << qPrintable(html);
        EXPECT_EQ(html.count("imageView"), 1);
    }
}

TEST_F(VZFeedFloorMarkupTest, MorePlaceholderFollowsTheCountAndTheExpansion)
{
    struct Case {
        QString count, expanded;
        int loaded;
        bool more;
    };
    const Case cases[] = {
        {"4", "0", 4, false},  {"5", "0", 4, true},  {"14", "1", 14, false}, {"15", "1", 14, true},
        {"12", "1", 4, false}, {"5", "", 4, false}, {"20", "", 14, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(qPrintable(c.count + "/" + c.expanded + "/" + QString::number(c.loaded)));
        auto floor = markupFloor({.comments = subComments(c.loaded), .count = c.count, .expanded = c.expanded});
        const QString html = VZFeedHtmlParse::floorHtml(*floor);
        EXPECT_EQ(html.count(R"(type="moreInfomation")"), c.more ? 1 : 0);
        if (c.more)
            EXPECT_TRUE(html.endsWith(R"(type="moreInfomation" width=300 height=1></object></div></body>)"))
                << "closing the sub-comments";
        floor->htmlParse();
        const auto attachments = floor->attString.attachments();
        ASSERT_FALSE(attachments.empty());
        EXPECT_EQ(attachments.back().attachment->attribute("type") == "moreInfomation", c.more);
    }
}

TEST_F(VZFeedFloorMarkupTest, LongPressHighlightsTheFloorTextOrOneSubComment)
{
    const QString pressed = "background-color:#" + KXAppEngine::stringForColorKey("B8");
    struct Case {
        int index;
        int highlighted; // -1 the floor's text, n the n-th sub-comment, -2 none
    };
    for (const Case &c : {Case{-1, -1}, Case{2, 2}, Case{-2, -2}, Case{0, 0}}) {
        SCOPED_TRACE(c.index);
        const QString html =
            VZFeedHtmlParse::floorHtml(*markupFloor({.comments = subComments(3), .count = "3", .longPress = c.index}));
        EXPECT_EQ(html.count(pressed), c.highlighted == -2 ? 0 : 1);
        const QStringList lines = html.split("<p ");
        // lines: before, floor text, the divider, the three sub-comments
        ASSERT_EQ(lines.size(), 6);
        for (int i = 1; i < lines.size(); ++i) {
            const int which = i == 1 ? -1 : i == 2 ? -3 : i - 3;
            EXPECT_EQ(lines[i].contains(pressed), which == c.highlighted) << "paragraph " << i;
        }
    }
}

// A sub-comment with more emoji codes than one conversion takes renders the
// same every time and keeps its text.
TEST_F(VZFeedFloorMarkupTest, RenderingAFloorLeavesItsSubCommentsAsTheyCame)
{
    const QString codes = QString("[微笑]").repeated(10);
    auto floor = markupFloor({.content = "楼", .comments = {subComment(0, {{"content", codes}})}, .count = "1"});
    const auto reply = floor->comments.recordAt(0);
    ASSERT_EQ(reply->content, codes);
    const QString first = VZFeedHtmlParse::floorHtml(*floor);
    EXPECT_EQ(first.count(R"(src="emoji26.png")"), 8) << "eight codes a pass";
    for (int round = 0; round < 2; ++round) {
        floor->longPressIndex = round == 0 ? 0 : VZFeedDetailData::NoLongPress;
        floor->htmlParse();
    }
    EXPECT_EQ(reply->content, codes);
    EXPECT_EQ(VZFeedHtmlParse::floorHtml(*floor), first);
    const QString text = floor->attString.string();
    floor->longPressIndex = 0;
    floor->htmlParse();
    floor->longPressIndex = VZFeedDetailData::NoLongPress;
    floor->htmlParse();
    EXPECT_EQ(floor->attString.string(), text);
    EXPECT_EQ(reply->content, codes);
}

TEST_F(VZFeedFloorMarkupTest, TheBundlesTemplateGoesInVerbatimBeforeThePictures)
{
    const QString saved = fnd::Bundle::path();
    const QString floorText = R"(<p style="background-color:transparent;padding:0px 0px 0px 0px;margin:0px;">楼</p>)";
    const QString grid = R"(<p style="padding-top:0px;margin:0">)";
    struct Case {
        const char *name;
        std::optional<QByteArray> file;
        QString between;
    };
    const Case cases[] = {
        {"a template", QByteArray("<p class=\"t\">模板 %@</p>"), "<p class=\"t\">模板 %@</p>"},
        {"an empty one", QByteArray(), ""},
        {"none in the bundle", std::nullopt, ""},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = sandbox.root() + QString("/bundle%1").arg(n++);
        QDir().mkpath(folder);
        // The colours are read from the bundle as the markup is written.
        QFile::copy(fnd::Bundle::resource("KXColorConfiger.plist"), folder + "/KXColorConfiger.plist");
        if (c.file)
            sandbox.writeFile(folder.mid(sandbox.root().size() + 1) + "/feedCommentTemplete.html", *c.file);
        // Made, and the emoji table read, from the real bundle first.
        const auto floor = markupFloor({.content = "楼", .pictures = 2});
        fnd::Bundle::setPath(folder);
        const QString html = VZFeedHtmlParse::floorHtml(*floor);
        fnd::Bundle::setPath(saved);
        EXPECT_TRUE(html.contains(floorText + c.between + grid)) << qPrintable(html);
    }
}

// Every builder measures in the one shared view; the floor and the
// sub-comment builders take it as the short-post builder left it, set no
// line limit and keep its frame, and never report more than their width.
TEST_F(VZFeedFloorMarkupTest, FloorsAndSubCommentsMeasureInTheSharedView)
{
    host.setScreenSize(ui::Size(320, 480));
    const double w = 320;
    MarkupShortPost post;
    VZFeedHtmlParse::NewFeedListData(post);
    ui::RichTextView *view = VZFeedHtmlParse::measuringView();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->numberOfLines(), 4);

    // The more placeholder is 300 wide, wider than the floor's 265.
    auto floor = markupFloor({.content = QString("很长的楼层内容").repeated(20), .pictures = 4,
                              .comments = subComments(4), .count = "9"});
    floor->htmlParse();
    EXPECT_EQ(VZFeedHtmlParse::measuringView(), view);
    EXPECT_EQ(view->numberOfLines(), 0);
    EXPECT_EQ(view->frame(), ui::Rect(0, 0, w - 24, 100));
    EXPECT_LE(floor->contentSize.width, w - 55);
    EXPECT_EQ(floor->contentSize.height, ui::RichTextLayout(floor->attString, w - 55).size().height);
    EXPECT_EQ(floor->attLayout.width(), w - 55) << "the cell shows the text at the floor's width";

    KXUser::setUserInfo(QVariantMap{{"user_id", "100"}, {"privilege", "0"}});
    VZFeedHtmlParse::NewFeedListData(post);
    view = VZFeedHtmlParse::measuringView();
    for (const auto &[user, width] : {std::pair{"100", w - 55}, std::pair{"101", w - 65}}) {
        SCOPED_TRACE(user);
        auto reply = VZFeedDetailDataComments::createWithDictionary(
            subComment(0, {{"user_id", user}, {"content", QString("很长的评论").repeated(30)}}));
        EXPECT_EQ(VZFeedHtmlParse::measuringView(), view);
        EXPECT_EQ(view->numberOfLines(), 0);
        EXPECT_EQ(view->frame(), ui::Rect(0, 0, w - 24, 100));
        EXPECT_LE(reply->contentSize.width, width);
        EXPECT_EQ(reply->contentSize.height, ui::RichTextLayout(reply->attString, width).size().height);
    }
}

} // namespace
