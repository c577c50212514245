// The list builders: a post row's title with its marks in their order, a
// short post's topic links, and the measuring view they share.

#include "../core/ThemeFixture.h"

#include "community/model/VZFeedListData.h"
#include "post/model/ShortPostRichText.h"
#include "post/model/VZFeedHtmlParse.h"
#include "post/model/VZShortPostRecord.h"

#include "comment/model/KXEmoji.h"
#include "core/KXThemeManager.h"
#include "core/QStringPrinter.h"
#include "ui/Screen.h"
#include "ui/richtext/HtmlAttachment.h"
#include "ui/richtext/HtmlRichTextReader.h"
#include "ui/richtext/RichTextLayout.h"
#include "ui/richtext/RichTextView.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

// A post held in memory: the two getters feed the builder its text and topics, and
// setShortPostText keeps what the builder hands back, so attString and contentSize are filled only
// once NewFeedListData has run on the post.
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

// The two marks are passed as QVariant so that a case can give a number as text, an empty string
// or an invalid value, the last standing for a field without a value.
std::shared_ptr<VZFeedListData> listRow(const QString &title, const QVariant &essence, const QVariant &sticky)
{
    return VZFeedListData::createWithDictionary(
        QVariantMap{{"id", "1"}, {"title", title}, {"essence_type", essence}, {"square_sticky", sticky}});
}

class VZFeedListHtmlParseTest : public ThemeFixture {};

TEST_F(VZFeedListHtmlParseTest, TitleMarksComePinnedFirst)
{
    // The expected pieces come from the same emoji replacement the marks are known by, so the
    // search below compares whole picture tags and not the bracketed codes.
    const QString pinned = KXEmoji::replaceEmojiToHtml("[动态-顶]");
    const QString essence = KXEmoji::replaceEmojiToHtml("[动态-精]");
    ASSERT_TRUE(pinned.contains("<img") && essence.contains("<img"));
    struct Case {
        QVariant essence, sticky;
        // P is the pinned mark and E the essence mark. The cases fix that "1", "2" and "3" turn a
        // mark on, while "0", an empty string and an invalid value leave it off.
        QString marks; // in the order they show
    } cases[] = {
        {"1", "1", "PE"}, {"1", "0", "E"}, {"0", "1", "P"}, {"", "", ""}, {QVariant(), "2", "P"}, {"3", QVariant(), "E"},
    };
    for (const Case &c : cases) {
        const QString html = VZFeedHtmlParse::feedListTitleHtml(*listRow("标题", c.essence, c.sticky));
        // indexOf gives -1 for a mark that is absent, which the branches below rely on.
        const qsizetype p = html.indexOf(pinned), e = html.indexOf(essence), t = html.indexOf("标题");
        QString shown;
        // With the pinned tag at 0 and the essence tag behind it this gives "PE". The reverse
        // order gives "EP", which no case expects, so swapped marks fail instead of passing as
        // merely present.
        if (p >= 0 && (e < 0 || p < e))
            shown = e >= 0 ? "PE" : "P";
        else if (e >= 0)
            shown = p >= 0 ? "EP" : "E";
        EXPECT_EQ(shown, c.marks) << c.essence.toString().toStdString() << "/" << c.sticky.toString().toStdString();
        // With neither mark the larger position is -1, so the check then only asks that the title
        // is there at all.
        EXPECT_GT(t, std::max(p, e)) << "marks go before the title";
    }
}

TEST_F(VZFeedListHtmlParseTest, TitleColourFollowsTheReadMarkAndTheTheme)
{
    const auto row = listRow("标题", "0", "0");
    // Parses again before each reading, so the colour is the one for the read mark and theme of
    // that moment. Both marks are off in this row, so position 0 is the title and not a picture; a
    // missing colour becomes an invalid QColor and fails the comparison.
    const auto colour = [&] {
        row->htmlParse();
        return row->attString.attributedString().attributesAt(0).foregroundColor.value_or(QColor());
    };
    // An unread title takes T3 and a read one T1; the first argument of tableColor picks the night
    // table.
    EXPECT_EQ(colour(), tableColor(false, "T3"));
    row->isRead = true;
    EXPECT_EQ(colour(), tableColor(false, "T1"));
    const QString dayText = row->attString.string();
    manager->switchToTheme(KXThemeTypeNight);
    EXPECT_EQ(colour(), tableColor(true, "T1"));
    // A theme switch may change the colour but not the characters.
    EXPECT_EQ(row->attString.string(), dayText);
    manager->switchToTheme(KXThemeTypeDay);
    // The title is limited to 0.928 of the screen width, which is 348 on a screen 375 wide.
    EXPECT_LE(row->contentSize.width, 0.928 * ui::Screen::bounds().size.width);
    EXPECT_GT(row->contentSize.height, 0);
}

TEST_F(VZFeedListHtmlParseTest, ShortPostLinksEveryOccurrenceOfItsTopics)
{
    TestShortPost post;
    post.content = "看#战报#和#战报#，还有#没提#";
    // Two kinds of mismatch are covered: 攻略 is related but does not occur in the text, and 没提
    // occurs with its marks but is not related. Neither may give a link.
    post.relations = {{"31", "战报"}, {"32", "攻略"}};
    VZFeedHtmlParse::NewFeedListData(post);
    std::vector<QString> targets;
    for (const ui::RichTextLink &link : post.attString.links())
        targets.push_back(link.url);
    // A link's target is the bare topic id, and the same id comes back once for each occurrence of
    // the tag.
    EXPECT_EQ(targets, std::vector<QString>({"31", "31"}));
    EXPECT_EQ(post.attString.string().trimmed(), "看#战报#和#战报#，还有#没提#");
    const QString html = VZFeedHtmlParse::shortPostHtml(post);
    // The opening tag is counted up to the closing quote of the id, so a longer id that begins
    // with 31 would not be counted.
    EXPECT_EQ(html.count(R"(<a href="31")"), 2);
    EXPECT_FALSE(html.contains(R"(href="32")")) << "a topic whose tag does not occur changes nothing";
}

TEST_F(VZFeedListHtmlParseTest, ShortPostMeasuresInAFreshViewTheOthersReuse)
{
    const double w = ui::Screen::bounds().size.width;
    TestShortPost post;
    // Forty repeats of nine characters make 360, enough to run past four lines. A text that fitted
    // would make the comparison with the unlimited height below meaningless.
    for (int i = 0; i < 40; ++i)
        post.content += "很长的一段动态内容";
    VZFeedHtmlParse::NewFeedListData(post);
    ui::RichTextView *view = VZFeedHtmlParse::measuringView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->numberOfLines(), 4);
    // The frame leaves 24 of the screen width free: 351 on a screen 375 wide.
    EXPECT_EQ(view->frame(), ui::Rect(0, 0, w - 24, 100));
    const double unlimited = ui::RichTextLayout(post.attString, w - 24).size().height;
    EXPECT_LT(post.contentSize.height, unlimited) << "four lines at most";
    EXPECT_LE(post.contentSize.width, w - 24);

    const auto row = listRow("标题", "1", "1");
    row->htmlParse();
    EXPECT_EQ(VZFeedHtmlParse::measuringView(), view) << "the other builders reuse it";
    // The row's builder leaves the line limit at 0, which means no limit. That setting stays on
    // the shared view, so a short post built afterwards has to set its four lines again.
    EXPECT_EQ(view->numberOfLines(), 0);
    EXPECT_EQ(view->frame(), ui::Rect(0, 0, w - 24, 100)) << "keeping its frame";
}

// A page of posts measures in the one shared view, whatever frame, line
// limit and text the last builder left on it: each post sets the view to
// its own frame, and its size is that of the text laid out on its own.
TEST_F(VZFeedListHtmlParseTest, ShortPostsSetTheSharedViewToTheirFrame)
{
    // left and leftLines are the frame and line limit found on the view when the next post is
    // built.
    struct Case {
        const char *name;
        double screen;
        ui::Rect left;
        int leftLines;
    };
    // Posts need a width of 351 on the 375 screen and 296 on the 320 one. A leftover 120 would
    // wrap the text too early, 600 too late, and 348 is too wide for the narrower screen.
    const Case cases[] = {
        {"a narrow view without a limit", 375, ui::Rect(0, 0, 120, 30), 0},
        {"a wide view with two lines", 375, ui::Rect(0, 0, 600, 300), 2},
        {"a narrower screen", 320, ui::Rect(0, 0, 348, 80), 0},
    };
    TestShortPost other;
    other.content = QString("别的动态").repeated(30);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The screen size comes first because the builder takes its width from it.
        host.setScreenSize(ui::Size(c.screen, 667));
        // Building another post first makes sure the shared view exists; its frame, line limit and
        // text are then overwritten to play the part of an earlier builder.
        VZFeedHtmlParse::NewFeedListData(other);
        ui::RichTextView *view = VZFeedHtmlParse::measuringView();
        ASSERT_NE(view, nullptr);
        view->setFrame(c.left);
        view->setNumberOfLines(c.leftLines);
        view->setRichText(other.attString);

        const double w = c.screen;
        // One repeat gives a short text, twelve give 72 characters and twelve pictures after the
        // tag. The second post also meets the view as the first one left it.
        for (const int repeats : {1, 12}) {
            TestShortPost post;
            post.content = "#战报#" + QString("今天排位连胜[微笑]").repeated(repeats);
            post.relations = {{"31", "战报"}};
            VZFeedHtmlParse::NewFeedListData(post);
            EXPECT_EQ(VZFeedHtmlParse::measuringView(), view) << "no view made per post";
            EXPECT_EQ(view->frame(), ui::Rect(0, 0, w - 24, 100));
            EXPECT_EQ(view->numberOfLines(), 4);
            // A right frame is not enough: the layout inside the view must have been redone for
            // it, or the size would belong to the old width.
            EXPECT_EQ(view->layoutFrame().width(), w - 24) << "laid out at the post's width";
            // The expected size comes from a layout that does not touch the shared view, with the
            // same width and the limit of four lines.
            EXPECT_EQ(post.contentSize, ui::RichTextLayout(post.attString, w - 24, 4).size()) << repeats;
            EXPECT_GT(post.contentSize.height, 0);
        }
    }
    host.setScreenSize(ui::HostWindow::defaultSize());
}

// Everything a rich text holds, pictures by what they are (the text's own
// objects differ between any two reads) and links without their identifiers.
QString shortPostDescribed(const ui::RichText &text)
{
    // Writes one line for each run, paragraph, box and link, so that two texts compare as strings
    // and a failed comparison shows which part differs.
    QString out = "text " + text.string() + "\n";
    for (const auto &run : text.attributedString().runs()) {
        const ui::TextAttributes &a = run.attributes;
        out += QString("run %1+%2").arg(run.range.location).arg(run.range.length);
        out += " font " + (a.font ? a.font->toString() : QString("-"));
        out += " colour " + (a.foregroundColor ? a.foregroundColor->name(QColor::HexArgb) : QString("-"));
        out += " back " + (a.backgroundColor ? a.backgroundColor->name(QColor::HexArgb) : QString("-"));
        out += " link " + a.link.value_or("-");
        // Unset values are written as -1, which keeps a missing alignment or underline apart from
        // one whose enum value is 0.
        out += QString(" underline %1 style %2 kern %3")
                   .arg(a.underline ? int(*a.underline) : -1)
                   .arg(a.paragraphStyle ? int(a.paragraphStyle->alignment) : -1)
                   .arg(a.kern.value_or(-1));
        // A picture from markup is told by its tag, shown size, original size, baseline and
        // attributes; for another kind of attachment only its presence is noted.
        if (const auto html = std::dynamic_pointer_cast<ui::HtmlAttachment>(a.attachment)) {
            out += QString(" %1 %2x%3 of %4x%5 at %6").arg(html->tagName()).arg(html->size().width)
                       .arg(html->size().height).arg(html->originalSize().width).arg(html->originalSize().height)
                       .arg(html->baselineOffset());
            for (const auto &[name, value] : html->attributes())
                out += " " + name + "=" + value;
        } else if (a.attachment) {
            out += " (attachment)";
        }
        out += "\n";
    }
    for (const ui::RichTextParagraph &p : text.paragraphs())
        out += QString("paragraph %1+%2 box %3 line %4\n").arg(p.range.location).arg(p.range.length).arg(p.box).arg(p.lineHeight);
    for (const ui::RichTextBox &b : text.boxes())
        out += QString("box in %1 margin %2,%3,%4,%5 padding %6,%7,%8,%9 back %10\n")
                   .arg(b.parent)
                   .arg(b.margin.top).arg(b.margin.left).arg(b.margin.bottom).arg(b.margin.right)
                   .arg(b.padding.top).arg(b.padding.left).arg(b.padding.bottom).arg(b.padding.right)
                   .arg(b.background.isValid() ? b.background.name(QColor::HexArgb) : QString("-"));
    for (const ui::RichTextLink &link : text.links())
        out += QString("link %1+%2 %3\n").arg(link.range.location).arg(link.range.length).arg(link.url);
    return out;
}

// The text with every attribute but its pictures, which compare as objects.
ui::AttributedString shortPostWithoutPictures(const ui::RichText &text)
{
    // Works on a copy, so the post's own text keeps its pictures for the checks that follow.
    ui::AttributedString out = text.attributedString();
    out.modifyAttributes(out.fullRange(), [](ui::TextAttributes &a) { a.attachment.reset(); });
    return out;
}

// The attributes of neighbouring runs: equal ones would have been joined.
bool shortPostRunsJoined(const ui::RichText &text)
{
    const auto &runs = text.attributedString().runs();
    // Starts at the second run and looks back, so a text with no run or a single one counts as
    // joined.
    for (size_t i = 1; i < runs.size(); ++i)
        if (runs[i].attributes == runs[i - 1].attributes)
            return false;
    return true;
}

// A post's text is made directly unless it holds what only the markup
// reader reads right; either way it is exactly what reading its markup
// gives, in both themes.
TEST_F(VZFeedListHtmlParseTest, ShortPostTextIsWhatItsMarkupReads)
{
    // The code shown largest, so that the picture limit shows too.
    QString large;
    // The strict comparison keeps the first of several equally tall pictures.
    for (auto it = KXEmoji::specEmojiDic().constBegin(); it != KXEmoji::specEmojiDic().constEnd(); ++it)
        if (large.isEmpty() || it.value().height > KXEmoji::specEmojiDic().value(large).height)
            large = it.key();
    ASSERT_FALSE(large.isEmpty());
    // The cases with pictures depend on this code being known; otherwise they would test plain
    // text only.
    ASSERT_TRUE(KXEmoji::checkEmoji("[微笑]"));
    const std::vector<VZShortPostRecord::TopicRelation> two = {{"301", "晨星"}, {"302", "影刃"}};
    struct Case {
        const char *desc;
        QString content;
        std::vector<VZShortPostRecord::TopicRelation> topics;
        // Whether ShortPostRichText::build is expected to give a text itself. False means it
        // returns nothing and the markup has to be read.
        bool direct;
    };
    // Overlaps matter most here: in #晨星#影刃# the middle mark could end the first tag or begin the
    // second. The five cases marked false hold tags, references, a quote that would end the href
    // value, an emoji code within a title, and one title with two ids.
    const Case cases[] = {
        {"plain text", "今天排位连胜", two, true},
        {"no text", "", two, true},
        {"only blanks", " \t\n ", two, true},
        {"blanks and line breaks", "  前面  中间\n\n后面\t \f", two, true},
        {"topics, one twice, one not related", "#晨星#和#影刃#，还是#晨星#，#没提#", two, true},
        {"topics side by side and at both ends", "#晨星##影刃#中#晨星#", two, true},
        {"blanks around topics", "看 #晨星# 和  #影刃#  ", two, true},
        {"tags sharing a mark", "#晨星#影刃#", two, true},
        {"a title with a blank", "看#晨 星#了", {{"7", "晨 星"}}, true},
        {"an empty title", "看##了#", {{"8", ""}}, true},
        {"an empty id", "#晨星#", {{"", "晨星"}}, true},
        {"emoji codes, known and unknown", "开黑[微笑][微笑] [不是表情] [微笑", two, true},
        {"codes at both ends and before a blank", "[微笑]中间[微笑] 后[微笑]", two, true},
        {"a code inside brackets", "[[微笑]] [x[微笑]", two, true},
        {"the largest picture", "看" + large + "图", two, true},
        {"a code after eight bracketed runs",
         "[一][二][三][四][五][六][七][微笑][微笑]", two, true},
        {"brackets reaching over a topic", "[前#晨星#后] [#影刃#[微笑] [微笑]", two, true},
        {"codes next to topics", "#晨星#[微笑]#影刃#", two, true},
        {"Latin words", "Ranked again tonight, five wins [微笑] #晨星# ok", two, true},
        {"a bare address", "http://127.0.0.1/p.jpg?a=1", two, true},
        {"markup in the text", "<b>粗</b> <a href=\"9\">x</a>", two, false},
        {"references in the text", "a&amp;b &lt;i&gt;", two, false},
        {"a quote in an id", "#晨星#", {{"3\"1", "晨星"}}, false},
        {"a code in a title", "#[微笑]#", {{"5", "[微笑]"}}, false},
        {"one title twice", "#晨星#", {{"5", "晨星"}, {"6", "晨星"}}, false},
    };
    const double w = ui::Screen::bounds().size.width;
    ui::HtmlRichTextOptions options;
    // The same limit goes to the direct build and to the reader, 351 by 100 on a screen 375 wide.
    // Different limits would give large pictures different sizes.
    options.maximumImageSize = {w - 24, 100};
    for (const bool night : {false, true}) {
        manager->switchToTheme(night ? KXThemeTypeNight : KXThemeTypeDay);
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.desc) + (night ? ", night" : ", day"));
            TestShortPost post;
            post.content = c.content;
            post.relations = c.topics;
            // This call only shows which way the post takes; the text compared below is the one
            // NewFeedListData stores.
            EXPECT_EQ(ShortPostRichText::build(post, options.maximumImageSize).has_value(), c.direct);
            VZFeedHtmlParse::NewFeedListData(post);
            const ui::RichText read = ui::HtmlRichTextReader::read(VZFeedHtmlParse::shortPostHtml(post), options);
            EXPECT_EQ(shortPostDescribed(post.attString), shortPostDescribed(read));
            // Complements the description above: it also compares attributes that are not written
            // out there, but has to leave out the pictures.
            EXPECT_TRUE(shortPostWithoutPictures(post.attString) == shortPostWithoutPictures(read));
            EXPECT_TRUE(shortPostRunsJoined(post.attString));
            EXPECT_EQ(post.contentSize, ui::RichTextLayout(read, w - 24, 4).size());
            QSet<QString> identifiers;
            for (const ui::RichTextLink &link : post.attString.links())
                identifiers.insert(link.identifier);
            for (const ui::RichTextLink &link : read.links())
                identifiers.insert(link.identifier);
            // The set drops duplicates, so its size equals the sum only if no identifier repeats
            // within a text or between the two. Three links in each text must give six.
            EXPECT_EQ(identifiers.size(), qsizetype(post.attString.links().size() + read.links().size()))
                << "every link an identifier of its own";
        }
    }
    manager->switchToTheme(KXThemeTypeDay);
}

} // namespace
