/*
 * Opens a news article from the development server in the detail screen and shares it from the
 * menu and from the article's own button. openPage() brings a screen to the point where its page
 * can answer scripts, and pageValue() turns the engine's asynchronous answers into plain return
 * values. The sharing tests then compare what was shared with the article's address and title. The
 * last test works on pixels instead: it renders the host before and after the sheet opens and
 * computes what the dimmed colours should be.
 */
#include "../newsscreen/NewsShareFixture.h"

#include "news/FeedInfomationWebView.h"

#include "core/kxthemecolor.h"

#include "ui/Animation.h"
#include "ui/testing/Rendering.h"
#include "web/WebView.h"

#include <QImage>
#include <QUrl>

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace {

// The news detail over the development server's article page: sharing asks
// the served page for its share data.
class FeedInfomationVCShareTest : public NewsShareFixture {
protected:
    // Two waits run one after the other, each with its own limit of kNewsShareWaitMs. A failed
    // wait is recorded but does not stop the test, so the returned screen can still be unready
    // when an expectation here has failed.
    FeedInfomationVC *openPage(const QString &newsId)
    {
        FeedInfomationVC *screen = push(newsId);
        EXPECT_TRUE(ui::test::runUntil(
            [screen] {
                return settled(screen) && screen->webView() && screen->webView()->newsDetailData()
                       && !screen->webView()->isLoading();
            },
            kNewsShareWaitMs));
        // The load is under way only once the engine has taken the text: wait
        // for the page's own script rather than for the load flag.
        EXPECT_TRUE(ui::test::runUntil([&] { return pageValue(screen, "typeof kx.getShareData") == "function"; },
                                       kNewsShareWaitMs));
        return screen;
    }
    // Spins the event loop until the callback has filled `value`, because the engine answers
    // later. The error is ignored, and a script that fails or times out ends up as text that does
    // not match what the caller expects.
    static QString pageValue(FeedInfomationVC *screen, const QString &script)
    {
        std::optional<QString> value;
        screen->webView()->webView()->evaluateJavaScript(
            script, [&value](const QVariant &result, const std::optional<fnd::Error> &) { value = result.toString(); });
        ui::test::runUntil([&] { return value.has_value(); }, kNewsShareWaitMs);
        return value.value_or(QString());
    }
};

TEST_F(FeedInfomationVCShareTest, CopyLinkPutsThePagesAddressOnThePasteboard)
{
    ui::Animation::setCompleteImmediately(true);
    copyLinkFromMenu(openPage(kPlainNews), kPlainNews);
}

TEST_F(FeedInfomationVCShareTest, EveryChannelSharesThePagesDataThroughTheService)
{
    ui::Animation::setCompleteImmediately(true);
    shareOnEveryChannel(openPage(kPlainNews), kPlainNews);
}

// The article's own buttons share on their channel at once.
TEST_F(FeedInfomationVCShareTest, TheArticlesShareButtonsShareThePagesData)
{
    FeedInfomationVC *screen = openPage(kPlainNews);
    FeedInfomationWebView *article = screen->webView();
    ASSERT_NE(article, nullptr);
    // The tap below goes by the button's place, so pending layout is settled first.
    article->layoutIfNeeded();
    ASSERT_FALSE(article->shareView()->isHidden());
    ui::test::tap(article->weixinButton());
    ui::AlertView *consent = waitForConsent();
    ASSERT_NE(consent, nullptr) << ui::Toast::status().toStdString();
    // The tap on the article's button leads to a consent alert, and the share goes on from its
    // accept button.
    ui::test::tap(consent->button(share::ShareService::PanelAcceptButton));
    EXPECT_TRUE(waitForToast(QStringLiteral("分享成功"))) << ui::Toast::status().toStdString();
    // One tap must give one shared item. The assertion also protects first(), which needs a list
    // that is not empty.
    ASSERT_EQ(service().sharedItems().size(), 1);
    const QVariantMap content = service().sharedItems().first().content;
    EXPECT_EQ(content.value(KXShareParameters::UrlKey).toUrl(), QUrl(articleAddress(kPlainNews)));
    EXPECT_EQ(content.value(KXShareParameters::TitleKey).toString(), screen->newsDetailData()->title);
}

// The sheet dims the screen it opens over: the screen's own drawing and the
// article's page both show through its cover.
TEST_F(FeedInfomationVCShareTest, TheSheetDimsThePageBehindIt)
{
    FeedInfomationVC *screen = openPage(kPlainNews);
    ui::test::runFor(300);
    const QImage before = ui::test::renderHost(&host);
    // Switched on before the sheet opens, so that the cover has its final alpha in the second
    // picture.
    ui::Animation::setCompleteImmediately(true);
    ShareSheet *sheet = sheetFromMenu(screen);
    ASSERT_NE(sheet, nullptr);
    ui::test::runFor(300);
    const QImage behind = ui::test::renderHost(&host);
    const QColor cover = kxthemecolor::coverBgColor();
    // With an opaque cover the expected colour would be the cover's own whatever lay below, and
    // the comparison would prove nothing about the page.
    ASSERT_LT(cover.alphaF(), 1) << "a dimming cover";
    // Plain alpha blending per channel: a black cover with alpha 0.5 over a channel of 0.8 gives
    // 0.8 * 0.5 + 0 * 0.5 = 0.4.
    const auto dimmed = [&cover](const QColor &under) {
        const double a = cover.alphaF();
        return QColor::fromRgbF(float(under.redF() * (1 - a) + cover.redF() * a),
                                float(under.greenF() * (1 - a) + cover.greenF() * a),
                                float(under.blueF() * (1 - a) + cover.blueF() * a));
    };
    // Both rectangles are converted without a target view, so they share one coordinate space, and
    // their points are read directly as pixels of the host pictures.
    const ui::Rect header = screen->webView()->headerView()->convertRectToView(
        screen->webView()->headerView()->bounds(), nullptr);
    const ui::Rect page = screen->webView()->webView()->convertRectToView(screen->webView()->webView()->bounds(), nullptr);
    const struct {
        const char *what;
        QPoint at;
    } points[] = {
        {"the article's header", QPoint(int(header.maxX()) - 5, int(header.y()) + 5)},
        {"the article's page", QPoint(int(page.x()) + 5, int(page.y()) + 5)},
        {"the article's picture", QPoint(int(page.x()) + 100, int(page.y()) + 160)},
    };
    for (const auto &p : points) {
        // A point at or below the panel's top would show the panel rather than the dimmed page.
        ASSERT_LT(p.at.y(), sheet->bgView()->frame().y()) << p.what << " lies above the panel";
        const QColor under = before.pixelColor(p.at);
        const QColor expected = dimmed(under);
        const QColor shown = behind.pixelColor(p.at);
        // The largest difference of the three channels decides. Expected (100, 100, 100) against
        // shown (104, 100, 109) gives 9 and fails, while 8 still passes.
        const int d = std::max({std::abs(shown.red() - expected.red()), std::abs(shown.green() - expected.green()),
                                std::abs(shown.blue() - expected.blue())});
        EXPECT_LE(d, 8) << p.what << ": " << shown.name().toStdString() << " over "
                        << under.name().toStdString() << ", expected " << expected.name().toStdString();
    }
}

} // namespace
