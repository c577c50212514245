// The list builders: a post row's title with its marks in their order, a
// short post's topic links, and the measuring view they share.

#include "../core/ThemeFixture.h"

#include "community/model/VZFeedListData.h"
#include "post/model/VZFeedHtmlParse.h"
#include "post/model/VZShortPostRecord.h"

#include "comment/model/KXEmoji.h"
#include "core/KXThemeManager.h"
#include "core/QStringPrinter.h"
#include "ui/Screen.h"
#include "ui/richtext/RichTextLayout.h"
#include "ui/richtext/RichTextView.h"

#include <gtest/gtest.h>

namespace {

class TestShortPost : public VZShortPostRecord {
public:
    QString content;
    std::vector<TopicRelation> relations;
    ui::RichText attString;
    ui::Size contentSize;

    QString shortPostContent() const override { return content; }
    std::vector<TopicRelation> shortPostTopicRelations() const override { return relations; }
    void setShortPostText(const ui::RichText &text, ui::Size size) override
    {
        attString = text;
        contentSize = size;
    }
};

std::shared_ptr<VZFeedListData> listRow(const QString &title, const QVariant &essence, const QVariant &sticky)
{
    return VZFeedListData::createWithDictionary(
        QVariantMap{{"id", "1"}, {"title", title}, {"essence_type", essence}, {"square_sticky", sticky}});
}

class VZFeedListHtmlParseTest : public ThemeFixture {};

TEST_F(VZFeedListHtmlParseTest, TitleMarksComePinnedFirst)
{
    const QString pinned = KXEmoji::replaceEmojiToHtml("[动态-顶]");
    const QString essence = KXEmoji::replaceEmojiToHtml("[动态-精]");
    ASSERT_TRUE(pinned.contains("<img") && essence.contains("<img"));
    struct Case {
        QVariant essence, sticky;
        QString marks; // in the order they show
    } cases[] = {
        {"1", "1", "PE"}, {"1", "0", "E"}, {"0", "1", "P"}, {"", "", ""}, {QVariant(), "2", "P"}, {"3", QVariant(), "E"},
    };
    for (const Case &c : cases) {
        const QString html = VZFeedHtmlParse::feedListTitleHtml(*listRow("标题", c.essence, c.sticky));
        const qsizetype p = html.indexOf(pinned), e = html.indexOf(essence), t = html.indexOf("标题");
        QString shown;
        if (p >= 0 && (e < 0 || p < e))
            shown = e >= 0 ? "PE" : "P";
        else if (e >= 0)
            shown = p >= 0 ? "EP" : "E";
        EXPECT_EQ(shown, c.marks) << c.essence.toString().toStdString() << "/" << c.sticky.toString().toStdString();
        EXPECT_GT(t, std::max(p, e)) << "marks go before the title";
    }
}

TEST_F(VZFeedListHtmlParseTest, TitleColourFollowsTheReadMarkAndTheTheme)
{
    const auto row = listRow("标题", "0", "0");
    const auto colour = [&] {
        row->htmlParse();
        return row->attString.attributedString().attributesAt(0).foregroundColor.value_or(QColor());
    };
    EXPECT_EQ(colour(), tableColor(false, "T3"));
    row->isRead = true;
    EXPECT_EQ(colour(), tableColor(false, "T1"));
    const QString dayText = row->attString.string();
    manager->switchToTheme(KXThemeTypeNight);
    EXPECT_EQ(colour(), tableColor(true, "T1"));
    EXPECT_EQ(row->attString.string(), dayText);
    manager->switchToTheme(KXThemeTypeDay);
    EXPECT_LE(row->contentSize.width, 0.928 * ui::Screen::bounds().size.width);
    EXPECT_GT(row->contentSize.height, 0);
}

TEST_F(VZFeedListHtmlParseTest, ShortPostLinksEveryOccurrenceOfItsTopics)
{
    TestShortPost post;
    post.content = "看#战报#和#战报#，还有#没提#";
    post.relations = {{"31", "战报"}, {"32", "攻略"}};
    VZFeedHtmlParse::NewFeedListData(post);
    std::vector<QString> targets;
    for (const ui::RichTextLink &link : post.attString.links())
        targets.push_back(link.url);
    EXPECT_EQ(targets, std::vector<QString>({"31", "31"}));
    EXPECT_EQ(post.attString.string().trimmed(), "看#战报#和#战报#，还有#没提#");
    const QString html = VZFeedHtmlParse::shortPostHtml(post);
    EXPECT_EQ(html.count(R"(<a href="31")"), 2);
    EXPECT_FALSE(html.contains(R"(href="32")")) << "a topic whose tag does not occur changes nothing";
}

TEST_F(VZFeedListHtmlParseTest, ShortPostMeasuresInAFreshViewTheOthersReuse)
{
    const double w = ui::Screen::bounds().size.width;
    TestShortPost post;
    for (int i = 0; i < 40; ++i)
        post.content += "很长的一段动态内容";
    VZFeedHtmlParse::NewFeedListData(post);
    ui::RichTextView *view = VZFeedHtmlParse::measuringView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->numberOfLines(), 4);
    EXPECT_EQ(view->frame(), ui::Rect(0, 0, w - 24, 100));
    const double unlimited = ui::RichTextLayout(post.attString, w - 24).size().height;
    EXPECT_LT(post.contentSize.height, unlimited) << "four lines at most";
    EXPECT_LE(post.contentSize.width, w - 24);

    const auto row = listRow("标题", "1", "1");
    row->htmlParse();
    EXPECT_EQ(VZFeedHtmlParse::measuringView(), view) << "the other builders reuse it";
    EXPECT_EQ(view->numberOfLines(), 0);
    EXPECT_EQ(view->frame(), ui::Rect(0, 0, w - 24, 100)) << "keeping its frame";
}

// A page of posts measures in the one shared view, whatever frame, line
// limit and text the last builder left on it: each post sets the view to
// its own frame, and its size is that of the text laid out on its own.
TEST_F(VZFeedListHtmlParseTest, ShortPostsSetTheSharedViewToTheirFrame)
{
    struct Case {
        const char *name;
        double screen;
        ui::Rect left;
        int leftLines;
    };
    const Case cases[] = {
        {"a narrow view without a limit", 375, ui::Rect(0, 0, 120, 30), 0},
        {"a wide view with two lines", 375, ui::Rect(0, 0, 600, 300), 2},
        {"a narrower screen", 320, ui::Rect(0, 0, 348, 80), 0},
    };
    TestShortPost other;
    other.content = QString("别的动态").repeated(30);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        host.setScreenSize(ui::Size(c.screen, 667));
        VZFeedHtmlParse::NewFeedListData(other);
        ui::RichTextView *view = VZFeedHtmlParse::measuringView();
        ASSERT_NE(view, nullptr);
        view->setFrame(c.left);
        view->setNumberOfLines(c.leftLines);
        view->setRichText(other.attString);

        const double w = c.screen;
        for (const int repeats : {1, 12}) {
            TestShortPost post;
            post.content = "#战报#" + QString("今天排位连胜[微笑]").repeated(repeats);
            post.relations = {{"31", "战报"}};
            VZFeedHtmlParse::NewFeedListData(post);
            EXPECT_EQ(VZFeedHtmlParse::measuringView(), view) << "no view made per post";
            EXPECT_EQ(view->frame(), ui::Rect(0, 0, w - 24, 100));
            EXPECT_EQ(view->numberOfLines(), 4);
            EXPECT_EQ(view->layoutFrame().width(), w - 24) << "laid out at the post's width";
            EXPECT_EQ(post.contentSize, ui::RichTextLayout(post.attString, w - 24, 4).size()) << repeats;
            EXPECT_GT(post.contentSize.height, 0);
        }
    }
    host.setScreenSize(ui::HostWindow::defaultSize());
}

} // namespace
