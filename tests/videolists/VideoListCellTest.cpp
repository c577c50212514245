/*
 * Checks the list row that shows a video post or a search hit: the comment count's wording, the
 * place of the text column, the marked search text, highlighting, and what remains after reuse.
 * Most tests bind record after record to the fixture's one cell, so each binding meets what the
 * last one left, as in a table that reuses its rows. The search text has to be set before the
 * record, because a title is marked with the text in force when it is bound. The last test reads a
 * row through its views after drawing it in a window.
 */
#include "video/KXVideoListModelData.h"
#include "video/SearchKeyWordData.h"
#include "video/VideoListCell.h"

#include "core/KXAppEngine.h"
#include "core/kxconfig.h"
#include "core/kxdate.h"

#include "ui/HostWindow.h"
#include "ui/Window.h"
#include "ui/controls/ImageView.h"
#include "ui/testing/Rendering.h"
#include "ui/testing/ViewFinder.h"
#include "ui/text/AttributedString.h"
#include "ui/text/Label.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Goes through UTF-8 because the titles hold Chinese text. Keys left out of the JSON stand for
// fields a reply did not send.
std::shared_ptr<KXVideoListModelData> post(const QString &json)
{
    return KXVideoListModelData::createWithDictionary(QJsonDocument::fromJson(json.toUtf8()).toVariant());
}

class VideoListCellTest : public ::testing::Test {
protected:
    // The mark is recognised by its colour, so the colour table has to be loaded before a title is
    // bound or examined.
    void SetUp() override { KXAppEngine::loadColorConfigDic(); }
    // The characters of the title drawn in the mark colour.
    static QString marked(const VideoListCell &cell) { return marked(cell.titleLabel()->attributedText()); }
    // Compares unit by unit and joins what it finds, so the result tells which characters are
    // marked but not where they stand. An empty result means no mark.
    static QString marked(const ui::AttributedString &text)
    {
        const QColor mark = KXAppEngine::colorForColorKey("T7");
        QString out;
        for (int i = 0; i < text.length(); ++i)
            if (text.attributesAt(i).foregroundColor == mark)
                out += text.string().at(i);
        return out;
    }
    VideoListCell cell;
};

TEST_F(VideoListCellTest, CommentCountsShowAsTheyCameUpTo9999ThenInTenThousands)
{
    struct Case {
        const char *count;
        const char *shown;
    };
    // Counts below 1 and an empty count show nothing. From 10000 on the count is divided and
    // written with two decimals: 12345 / 10000 = 1.2345, shown as 1.23.
    for (const Case c : {Case{"0", ""}, Case{"", ""}, Case{"-3", ""}, Case{"1", "1"}, Case{"9999", "9999"},
                         Case{"10000", "1.00万"}, Case{"12345", "1.23万"}}) {
        cell.setData(post(QStringLiteral(R"({"title": "t", "comment_count": "%1"})").arg(c.count)));
        EXPECT_EQ(cell.commentCountLabel()->text().toStdString(), c.shown) << c.count;
        // The word beside the number has to hide with it, or it would stand there alone.
        const bool hidden = QString(c.shown).isEmpty();
        EXPECT_EQ(cell.commentCountLabel()->isHidden(), hidden) << c.count;
        EXPECT_EQ(cell.commentLabel()->isHidden(), hidden) << c.count;
    }
    // The height does not depend on a record; an empty one gives it too.
    EXPECT_EQ(VideoListCell::cellHeight({}), 96);
}

// The ten-thousands are written from whole numbers; they must read as the
// count's double rounded to hundredths does, at every rounding edge.
TEST_F(VideoListCellTest, TenThousandsReadAsTheCountsDoubleRoundedToHundredths)
{
    // Divides as a double and lets QString round, which sets the standard. Halves are the hard
    // part: 11250 gives 1.125, which binary holds exactly, while 11350 gives 1.135, which it holds
    // only nearly, so a plain half-up rule on whole numbers need not agree with both.
    const auto reference = [](qlonglong count) {
        return QString::number(double(count) / 10000, 'f', 2) + QStringLiteral("万");
    };
    std::vector<qlonglong> counts;
    // Runs through each count up to 399999, and so over every rounding edge in that range.
    for (qlonglong count = 10000; count < 400000; ++count)
        counts.push_back(count);
    // Large counts around further edges. Past 2^53 a double cannot hold each whole number:
    // 999999999999999999 becomes 10^18 before it is divided, and the text must follow that.
    for (const qlonglong count : {11250LL, 11350LL, 99994999LL, 99995000LL, 99995001LL, 123456789012LL,
                                  999999999949LL, 999999999950LL, 999999999951LL, 1000000000000LL,
                                  4503599627370497LL, 999999999999999999LL})
        counts.push_back(count);
    int wrong = 0;
    for (const qlonglong count : counts) {
        const QString shown = VideoListCell::commentCountText(QString::number(count));
        // The && raises the counter on a mismatch only, and the limit holds back messages, not
        // counting: the first five are printed while the total goes on.
        if (shown != reference(count) && ++wrong <= 5)
            ADD_FAILURE() << count << " shows " << shown.toStdString() << ", not " << reference(count).toStdString();
    }
    EXPECT_EQ(wrong, 0);
    // Texts that are not plain digits read as QString reads them.
    for (const char *text : {" 12345", "+12345", "0012345", "12345 ", "1e5", "１２３４５", "99999999999999999999"})
        EXPECT_EQ(VideoListCell::commentCountText(text),
                  QString(text).toLongLong() < 1          ? QString()
                  : QString(text).toLongLong() < 10000     ? QString(text)
                                                           : reference(QString(text).toLongLong()))
            << text;
}

TEST_F(VideoListCellTest, TheTextColumnAndTheTitleFollowEachBoundRecordAlsoInAReusedRow)
{
    struct Case {
        const char *desc;
        const char *json;
        bool thumbnail;
        bool sticky;
    };
    // A thumbnail needs both the video flag and a video entry; either alone leaves the text column
    // at the left edge. The order takes the one cell through gaining and losing the thumbnail and
    // the tag, and through rebinding with neither changed.
    const Case cases[] = {
        {"a video flag without videos", R"({"has_video": "1", "videos": []})", false, false},
        {"a sticky post with a thumbnail", R"({"has_video": "1", "sticky_type": "1", "videos": [{"image_url": "http://127.0.0.1:9/v.jpg"}]})", true, true},
        {"a thumbnail without the video flag", R"({"has_video": "0", "videos": [{"image_url": "http://127.0.0.1:9/v.jpg"}]})", false, false},
        {"reused for a thumbnail again", R"({"has_video": "1", "videos": [{"image_url": "http://127.0.0.1:9/w.jpg"}]})", true, false},
        {"the same column, now sticky", R"({"has_video": "1", "sticky_type": "1", "videos": [{"image_url": "http://127.0.0.1:9/w.jpg"}]})", true, true},
        {"the same column, sticky again", R"({"has_video": "1", "sticky_type": "1", "videos": [{"image_url": "http://127.0.0.1:9/x.jpg"}]})", true, true},
        {"no thumbnail, still sticky", R"({"has_video": "0", "sticky_type": "1"})", false, true},
    };
    for (const Case &c : cases) {
        cell.setData(post(c.json));
        // Checked straight after binding, before a picture could arrive, so the record alone has
        // to decide what is visible.
        EXPECT_EQ(cell.avaImageView()->isHidden(), !c.thumbnail) << c.desc;
        // The column starts at 130 beside a thumbnail and at 0 without one.
        EXPECT_EQ(cell.rightContent()->frame().x(), c.thumbnail ? 130 : 0) << c.desc;
        EXPECT_EQ(cell.tagImageView()->isHidden(), !c.sticky) << c.desc;
        // The sticky tag spans 8 to 23, and the title follows 5 points later at 28; without the
        // tag it takes the tag's place at 8.
        EXPECT_EQ(cell.titleLabel()->frame().x(), c.sticky ? 28 : 8) << c.desc;
        // Every text ends 10 short of the column's right edge.
        const double column = cell.rightContent()->frame().width();
        // Measured against the column's present width, so a title moved to 28 must shrink by 20
        // rather than run past the edge.
        EXPECT_EQ(cell.titleLabel()->frame().maxX(), column - 10) << c.desc;
        EXPECT_EQ(cell.detailContentLabel()->frame().maxX(), column - 10) << c.desc;
        EXPECT_EQ(cell.commentCountLabel()->frame().maxX(), column - 10) << c.desc;
        EXPECT_FALSE(cell.videoImageView()->isHidden()) << c.desc;
    }
}

TEST_F(VideoListCellTest, TheSearchTextIsMarkedWhateverItsCaseAndWhereItStandsInTheTitleItself)
{
    struct Case {
        const char *desc;
        const char *search;
        const char *title;
        const char *marked;
    };
    const Case cases[] = {
        {"capitals mark lower case", "PENTA", "pentakill 五杀", "penta"},
        {"no match, no mark", "PENTA", "绝杀集锦", ""},
        {"Chinese", "绝杀", "本周绝杀集锦", "绝杀"},
        // Lowering "İ" gives two units: a place found in a lowered copy
        // would be one letter late and run past the end.
        {"a title that lowers longer", "kill", "İstanbul kill", "kill"},
        {"no search text", "", "pentakill", ""},
    };
    for (const Case &c : cases) {
        // The empty search text comes last, after other texts have left marks in the same cell, so
        // a leftover one would be noticed.
        cell.setSearchString(c.search);
        EXPECT_EQ(cell.searchString(), QString(c.search).toLower()) << c.desc;
        cell.setData(post(QStringLiteral(R"({"title": "%1"})").arg(c.title)));
        EXPECT_EQ(cell.titleLabel()->attributedText().string(), c.title) << c.desc;
        EXPECT_EQ(marked(cell).toStdString(), c.marked) << c.desc;
    }
}

TEST_F(VideoListCellTest, AHitOfTheSearchBindsLikeAPost)
{
    // A search hit is another type than the post built above, yet setData takes both and must read
    // the same fields from them.
    auto hit = SearchKeyWordData::createWithDictionary(QJsonDocument::fromJson(
        R"({"title": "绝杀", "content": "看点", "comment_count": "5", "has_video": "1", "sticky_type": "1",
            "videos": [{"image_url": "http://127.0.0.1:9/v.jpg"}]})").toVariant());
    cell.setData(hit);
    EXPECT_EQ(cell.titleLabel()->text(), "绝杀");
    EXPECT_EQ(cell.detailContentLabel()->text(), "看点");
    EXPECT_EQ(cell.commentCountLabel()->text(), "5");
    EXPECT_FALSE(cell.avaImageView()->isHidden());
    EXPECT_FALSE(cell.tagImageView()->isHidden());
}

TEST_F(VideoListCellTest, ARowReusedForASparserPostKeepsNothingOfTheLastOne)
{
    cell.setData(post(R"({"title": "绝杀", "content": "看点", "comment_count": "12345", "sticky_type": "1",
                          "publish_time": "1500000000"})"));
    // Stops here if the first record did not show, because the empty texts below would then prove
    // nothing.
    ASSERT_EQ(cell.commentCountLabel()->text(), "1.23万");
    // Missing fields have to overwrite the old ones: without a comment_count the number and its
    // word hide, and without sticky_type the title moves back to 8.
    cell.setData(post(R"({"title": "集锦"})"));
    EXPECT_EQ(cell.titleLabel()->text(), "集锦");
    EXPECT_EQ(cell.detailContentLabel()->text(), "");
    EXPECT_EQ(cell.commentCountLabel()->text(), "");
    EXPECT_TRUE(cell.commentCountLabel()->isHidden());
    EXPECT_TRUE(cell.commentLabel()->isHidden());
    EXPECT_TRUE(cell.tagImageView()->isHidden());
    EXPECT_EQ(cell.titleLabel()->frame().x(), 8);
    // Something that is no post clears the row.
    cell.setData(post(R"({"title": "绝杀", "content": "看点", "comment_count": "3", "sticky_type": "1"})"));
    // A value that is neither a post nor a search hit must empty the row instead of leaving the
    // last record in it.
    cell.setData(std::any(42));
    EXPECT_EQ(cell.titleLabel()->text(), "");
    EXPECT_EQ(cell.detailContentLabel()->text(), "");
    EXPECT_EQ(cell.commentCountLabel()->text(), "");
    EXPECT_TRUE(cell.tagImageView()->isHidden());
}

TEST_F(VideoListCellTest, TheRowLightsUpWhileHighlighted)
{
    cell.setHighlighted(true, false);
    EXPECT_EQ(kxconfig::configBackground(cell.contentBgView()), "B3");
    cell.setHighlighted(false, false);
    EXPECT_EQ(kxconfig::configBackground(cell.contentBgView()), "B2");
    cell.setData(post(R"({"title": "x", "sticky_type": "1", "comment_count": "3"})"));
    // Differs from binding an empty record: the texts and the tag go, but the word beside the
    // count stays visible, where an empty count would hide it.
    cell.recoverCell();
    EXPECT_TRUE(cell.tagImageView()->isHidden());
    EXPECT_EQ(cell.titleLabel()->text(), "");
    EXPECT_FALSE(cell.commentLabel()->isHidden());
    EXPECT_EQ(cell.commentCountLabel()->text(), "");
}

// A row in a window is drawn as its last record says, read through its
// views alone (nothing asks the row's accessors), with the search text that
// record was bound with.
TEST_F(VideoListCellTest, ARowInAWindowIsDrawnWithTheRecordBoundLast)
{
    ui::HostWindow host;
    host.show();
    ui::Window window(&host);
    window.makeKeyAndVisible();
    auto *row = new VideoListCell();
    window.addSubview(row);
    row->setSearchString("集锦");
    // Bound and replaced before anything is drawn; nothing of this record may turn up in the
    // drawing.
    row->setData(post(R"({"title": "第1期 团战集锦", "content": "旧的", "comment_count": "3"})"));
    row->setData(post(R"({"title": "本周绝杀集锦", "content": "看点", "comment_count": "12345", "sticky_type": "1",
                          "publish_time": "1500000000"})"));
    // Set after the binding, so it counts for the next record. The title on screen must still be
    // marked with the earlier text.
    row->setSearchString("绝杀");
    const QImage drawn = ui::test::render(&window);
    ASSERT_FALSE(drawn.isNull());
    QStringList shown;
    ui::Label *title = nullptr;
    for (ui::Label *label : ui::test::findViewsOfType<ui::Label>(row)) {
        // Hidden labels may hold any text, so the visible ones alone are collected. Both lists are
        // sorted, since the order of the views is not part of the check.
        if (label->isHidden())
            continue;
        shown << label->text();
        if (label->text() == "本周绝杀集锦")
            title = label;
    }
    std::sort(shown.begin(), shown.end());
    // The date comes from the same formatter as a post's time, so it matches in any zone.
    QStringList expected{"本周绝杀集锦", "看点", "1.23万", "评论", kxdate::formatteStringSince1970(1500000000)};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(shown, expected);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(marked(title->attributedText()).toStdString(), "集锦");
    const auto images = ui::test::findViewsOfType<ui::ImageView>(row);
    // The tag is found by its frame, 15 by 15 at (8, 13), because asking the row for it would go
    // through an accessor.
    EXPECT_EQ(std::count_if(images.begin(), images.end(),
                            [](ui::ImageView *v) { return !v->isHidden() && v->frame() == ui::Rect(8, 13, 15, 15); }),
              1)
        << "the sticky tag shows";
}

} // namespace
