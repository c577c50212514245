/*
 * Shows a comment cell built from a record as the server sends it, then taps, long-presses,
 * renders or switches the theme, and compares frames, pixels, messages and flags. The record is
 * shared state: the cell's height and the long-press highlight are kept there, so a record shown
 * again brings both along. A recorder set as the delegate notes the messages in order. Many
 * expected frames are computed from the screen's width, and touch points come from the paragraphs
 * and attachments of the finished layout, so a cell has to be shown before it can be touched.
 */
#include "../widgets/DelegateWindowFixture.h"

#include "comment/FeedTopicCommendCell.h"
#include "comment/FeedTopicCommendCellDelegate.h"
#include "comment/KXFrameView.h"
#include "comment/ZKFacebookImageViewer.h"
#include "comment/ZKFacebookImageViewerTapGestureRecognizer.h"
#include "core/KXAppEngine.h"
#include "core/kxconfig.h"
#include "news/model/NewsHotCommentModelData.h"
#include "news/model/NewsHotCommentModelDataParent.h"
#include "widgets/AvatarButton.h"
#include "core/BaseLabel.h"
#include "core/LineView.h"

#include "foundation/Reachability.h"
#include "ui/Animation.h"
#include "ui/Screen.h"
#include "ui/controllers/ViewController.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/overlays/Toast.h"
#include "ui/richtext/HtmlAttachment.h"
#include "ui/richtext/LinkButton.h"
#include "ui/richtext/RichTextContentView.h"
#include "ui/richtext/RichTextLayout.h"
#include "ui/richtext/RichTextView.h"
#include "ui/testing/EventLoop.h"
#include "ui/testing/Rendering.h"
#include "ui/testing/TouchInput.h"
#include "ui/testing/ViewFinder.h"

#include <QColor>
#include <QImage>
#include <QUrl>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using FeedTopicCommendCellTestRecord = std::shared_ptr<NewsHotCommentModelData>;

// A share of the screen's width, used beside the avatar and between the like icon and its count;
// on a screen 375 wide it is 10 points.
constexpr double kFeedTopicCommendCellTestGap = 0.02666666666666667;

// A comment as the server sends it; `parent` is the quoted comment's fields.
FeedTopicCommendCellTestRecord feedTopicCommendCellTestRecord(const QString &content, const QVariantMap &more = {},
                                                             const QVariantMap &parent = {})
{
    QVariantMap fields{{"id", "501"},         {"user_name", "评论者"}, {"avatar_url", ""},
                       {"userLogoFrameId", "0"}, {"publish_time", "1500000000"}, {"good_count", "0"},
                       {"is_up", "0"},        {"content", content}};
    // insert() replaces a value under the same key, so `more` can override the defaults above as
    // well as add to them.
    for (auto it = more.begin(); it != more.end(); ++it)
        fields.insert(it.key(), it.value());
    // Without parent fields the key is left out altogether. That differs from a parent whose id is
    // empty: such a parent is sent, and the cell has to judge it.
    if (!parent.isEmpty())
        fields.insert("parent", parent);
    return NewsHotCommentModelData::createWithDictionary(fields);
}

// The id and the status vary because they decide who gets a touch: a parent with an empty id
// counts as no parent, and a status of "0" makes the quote deaf to touches.
QVariantMap feedTopicCommendCellTestParent(const QString &id, const QString &status)
{
    return {{"id", id}, {"user_id", "77"}, {"user_name", "原作者"}, {"status", status},
            {"content", "被引用的评论第一句，被引用的评论第二句，被引用的评论第三句。"}};
}

// Hears every message of the cell, in order, with the point it came with.
class FeedTopicCommendCellTestRecorder : public FeedTopicCommendCellDelegate,
                                         public FeedTopicCommendCellPraiseTheCommend,
                                         public FeedTopicCommendCellSeeUserInfo,
                                         public FeedTopicCommendCellContentDidTap,
                                         public FeedTopicCommendCellMainCommendDidLongPrss,
                                         public FeedTopicCommendCellSeeSubCommendUserInfo,
                                         public FeedTopicCommendcellSubCommendDidTap,
                                         public FeedTopicCommendCellSubCommendDidLongPrss {
public:
    // The flag is copied when the message comes, because it sits in the shared record and can
    // change afterwards. Messages that do not read it leave it false.
    struct Call {
        std::string name;
        ui::Point point;
        bool highlighted = false; // the touched record's isLongPress when it came
    };
    void feedTopicCommendCellPraiseTheCommend(FeedTopicCommendCell *) override { calls.push_back({"praise", {}}); }
    void feedTopicCommendCellSeeUserInfo(FeedTopicCommendCell *) override { calls.push_back({"user", {}}); }
    void feedTopicCommendCellContentDidTap(const FeedTopicCommendCellTestRecord &, ui::Point p,
                                           FeedTopicCommendCell *) override
    {
        calls.push_back({"tap", p});
    }
    void feedTopicCommendCellMainCommendDidLongPrss(const FeedTopicCommendCellTestRecord &r, ui::Point p,
                                                    FeedTopicCommendCell *) override
    {
        calls.push_back({"press", p, r->isLongPress});
    }
    void feedTopicCommendCellSeeSubCommendUserInfo(FeedTopicCommendCell *) override
    {
        calls.push_back({"subUser", {}});
    }
    void feedTopicCommendcellSubCommendDidTap(const std::shared_ptr<NewsHotCommentModelDataParent> &, ui::Point p,
                                              FeedTopicCommendCell *) override
    {
        calls.push_back({"subTap", p});
    }
    void feedTopicCommendCellSubCommendDidLongPrss(const std::shared_ptr<NewsHotCommentModelDataParent> &r,
                                                   ui::Point p, FeedTopicCommendCell *) override
    {
        calls.push_back({"subPress", p, r->isLongPress});
    }
    std::vector<std::string> names() const
    {
        std::vector<std::string> out;
        for (const auto &c : calls)
            out.push_back(c.name);
        return out;
    }
    std::vector<Call> calls;
};

// A cell on the delegate's window (where the toasts go), under a root screen
// (what the picture viewer opens from), as tall as its record asks.
class FeedTopicCommendCellTest : public DelegateWindowFixture {
protected:
    void SetUp() override
    {
        DelegateWindowFixture::SetUp();
        root = new ui::ViewController();
        window->setRootViewController(root);
        root->view()->setFrame(window->bounds());
    }
    void TearDown() override
    {
        // The forced network status and the toast are shared by the process, so both are reset
        // here, before the base class tears down its part.
        fnd::Reachability::shared().setForcedStatus(std::nullopt);
        ui::Toast::show();
        ui::Toast::dismiss();
        DelegateWindowFixture::TearDown();
    }
    // The order matters: setData() fills in record->cellHeight, which is 0 for a record not shown
    // yet, and the frame is taken from it afterwards. The layout pass at the end places the
    // subviews, so a caller can read frames and touch points at once.
    FeedTopicCommendCell *show(const FeedTopicCommendCellTestRecord &record)
    {
        auto *cell = new FeedTopicCommendCell(ui::TableViewCellStyle::Default, "FeedTopicCommendCell");
        cell->setDelegate(&recorder);
        cell->setIndexPath(ui::IndexPath::forRow(3, 0));
        root->view()->addSubview(cell);
        cell->setData(std::any(record));
        cell->setFrame(ui::Rect(0, 0, w(), record->cellHeight));
        window->layoutIfNeeded();
        return cell;
    }
    static double w() { return ui::Screen::bounds().size.width; }
    static double margin() { return 0.04 * w(); }
    static std::vector<ui::TextRange> paragraphs(FeedTopicCommendCell *cell)
    {
        return cell->coreTextContentView()->layoutFrame().paragraphRanges();
    }
    // A point inside the paragraph's first line.
    static ui::Point inParagraph(FeedTopicCommendCell *cell, int paragraph)
    {
        // The caret before the paragraph's first character finds the line; 4 points to the right
        // and half the height down lies inside it rather than on its edge. The paragraph has to
        // exist, as the index is not checked.
        const ui::Rect caret = cell->coreTextContentView()->caretRectForIndex(paragraphs(cell)[size_t(paragraph)].location);
        return ui::Point(caret.x() + 4, caret.y() + caret.height() / 2);
    }
    static QColor pixel(ui::View *view, ui::Point at)
    {
        // At scale 1 a pixel is a point, so the point serves as the pixel's position. The view is
        // drawn again for this call, so a change of highlight since the last one shows.
        return ui::test::render(view, 1).pixelColor(int(at.x), int(at.y));
    }

    ui::ViewController *root = nullptr;
    FeedTopicCommendCellTestRecorder recorder;
};

} // namespace

// At a width of 375 the margin is 15, the text starts at 15 + 30 + 10 = 55 and is 375 - 30 - 30 -
// 10 = 305 wide, and the like side ends at 360. With no count to show, the icon takes the count's
// place at the margin.
TEST_F(FeedTopicCommendCellTest, TheHeaderPlacesAvatarNameTimeAndTheLikeCountByTheScreenWidth)
{
    const struct {
        const char *desc;
        QString goodCount;
        QString shown;
    } cases[] = {
        {"no likes", "0", ""}, {"an empty count", "", ""}, {"a negative count", "-4", ""}, {"twelve likes", "12", "12"},
    };
    const double right = w() - margin();
    for (const auto &c : cases) {
        FeedTopicCommendCell *cell = show(feedTopicCommendCellTestRecord("一条评论", {{"good_count", c.goodCount}}));
        EXPECT_EQ(cell->avatarButton()->frame(), ui::Rect(margin(), 10, 30, 30)) << c.desc;
        const double textLeft = margin() + 30 + w() * kFeedTopicCommendCellTestGap;
        EXPECT_DOUBLE_EQ(cell->nameLbl()->frame().x(), textLeft) << c.desc;
        EXPECT_EQ(cell->nameLbl()->text(), "评论者") << c.desc;
        EXPECT_DOUBLE_EQ(cell->timeLabel()->frame().y(), 30) << c.desc;
        EXPECT_FALSE(cell->timeLabel()->text().isEmpty()) << c.desc;
        EXPECT_DOUBLE_EQ(cell->headBtn()->frame().width(),
                         std::max(cell->nameLbl()->frame().maxX(), cell->timeLabel()->frame().maxX()))
            << c.desc;
        EXPECT_EQ(cell->goodsNumberLabel()->text(), c.shown) << c.desc;
        const ui::Rect icon = cell->goodBtn()->frame();
        EXPECT_EQ(icon.size, ui::Size(11, 11)) << c.desc;
        EXPECT_DOUBLE_EQ(icon.y(), 20) << c.desc;
        if (c.shown.isEmpty()) {
            EXPECT_DOUBLE_EQ(icon.maxX(), right) << c.desc << ": the icon at the margin";
        } else {
            const ui::Rect count = cell->goodsNumberLabel()->frame();
            EXPECT_DOUBLE_EQ(count.maxX(), right) << c.desc;
            EXPECT_GT(count.width(), 0) << c.desc;
            EXPECT_DOUBLE_EQ(icon.maxX(), count.x() - w() * kFeedTopicCommendCellTestGap) << c.desc;
        }
        // The three touch areas meet without a hole: the author's ends where the gap begins, and
        // the gap ends where the like area begins.
        const ui::Rect gap = cell->showReplyBtn()->frame();
        EXPECT_DOUBLE_EQ(gap.x(), cell->headBtn()->frame().maxX()) << c.desc;
        EXPECT_DOUBLE_EQ(gap.maxX(), cell->bigGoodBtn()->frame().x()) << c.desc;
        EXPECT_LT(cell->bigGoodBtn()->frame().x(), icon.x()) << c.desc << ": the like area covers the icon";
        const ui::Rect text = cell->coreTextContentView()->frame();
        EXPECT_EQ(text.origin, ui::Point(textLeft, 50)) << c.desc;
        EXPECT_DOUBLE_EQ(text.width(), FeedTopicCommendCell::contentWidth()) << c.desc;
        EXPECT_DOUBLE_EQ(text.width(), w() - 2 * margin() - 30 - w() * kFeedTopicCommendCellTestGap) << c.desc;
        EXPECT_DOUBLE_EQ(cell->separatorLine()->frame().y(), cell->hotCommendData()->cellHeight - 1) << c.desc;
        EXPECT_TRUE(cell->contentView()->clipsToBounds()) << c.desc;
        cell->removeFromSuperview();
    }
}

// is_up is a text that has to be exactly "1"; "true" and an empty text leave the icon unselected.
// The icon has a picture in either state.
TEST_F(FeedTopicCommendCellTest, TheIconShowsTheUsersLikeOnlyWhenIsUpIsOne)
{
    for (const QString isUp : {"1", "0", "", "true"}) {
        FeedTopicCommendCell *cell = show(feedTopicCommendCellTestRecord("赞", {{"is_up", isUp}, {"good_count", "3"}}));
        EXPECT_EQ(cell->goodBtn()->isSelected(), isUp == "1") << isUp.toStdString();
        EXPECT_FALSE(cell->goodBtn()->currentBackgroundImage().isNull()) << isUp.toStdString();
        cell->removeFromSuperview();
    }
}

// The first paragraph is the comment. With a visible parent the rest belongs to the quote, down to
// the empty space below the last line. With a parent of status "0" a touch on the quote is
// swallowed: neither the quote nor the comment gets it. Without a parent, or with one whose id is
// empty, the space below counts as the comment.
TEST_F(FeedTopicCommendCellTest, ATouchBelongsToTheCommentOrToTheQuotedCommentByParagraph)
{
    enum Where { FirstParagraph, LaterParagraph, BelowTheLastLine };
    const struct {
        const char *desc;
        QVariantMap parent;
        Where where;
        std::vector<std::string> tap;
        std::vector<std::string> press;
    } cases[] = {
        {"no parent, first paragraph", {}, FirstParagraph, {"tap"}, {"press"}},
        {"no parent, below the text", {}, BelowTheLastLine, {"tap"}, {"press"}},
        {"a parent with an empty id, below the text", feedTopicCommendCellTestParent("", "1"), BelowTheLastLine,
         {"tap"}, {"press"}},
        {"a visible parent, the comment's paragraph", feedTopicCommendCellTestParent("9", "1"), FirstParagraph,
         {"tap"}, {"press"}},
        {"a visible parent, the quote", feedTopicCommendCellTestParent("9", "1"), LaterParagraph, {"subTap"},
         {"subPress"}},
        {"a visible parent, below the last line", feedTopicCommendCellTestParent("9", "1"), BelowTheLastLine,
         {"subTap"}, {"subPress"}},
        {"a hidden parent, the quote", feedTopicCommendCellTestParent("9", "0"), LaterParagraph, {}, {}},
        {"a hidden parent, the comment's paragraph", feedTopicCommendCellTestParent("9", "0"), FirstParagraph,
         {"tap"}, {"press"}},
    };
    for (const auto &c : cases) {
        for (const bool longPress : {false, true}) {
            // Both gestures get a fresh record, because a long press leaves its highlight in the
            // record and would carry it into the next run.
            const auto record = feedTopicCommendCellTestRecord("评论本身", {}, c.parent);
            FeedTopicCommendCell *cell = show(record);
            ASSERT_FALSE(paragraphs(cell).empty()) << c.desc;
            ui::RichTextView *text = cell->coreTextContentView();
            // The last paragraph stands for the quote, and a point 2 above the text view's bottom
            // edge for the space below the text.
            ui::Point at;
            if (c.where == FirstParagraph)
                at = inParagraph(cell, 0);
            else if (c.where == LaterParagraph)
                at = inParagraph(cell, int(paragraphs(cell).size()) - 1);
            else
                at = ui::Point(20, text->frame().height() - 2);
            recorder.calls.clear();
            if (longPress)
                ui::test::longPress(text, 0.8, at);
            else
                ui::test::tap(text, at);
            EXPECT_EQ(recorder.names(), longPress ? c.press : c.tap) << c.desc << (longPress ? " (long press)" : "");
            // A hidden quote sends nothing, so there may be no message whose point could be
            // compared.
            if (!recorder.calls.empty()) {
                EXPECT_NEAR(recorder.calls[0].point.x, at.x, 1) << c.desc;
                EXPECT_NEAR(recorder.calls[0].point.y, at.y, 1) << c.desc;
            }
            if (longPress && !recorder.calls.empty())
                EXPECT_TRUE(recorder.calls[0].highlighted) << c.desc << ": highlighted before the message";
            cell->removeFromSuperview();
        }
    }
}

// The gap belongs to the comment even when a quote is visible. The tap and the long press both
// report (105, 10) instead of the finger's place, so an owner cannot read the touched spot from
// it.
TEST_F(FeedTopicCommendCellTest, TheGapBetweenAuthorAndLikesActsOnTheCommentAtAFixedPoint)
{
    FeedTopicCommendCell *cell = show(feedTopicCommendCellTestRecord("评论", {}, feedTopicCommendCellTestParent("9", "1")));
    ASSERT_GT(cell->showReplyBtn()->frame().width(), 10);
    ui::test::tap(cell->showReplyBtn());
    ui::test::longPress(cell->showReplyBtn());
    ASSERT_EQ(recorder.names(), (std::vector<std::string>{"tap", "press"}));
    for (const auto &call : recorder.calls)
        EXPECT_EQ(call.point, ui::Point(105, 10)) << call.name;
    EXPECT_TRUE(cell->hotCommendData()->isLongPress);

    recorder.calls.clear();
    ui::test::tap(cell->headBtn());
    EXPECT_EQ(recorder.names(), std::vector<std::string>{"user"});
}

// Judges the highlight by one pixel behind the comment, one behind the quote, and the two flags in
// the record. It follows the comment's highlight into a second cell, presses the quote there, and
// then clears both with one call.
TEST_F(FeedTopicCommendCellTest, ALongPressHighlightsTheTouchedPartUntilTheHighlightIsCleared)
{
    const auto record = feedTopicCommendCellTestRecord("长按这一条", {}, feedTopicCommendCellTestParent("9", "1"));
    FeedTopicCommendCell *cell = show(record);
    ui::RichTextView *text = cell->coreTextContentView();
    const QColor highlight = KXAppEngine::colorForColorKey("B8");
    const ui::Point comment = inParagraph(cell, 0);
    const ui::Point quote = inParagraph(cell, int(paragraphs(cell).size()) - 1);
    // Right of each paragraph's last line, where only its background shows.
    const double right = text->frame().width();
    const ui::Point commentBack(right - 3, comment.y);
    const ui::TextRange quoted = paragraphs(cell).back();
    // A position near the quote's end gives its last line, however many lines the quote wraps
    // into.
    const ui::Rect quoteEnd = text->caretRectForIndex(quoted.end() - 2);
    const ui::Point quoteBack(right - 14, quoteEnd.y() + quoteEnd.height() / 2);
    // Without this check, a background that already had the highlight's colour would let the
    // comparisons below pass for nothing.
    ASSERT_NE(pixel(text, commentBack), highlight);

    ui::test::longPress(text, 0.8, comment);
    EXPECT_TRUE(record->isLongPress);
    EXPECT_FALSE(record->parent->isLongPress);
    EXPECT_EQ(pixel(cell->coreTextContentView(), commentBack), highlight) << "the comment is highlighted";
    EXPECT_NE(pixel(cell->coreTextContentView(), quoteBack), highlight);

    // The highlight lives in the record: another cell showing it keeps it.
    cell->removeFromSuperview();
    // From here on `text` belongs to the removed cell, so the new cell's view is fetched instead.
    // The points stay usable, as the same record at the same width is laid out alike.
    cell = show(record);
    EXPECT_EQ(pixel(cell->coreTextContentView(), commentBack), highlight) << "kept through reuse";

    ui::test::longPress(cell->coreTextContentView(), 0.8, quote);
    EXPECT_TRUE(record->parent->isLongPress);
    EXPECT_EQ(pixel(cell->coreTextContentView(), quoteBack), highlight) << "the quote is highlighted";

    cell->clearHighlightStatus();
    EXPECT_FALSE(record->isLongPress);
    EXPECT_FALSE(record->parent->isLongPress);
    EXPECT_NE(pixel(cell->coreTextContentView(), commentBack), highlight);
    EXPECT_NE(pixel(cell->coreTextContentView(), quoteBack), highlight);
    EXPECT_EQ(cell->hotCommendData(), record);
}

// Both sides have to exceed 200: 201 by 201 and 240 by 220 pass, 200 by 300 fails on its width and
// 260 by 150 on its height. Those that pass form the viewer's list in the order of the text, and
// the cell serves as the viewer's data source.
TEST_F(FeedTopicCommendCellTest, OnlyPicturesLargerThan200BothWaysOpenTheViewerAtTheirIndex)
{
    const auto record = feedTopicCommendCellTestRecord(
        R"(<img src="http://127.0.0.1:9/first.png" width=201 height=201>)"
        R"(<img src="http://127.0.0.1:9/second.png" width=240 height=220>)"
        R"(<img src="http://127.0.0.1:9/tall.png" width=200 height=300>)"
        R"(<img src="http://127.0.0.1:9/wide.png" width=260 height=150>)");
    FeedTopicCommendCell *cell = show(record);
    ASSERT_EQ(cell->imgsArray(), (QStringList{"http://127.0.0.1:9/first.png", "http://127.0.0.1:9/second.png"}));
    ZKFacebookImageViewer probe;
    EXPECT_EQ(cell->numberImagesForImageViewer(probe), 2);
    EXPECT_EQ(cell->imageURLAtIndex(1, probe), QUrl("http://127.0.0.1:9/second.png"));
    // An index past the list, 2 for two pictures, gives an empty URL instead of reading beyond the
    // end.
    EXPECT_EQ(cell->imageURLAtIndex(2, probe), QUrl());

    const auto placed = cell->coreTextContentView()->layoutFrame().attachmentFrames();
    ASSERT_EQ(placed.size(), 4u);
    // Finds the view of attachment i by its type and by a frame equal to the one in the layout, so
    // `placed` has to come from the layout now on show.
    auto pictureAt = [&](size_t i) {
        return dynamic_cast<ui::ImageView *>(ui::test::findView(cell->coreTextContentView(), [&](ui::View *v) {
            return dynamic_cast<ui::ImageView *>(v) && v->frame() == placed[i].frame;
        }));
    };
    for (size_t i : {2u, 3u}) {
        ui::ImageView *small = pictureAt(i);
        ASSERT_NE(small, nullptr) << i;
        EXPECT_TRUE(small->clipsToBounds()) << i;
        EXPECT_TRUE(small->gestureRecognizers().empty()) << i << ": opens no viewer";
    }

    // Tapping the second picture, not the first, tells an index that was passed on from one that
    // was simply 0.
    ui::ImageView *second = pictureAt(1);
    ASSERT_NE(second, nullptr);
    ui::test::tap(second);
    ASSERT_EQ(root->childViewControllers().size(), 1u);
    auto *viewer = dynamic_cast<ZKFacebookImageViewer *>(root->childViewControllers().front());
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->initialIndex(), 1);
    // The cell is compared as the base class the viewer hands back, since the address of that base
    // can differ from the cell's own.
    EXPECT_EQ(viewer->imageDatasource(), static_cast<ZKFacebookImageViewerDatasource *>(cell));

    // Laid out again (a theme switch), the text keeps one entry per picture.
    manager->switchToTheme(KXThemeTypeNight);
    window->layoutIfNeeded();
    EXPECT_EQ(cell->imgsArray().size(), 2);
}

// Two attachments of kind Object hold the places of the marks and give their y. The x follows
// other numbers: 12 for the first, and at a width of 375 the second is at 375 - 72 - 25 = 278.
TEST_F(FeedTopicCommendCellTest, TheQuotedAuthorIsFramedByQuoteMarksAndItsNameIsALink)
{
    FeedTopicCommendCell *cell = show(feedTopicCommendCellTestRecord("回复", {}, feedTopicCommendCellTestParent("9", "1")));
    ui::RichTextView *text = cell->coreTextContentView();
    std::vector<ui::RichTextAttachmentFrame> objects;
    for (const auto &placed : text->layoutFrame().attachmentFrames())
        if (placed.attachment->kind() == ui::HtmlAttachment::Kind::Object)
            objects.push_back(placed);
    ASSERT_EQ(objects.size(), 2u);
    const struct {
        const char *picture;
        double x;
    } marks[] = {{"引用1.png", 12}, {"引用2.png", w() - w() * 0.192 - 25}};
    for (size_t i = 0; i < 2; ++i) {
        const QImage wanted = ui::imageNamed(marks[i].picture).qimage();
        // A null image equals the null image of an empty image view, so without this check the
        // search below could settle on the wrong view.
        ASSERT_FALSE(wanted.isNull()) << marks[i].picture << " is in the bundle";
        auto *mark = dynamic_cast<ui::ImageView *>(ui::test::findView(text, [&](ui::View *v) {
            auto *image = dynamic_cast<ui::ImageView *>(v);
            return image && image->image().qimage() == wanted;
        }));
        ASSERT_NE(mark, nullptr) << marks[i].picture;
        EXPECT_EQ(mark->frame(), ui::Rect(marks[i].x, objects[i].frame.y(), 12, 12)) << marks[i].picture;
    }

    const auto links = ui::test::findViewsOfType<ui::LinkButton>(text);
    ASSERT_EQ(links.size(), 1u) << "the parent author's name";
    // The link's address is "123" although the parent's id is "9" and its user_id "77", so the
    // author cannot be read from it. The tap reaches the owner as subUser, without an address.
    EXPECT_EQ(links[0]->url(), "123");
    EXPECT_GE(links[0]->minimumHitSize().width, 25);
    EXPECT_GE(links[0]->minimumHitSize().height, 25);
    EXPECT_GE(links[0]->hitRect().height(), 25);
    EXPECT_FALSE(links[0]->image(ui::ControlStateNormal).isNull()) << "the link's own drawing";
    ui::test::tap(links[0]);
    EXPECT_EQ(recorder.names(), std::vector<std::string>{"subUser"});
}

// The object's count attribute is the button's text. The button's width gets just a lower bound,
// while x and height are exact. A tap gives the same message as the author's link in a quote.
TEST_F(FeedTopicCommendCellTest, AUserNameObjectIsAButtonToTheQuotedAuthor)
{
    FeedTopicCommendCell *cell =
        show(feedTopicCommendCellTestRecord(R"(看<object type="userName" count="小明" width=40 height=15></object>)"));
    auto *button = dynamic_cast<ui::Button *>(ui::test::findViewWithText(cell->coreTextContentView(), "小明"));
    ASSERT_NE(button, nullptr);
    EXPECT_DOUBLE_EQ(button->frame().x(), 35);
    EXPECT_DOUBLE_EQ(button->frame().height(), 15);
    EXPECT_GT(button->frame().width(), 20);
    EXPECT_EQ(kxconfig::configNText(button), "T5");
    ui::test::tap(button);
    EXPECT_EQ(recorder.names(), std::vector<std::string>{"subUser"});
}

// Once its entities are decoded, the title reads a" onload="kx(). The page has to encode the
// quotes again when it writes the title; written plainly, they would close the value and turn
// onload into an attribute of its own.
TEST_F(FeedTopicCommendCellTest, AFrameShowsItsEscapedPageUnderAPlaceholder)
{
    if (KXFrameView::showsPages())
        GTEST_SKIP() << "with the web engine: the web-labelled tests cover the frame";
    // The raw string needs the delimiter html, because its text contains a bracket followed by a
    // quote, which would end a plain raw string.
    const auto record = feedTopicCommendCellTestRecord(
        R"html(<iframe src="https://player.example.com/v/7" width=220 height=140 title="a&quot; onload=&quot;kx()"></iframe>)html");
    FeedTopicCommendCell *cell = show(record);
    const auto frames = ui::test::findViewsOfType<KXFrameView>(cell->coreTextContentView());
    ASSERT_EQ(frames.size(), 1u);
    const auto placed = cell->coreTextContentView()->layoutFrame().attachmentFrames();
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(frames[0]->frame(), placed[0].frame);
    const QString page = frames[0]->pageHtml();
    EXPECT_TRUE(page.contains(R"html(title="a&quot; onload=&quot;kx()")html")) << page.toStdString();
    EXPECT_FALSE(page.contains(R"(" onload=")")) << "the quote stays inside its value";
    ASSERT_NE(frames[0]->placeholder(), nullptr);
    EXPECT_EQ(frames[0]->placeholder()->frame().size, frames[0]->bounds().size);
    // Called by hand to stand for the end of loading, which is the moment the placeholder goes.
    cell->webViewDidFinishLoad(frames[0]);
    EXPECT_EQ(frames[0]->placeholder(), nullptr);
}

// Before the first showing, cellHeight() works from the measured text: 40 + 75 = 115. Showing the
// record stores the laid-out height, 50 above the text, 40 of text and 15 below it, 105 together,
// and that stored value is returned afterwards. Something other than a record gives 0.
TEST_F(FeedTopicCommendCellTest, TheRowHeightIsEstimatedBeforeAndStoredAfterTheFirstShowing)
{
    // One line 40 points high.
    const auto record = feedTopicCommendCellTestRecord(R"(<div style="line-height:40px">四十点高的一行</div>)");
    ASSERT_DOUBLE_EQ(record->contentSize.height, 40);
    EXPECT_DOUBLE_EQ(record->cellHeight, 0);
    EXPECT_DOUBLE_EQ(FeedTopicCommendCell::cellHeight(std::any(record)), 115);
    FeedTopicCommendCell *cell = show(record);
    EXPECT_DOUBLE_EQ(record->cellHeight, 105);
    EXPECT_DOUBLE_EQ(FeedTopicCommendCell::cellHeight(*record), 105);
    EXPECT_DOUBLE_EQ(cell->coreTextContentView()->frame().height(), 40);
    EXPECT_DOUBLE_EQ(FeedTopicCommendCell::cellHeight(std::any(QString("no record"))), 0);
}

// The owner changes the record first and then calls the cell, which takes the new count from it.
// praiseCommend() leaves the icon unselected until setData() comes again, while unPraiseCommend()
// unselects it at once.
TEST_F(FeedTopicCommendCellTest, APraiseShowsTheNewCountButLeavesTheIconToTheNextShowing)
{
    const auto record = feedTopicCommendCellTestRecord("点赞", {{"good_count", "0"}, {"is_up", "0"}});
    FeedTopicCommendCell *cell = show(record);
    ASSERT_EQ(cell->goodsNumberLabel()->text(), "");
    record->is_up = "1";
    record->good_count = "1";
    cell->praiseCommend();
    ui::test::runFor(50);
    EXPECT_EQ(cell->goodsNumberLabel()->text(), "1");
    const ui::Rect count = cell->goodsNumberLabel()->frame();
    EXPECT_DOUBLE_EQ(count.maxX(), w() - margin());
    EXPECT_DOUBLE_EQ(cell->goodBtn()->frame().maxX(), count.x() - w() * kFeedTopicCommendCellTestGap);
    EXPECT_FALSE(cell->goodBtn()->isSelected()) << "still unselected";

    cell->setData(std::any(record));
    EXPECT_TRUE(cell->goodBtn()->isSelected()) << "the next showing marks the like";

    // is_up is still "1" here, so the unselected icon comes from unPraiseCommend() itself and not
    // from the record.
    record->good_count = "0";
    cell->unPraiseCommend();
    EXPECT_FALSE(cell->goodBtn()->isSelected());
    EXPECT_EQ(cell->goodsNumberLabel()->text(), "");
    EXPECT_DOUBLE_EQ(cell->goodBtn()->frame().maxX(), w() - margin());
}

// The network is checked before the message goes out: offline gives an error toast and no message,
// on Wi-Fi the tap gives "praise". The icon stays unselected even then, until the owner has
// changed the record and shown it again.
TEST_F(FeedTopicCommendCellTest, ALikeWithoutNetworkShowsTheToastAndTellsNobody)
{
    FeedTopicCommendCell *cell = show(feedTopicCommendCellTestRecord("赞我"));
    fnd::Reachability::shared().setForcedStatus(fnd::Reachability::Status::NotReachable);
    ui::test::tap(cell->bigGoodBtn());
    EXPECT_EQ(ui::Toast::kind(), ui::Toast::Kind::Error);
    EXPECT_EQ(ui::Toast::status(), "网络已断开，请连接后重试");
    EXPECT_TRUE(recorder.calls.empty());

    fnd::Reachability::shared().setForcedStatus(fnd::Reachability::Status::WiFi);
    ui::test::tap(cell->bigGoodBtn());
    EXPECT_EQ(recorder.names(), std::vector<std::string>{"praise"});
    EXPECT_FALSE(cell->goodBtn()->isSelected()) << "the owner marks the like";
}

// The silent delegate has the base class alone, without the interfaces of the single messages, so
// the cell has to find out whether its delegate takes a message before sending it. A long press
// that nobody takes leaves no highlight behind.
TEST_F(FeedTopicCommendCellTest, ADelegateAnsweringNothingAndNoDelegateAtAllAreBothSafe)
{
    FeedTopicCommendCellDelegate silent;
    FeedTopicCommendCell *cell = show(feedTopicCommendCellTestRecord("评论", {}, feedTopicCommendCellTestParent("9", "1")));
    // The cast gives both entries the same pointer type, which the list needs. The null comes
    // last, so the cell no longer points at `silent` when that local object ends.
    for (FeedTopicCommendCellDelegate *delegate : {&silent, static_cast<FeedTopicCommendCellDelegate *>(nullptr)}) {
        cell->setDelegate(delegate);
        ui::test::tap(cell->bigGoodBtn());
        ui::test::tap(cell->headBtn());
        ui::test::longPress(cell->coreTextContentView(), 0.8, inParagraph(cell, 0));
        EXPECT_FALSE(cell->hotCommendData()->isLongPress) << "nobody to show a menu: no highlight";
        ui::test::tap(cell->coreTextContentView(), inParagraph(cell, 0));
    }
    EXPECT_TRUE(recorder.calls.empty());
    EXPECT_EQ(cell->indexPath(), ui::IndexPath::forRow(3, 0));
}

// Colours sit inside the record's attributed text, so a theme switch has to render that text again
// and hand it to the view. The characters and the height stay the same, so the row needs no new
// height.
TEST_F(FeedTopicCommendCellTest, RecoveringEmptiesTheRowAndAThemeSwitchRendersTheTextAgain)
{
    const auto record = feedTopicCommendCellTestRecord("主题", {{"good_count", "5"}, {"is_up", "1"}});
    FeedTopicCommendCell *cell = show(record);
    const double height = cell->coreTextContentView()->frame().height();
    // Taken before the switch, because the switch renders the record's text anew. If the first
    // character had no colour, this would be an invalid QColor.
    const QColor dayText = record->attString.attributedString().attributesAt(0).foregroundColor.value_or(QColor());

    manager->switchToTheme(KXThemeTypeNight);
    const QColor nightText = record->attString.attributedString().attributesAt(0).foregroundColor.value_or(QColor());
    EXPECT_NE(dayText, nightText) << "the record's text was rendered again";
    EXPECT_EQ(nightText, KXAppEngine::colorForColorKey("T6"));
    EXPECT_EQ(cell->coreTextContentView()->richText().string(), record->attString.string());
    EXPECT_DOUBLE_EQ(cell->coreTextContentView()->frame().height(), height) << "the height stays";
    EXPECT_EQ(cell->nameLbl()->textColor(), KXAppEngine::colorForColorKey("T1"));
    EXPECT_EQ(cell->contentView()->backgroundColor(), KXAppEngine::colorForColorKey("B2"));

    // Recovering lets go of the record and empties the labels, the text and the picture list, so
    // nothing of the old comment is left in the cell when it gets its next record.
    cell->recoverCell();
    EXPECT_EQ(cell->nameLbl()->text(), "");
    EXPECT_EQ(cell->timeLabel()->text(), "");
    EXPECT_EQ(cell->goodsNumberLabel()->text(), "");
    EXPECT_FALSE(cell->goodBtn()->isSelected());
    EXPECT_TRUE(cell->coreTextContentView()->richText().string().isEmpty());
    EXPECT_TRUE(cell->imgsArray().isEmpty());
    EXPECT_EQ(cell->hotCommendData(), nullptr);
}
