// The news detail's native sections as the user sees them, on the sanitizer
// build's article view (no page; the header and footer meet): the share
// captions, the two table headers, and a failed load's failure view.
#include "FeedInfomationVCFixture.h"

#include "news/FeedInfomationWebView.h"

#include "ui/controls/Button.h"
#include "ui/controls/ImageView.h"
#include "ui/table/TableView.h"
#include "ui/text/Label.h"
#include "ui/testing/Rendering.h"
#include "ui/testing/TouchInput.h"
#include "ui/testing/ViewFinder.h"

#include <QImage>
#include <QSet>

#include <cmath>
#include <vector>

namespace {

const QString kLayoutVideoNews = QStringLiteral("1003");
const QString kLayoutShareSwitch = QStringLiteral("f_verify_thirdShare");

// How many different colours the rendered view holds: a band with a title
// or a picture on it holds more than its background.
int layoutColours(ui::View *view)
{
    // The set keeps each pixel value once, so an evenly filled band gives 1, whatever its size.
    const QImage image = ui::test::render(view);
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y));
    }
    return int(colours.size());
}

// The huge size offered leaves no reason to wrap or shorten the text, so the fitted height is that
// of the text as written. Rounding up makes a height of 16.2 ask for 17, so a frame of 16 fails.
double layoutLineHeight(ui::View *view) { return std::ceil(view->sizeThatFits(ui::Size(1e6, 1e6)).height); }

} // namespace

class FeedInfomationVCLayoutTest : public FeedInfomationVCFixture {
protected:
    FeedInfomationWebView *openArticle(const QString &newsId)
    {
        // The switch is set before the push, so the screen loads with it already at 1.
        setRemoteLimits({{kLayoutShareSwitch, "1"}});
        FeedInfomationVC *screen = openLoaded(newsId);
        // One more turn of the event loop after the last reply, so that work it queued is done
        // before a test reads frames.
        ui::test::runFor(0);
        return screen->webView();
    }
};

TEST_F(FeedInfomationVCLayoutTest, TheShareCaptionsShowTheirWholeLineUnderTheirPictures)
{
    FeedInfomationWebView *article = openArticle(kLayoutVideoNews);
    ASSERT_NE(article, nullptr);
    ASSERT_FALSE(article->shareView()->isHidden());
    const std::vector<std::pair<ui::Button *, ui::Label *>> row{{article->weboButton(), article->weboLabel()},
                                                               {article->weixinButton(), article->weixinLabel()},
                                                               {article->moreButton(), article->moreLabel()}};
    for (const auto &[button, caption] : row) {
        // The same checks run on three pairs; the caption's text in a failure says which one
        // broke.
        SCOPED_TRACE(caption->text().toStdString());
        EXPECT_GE(caption->frame().height(), layoutLineHeight(caption)) << "the caption's line is cut";
        EXPECT_GE(caption->frame().width(), std::ceil(caption->sizeThatFits(ui::Size(1e6, 1e6)).width));
        // The two frames are compared without conversion, which holds as long as button and
        // caption have the same superview.
        EXPECT_DOUBLE_EQ(caption->frame().maxY(), button->frame().maxY());
        EXPECT_LE(caption->frame().maxY(), article->shareView()->bounds().height());
        EXPECT_GE(caption->frame().y(), 0.0);
    }
}

TEST_F(FeedInfomationVCLayoutTest, TheTableHeadersShowTheirTitlesAtTheLeftCentredOnTheBand)
{
    FeedInfomationWebView *article = openArticle(kLayoutVideoNews);
    ASSERT_NE(article, nullptr);
    // Both lists need records first; the header checks below are meant for tables that have
    // something to show.
    ASSERT_FALSE(article->hotCommentArray().isEmpty());
    ASSERT_FALSE(article->recommendArray().isEmpty());

    ui::View *hotHeader = article->hotCommentTableView()->tableHeaderView();
    ASSERT_NE(hotHeader, nullptr);
    ui::Button *badge = article->hotCommentHeaderButton();
    EXPECT_EQ(badge->title(ui::ControlStateNormal), "最热评论");
    EXPECT_GT(badge->frame().width(), 0.0) << "the badge has no size: the band shows nothing";
    EXPECT_GE(badge->frame().height(), layoutLineHeight(badge->titleLabel()));
    EXPECT_DOUBLE_EQ(badge->frame().x(), 0.0);
    // Half a point is allowed for rounding. In a band 30 high, a badge 17 high would sit at 6.5;
    // placed at 6 its middle is 14.5 against 15, which still passes.
    EXPECT_NEAR(badge->frame().midY(), hotHeader->bounds().height() / 2, 0.5);
    // A background and a plain badge fill make two colours, so it takes a third to show that
    // something is drawn on them.
    EXPECT_GT(layoutColours(hotHeader), 2) << "the band is empty";

    ui::View *recommendHeader = article->recommendTableView()->tableHeaderView();
    ASSERT_NE(recommendHeader, nullptr);
    ui::ImageView *icon = article->recommendHeaderIcon();
    ui::Label *title = article->recommendHeaderLabel();
    EXPECT_GT(icon->frame().width(), 0.0);
    EXPECT_DOUBLE_EQ(icon->frame().x(), 0.0);
    EXPECT_NEAR(icon->frame().midY(), recommendHeader->bounds().height() / 2, 0.5);
    // The title starts 15 points after the icon's right edge: an icon 20 wide at 0 puts it at 35.
    EXPECT_DOUBLE_EQ(title->frame().x(), icon->frame().maxX() + 15);
    EXPECT_GE(title->frame().width(), std::ceil(title->sizeThatFits(ui::Size(1e6, 1e6)).width));
    EXPECT_NEAR(title->frame().midY(), recommendHeader->bounds().height() / 2, 0.5);
}

TEST_F(FeedInfomationVCLayoutTest, AServerErrorShowsTheFailureViewUncoveredAndTheRetryBringsTheArticleBack)
{
    setRemoteLimits({{kLayoutShareSwitch, "1"}});
    // Set before the push, because pushing starts the detail request. Here the HTTP status itself
    // is 500 and the body is no JSON, unlike businessFailure(), whose code sits inside a readable
    // reply.
    server().setReply("news.getbyid", 500, "<html><body>Internal Server Error</body></html>", "text/html");
    FeedInfomationVC *screen = push(kLayoutVideoNews);
    ASSERT_TRUE(ui::test::runUntil([&] { return kxblank::blankView(screen->view()) != nullptr; }, kFeedInfoWaitMs));
    ui::test::runFor(0);
    KXBlankView *blank = kxblank::blankView(screen->view());
    ui::ImageView *picture = blank->imageView();
    ASSERT_NE(picture, nullptr);
    // Layout is forced so that the picture has its final bounds before they are checked and
    // compared.
    screen->view()->layoutIfNeeded();
    ASSERT_FALSE(picture->bounds().isEmpty());
    FeedInfomationWebView *article = screen->webView();
    ASSERT_NE(article, nullptr);
    // Nothing of the article (its header and share row) lies under the picture.
    const ui::Rect shown = picture->convertRectToView(picture->bounds(), screen->view());
    // The parts and the picture lie in different views, so their bounds are converted to the
    // screen's view before they are compared. A part counts as visible only if the article around
    // it is shown too, since a hidden parent hides its children.
    for (ui::View *part : {article->headerView(), article->shareView()}) {
        const bool visible = !article->isHidden() && !part->isHidden();
        EXPECT_FALSE(visible && part->convertRectToView(part->bounds(), screen->view()).intersects(shown))
            << "the failure picture is covered";
    }

    // Without this the tap would get the same canned error again.
    server().reset();
    ui::test::tap(blank);
    // The handles alone would not do: -1 also means that nothing has started, so settled() could
    // hold before the retry is sent.
    ASSERT_TRUE(ui::test::runUntil([&] { return screen->newsDetailData() && settled(screen); }, kFeedInfoWaitMs));
    EXPECT_FALSE(article->isHidden()) << "the loaded item shows its article";
    EXPECT_EQ(article->titleLabel()->text(), screen->newsDetailData()->title);
}
