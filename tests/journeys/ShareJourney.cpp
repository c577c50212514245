// Sharing a news item as a user does: a news push opens the item's detail,
// its menu's "分享" brings the share sheet, "复制链接" puts the item's address
// on the pasteboard and any other channel goes through the sharing service's
// consent to "分享成功".
#include "journeys/JourneyFixture.h"

#include "news/FeedInfomationVC.h"

#include "account/ShareSheet.h"
#include "core/KXAppEngine.h"
#include "ui/Pasteboard.h"
#include "ui/controllers/Application.h"
#include "ui/controls/Button.h"

#ifdef KX_WITH_WEB
#include "news/FeedInfomationWebView.h"
#include "web/WebView.h"
#endif

#include <QUrl>
#include <QVariantMap>

#include <memory>
#include <optional>

namespace {

const QString kShareJourneyNews = QStringLiteral("1001");
constexpr int kShareJourneyWaitMs = 20000;

class ShareJourney : public JourneyFixture {
protected:
    // The push of a news item, as the push service hands it over when the
    // user taps the notification.
    static FeedInfomationVC *openNewsFromPush(const QString &newsId)
    {
        tapNotification(QStringLiteral(R"({"type":4,"id":"%1"})").arg(newsId));
        FeedInfomationVC *news = nullptr;
        waitUntil(
            [&] {
                news = dynamic_cast<FeedInfomationVC *>(topViewController());
                return news && news->newsDetailData() && news->topicRequestHandle() == -1;
            },
            kShareJourneyWaitMs);
        return news;
    }
    // The article is there to be asked for its share data: its page has taken
    // in its script (without the web engine the news record answers instead).
    static bool articleReady(FeedInfomationVC *news)
    {
#ifdef KX_WITH_WEB
        return waitUntil(
            [news] {
                if (!news->webView() || !news->webView()->webView())
                    return false;
                auto type = std::make_shared<std::optional<QString>>();
                news->webView()->webView()->evaluateJavaScript(
                    QStringLiteral("typeof kx.getShareData"), 1000,
                    [type](const QVariant &result, const std::optional<fnd::Error> &) { *type = result.toString(); });
                waitUntil([type] { return type->has_value(); }, 2000);
                return *type == QStringLiteral("function");
            },
            kShareJourneyWaitMs);
#else
        return news->newsDetailData() != nullptr;
#endif
    }
    // The top-right menu's "分享": the share sheet comes up with its channels.
    static bool openShareSheet(FeedInfomationVC *news)
    {
        if (!news->moreButton())
            return false;
        tap(news->moreButton());
        return tapText(QStringLiteral("分享")) && waitFor(QStringLiteral("复制链接"));
    }
    // A tap on the channel's icon, above its name, as a finger picks it.
    static bool pickChannel(const QString &channel)
    {
        ui::View *name = waitFor(channel);
        if (!name || !name->superview())
            return false;
        for (ui::View *sibling : name->superview()->subviews()) {
            auto *icon = dynamic_cast<ui::Button *>(sibling);
            if (icon && ShareSheet::channelOf(icon) == channel) {
                tap(icon);
                return true;
            }
        }
        return false;
    }
    static QString itemAddress(const QString &newsId)
    {
        return server().baseUrl() + "/files/web/page.html?news=" + newsId;
    }
};

TEST_F(ShareJourney, ANewsItemIsCopiedAndSharedFromItsMenu)
{
    ui::Pasteboard::general().setString(QString());
    FeedInfomationVC *news = openNewsFromPush(kShareJourneyNews);
    ASSERT_NE(news, nullptr) << "the push opened the news detail";
    ASSERT_TRUE(articleReady(news));

    ASSERT_TRUE(openShareSheet(news));
    ASSERT_TRUE(pickChannel(QStringLiteral("复制链接")));
    EXPECT_TRUE(waitFor(QStringLiteral("复制成功"), kShareJourneyWaitMs));
    EXPECT_EQ(ui::Pasteboard::general().url(), QUrl(itemAddress(kShareJourneyNews)));
    EXPECT_TRUE(waitGone(QStringLiteral("复制链接"))) << "the sheet closed";

    ASSERT_TRUE(openShareSheet(news));
    ASSERT_TRUE(pickChannel(QStringLiteral("微信好友")));
    ASSERT_TRUE(waitFor(QStringLiteral("分享到微信好友"), kShareJourneyWaitMs)) << "the service asks for consent";
    ASSERT_TRUE(tapText(QStringLiteral("发送")));
    EXPECT_TRUE(waitFor(QStringLiteral("分享成功"), kShareJourneyWaitMs));
}

// Cancelling at the service's consent shares nothing and says nothing.
TEST_F(ShareJourney, ACancelledShareSaysNothing)
{
    FeedInfomationVC *news = openNewsFromPush(kShareJourneyNews);
    ASSERT_NE(news, nullptr);
    ASSERT_TRUE(articleReady(news));
    ASSERT_TRUE(openShareSheet(news));
    ASSERT_TRUE(pickChannel(QStringLiteral("QQ空间")));
    ASSERT_TRUE(waitFor(QStringLiteral("分享到QQ空间"), kShareJourneyWaitMs));
    ASSERT_TRUE(tapText(QStringLiteral("取消")));
    EXPECT_TRUE(waitGone(QStringLiteral("分享到QQ空间")));
    settle(500);
    EXPECT_EQ(find(QStringLiteral("分享成功")), nullptr);
    EXPECT_EQ(find(QStringLiteral("分享失败")), nullptr);
}

} // namespace
