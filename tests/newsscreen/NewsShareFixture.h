#pragma once

#include "FeedInfomationVCFixture.h"
#include "account/ShareSheetTaps.h"

#include "account/KXShareManager.h"
#include "account/KXShareParameters.h"
#include "account/ShareSheet.h"
#include "widgets/KXPopupMenu.h"
#include "widgets/KXPopupMenuItem.h"

#include "share/ShareService.h"

#include "ui/Animation.h"
#include "ui/Pasteboard.h"
#include "ui/overlays/AlertView.h"
#include "ui/overlays/Toast.h"
#include "ui/testing/TouchInput.h"
#include "ui/testing/ViewFinder.h"

#include <QString>

// The news detail with the share switch on and the sharing service
// registered from the bundle's keys, as the application has it, and the
// user's steps of a share: the menu's sheet, a channel, the service's consent.
class NewsShareFixture : public FeedInfomationVCFixture {
protected:
    static constexpr int kNewsShareWaitMs = 20000;

    void SetUp() override
    {
        FeedInfomationVCFixture::SetUp();
        setRemoteLimits({{"f_verify_thirdShare", "1"}});
        service().reset();
        KXShareManager::registerWithKeys(
            KXAppEngine::dictionaryForSystemKey(KXShareManager::ShareKeysSystemKey).value_or(QVariantMap()));
        ui::Pasteboard::general().setString(QString());
    }
    void TearDown() override
    {
        ui::Animation::setCompleteImmediately(false);
        service().reset();
        FeedInfomationVCFixture::TearDown();
    }

    static share::ShareService &service() { return share::ShareService::shared(); }
    // The share address of the development server's item.
    static QString articleAddress(const QString &newsId)
    {
        return server().baseUrl() + "/files/web/page.html?news=" + newsId;
    }

    // The sheet from the top-right menu's "分享", as the user opens it.
    ShareSheet *sheetFromMenu(FeedInfomationVC *screen)
    {
        ui::test::tap(screen->moreButton());
        ui::test::runFor(0);
        KXPopupMenu *menu = screen->menu();
        if (!menu)
            return nullptr;
        for (int row = 0; row < int(menu->dataArray().size()); ++row) {
            if (menu->dataArray().at(row)->title == QStringLiteral("分享")) {
                menu->didSelectRow(*menu->tableView(), ui::IndexPath::forRow(row, 0));
                break;
            }
        }
        ShareSheet *sheet = nullptr;
        ui::test::runUntil([&] {
            sheet = ui::test::findViewOfType<ShareSheet>(window);
            return sheet != nullptr;
        });
        return sheet;
    }
    static void pick(ShareSheet *sheet, const QString &channel) { sharetest::pickChannel(sheet, channel); }
    // The service's consent panel once it is up (not the last one going), or null.
    static ui::AlertView *waitForConsent()
    {
        const auto up = [] { return service().consentPanel() && service().consentPanel()->isVisible(); };
        ui::test::runUntil(up, kNewsShareWaitMs);
        return up() ? service().consentPanel() : nullptr;
    }
    static bool waitForToast(const QString &text)
    {
        return ui::test::runUntil([&] { return ui::Toast::isVisible() && ui::Toast::status() == text; },
                                  kNewsShareWaitMs);
    }

    // Copies the link from the menu's sheet and checks the pasteboard.
    void copyLinkFromMenu(FeedInfomationVC *screen, const QString &newsId)
    {
        ShareSheet *sheet = sheetFromMenu(screen);
        ASSERT_NE(sheet, nullptr);
        pick(sheet, QStringLiteral("复制链接"));
        EXPECT_TRUE(waitForToast(QStringLiteral("复制成功"))) << ui::Toast::status().toStdString();
        EXPECT_EQ(ui::Pasteboard::general().url(), QUrl(articleAddress(newsId)));
        EXPECT_EQ(service().consentPanel(), nullptr) << "copying asks no platform";
    }

    // Every other channel of the menu's sheet reaches the service with the
    // page's data; accepting reports the share, cancelling shows nothing.
    void shareOnEveryChannel(FeedInfomationVC *screen, const QString &newsId)
    {
        const struct {
            const char *channel;
            int target;
            bool accept;
        } cases[] = {
            {"微信好友", share::platform::WeChatSession, true}, {"朋友圈", share::platform::WeChatTimeline, true},
            {"QQ好友", share::platform::QQFriend, true},       {"QQ空间", share::platform::QZone, true},
            {"新浪微博", share::platform::SinaWeibo, true},     {"微信好友", share::platform::WeChatSession, false},
        };
        int shared = 0;
        for (const auto &c : cases) {
            SCOPED_TRACE(c.channel);
            ui::Toast::dismiss();
            ShareSheet *sheet = sheetFromMenu(screen);
            ASSERT_NE(sheet, nullptr);
            pick(sheet, QString::fromUtf8(c.channel));
            ui::AlertView *consent = waitForConsent();
            ASSERT_NE(consent, nullptr) << ui::Toast::status().toStdString();
            ui::test::tap(consent->button(c.accept ? share::ShareService::PanelAcceptButton
                                                   : share::ShareService::PanelCancelButton));
            if (!c.accept) {
                ui::test::runFor(200);
                EXPECT_FALSE(ui::Toast::isVisible()) << ui::Toast::status().toStdString();
                continue;
            }
            EXPECT_TRUE(waitForToast(QStringLiteral("分享成功"))) << ui::Toast::status().toStdString();
            ASSERT_EQ(service().sharedItems().size(), ++shared);
            const share::ShareService::SharedItem item = service().sharedItems().last();
            EXPECT_EQ(item.target, c.target);
            EXPECT_EQ(item.content.value(KXShareParameters::UrlKey).toUrl(), QUrl(articleAddress(newsId)));
        }
    }
};
