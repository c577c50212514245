#pragma once

#include "../comment/BaseKeyboardScreenFixture.h"

#include "news/FeedInfomationVC.h"

#include "account/KXLoginVC.h"
#include "core/BZInteractiveNavigationController.h"
#include "core/KXCommons.h"
#include "network/KXRequestManager.h"
#include "network/KXRequestObject.h"
#include "network/KXResponse.h"
#include "network/KXURLCache.h"
#include "widgets/KXBlankView.h"
#include "widgets/kxblank.h"

#include "ui/controllers/NavigationBar.h"
#include "ui/controllers/NavigationController.h"
#include "ui/overlays/Toast.h"
#include "ui/testing/EventLoop.h"

#include "net/URLRequest.h"

#include <QByteArray>
#include <QFile>
#include <QVariantMap>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

// The news detail screen pushed on a navigation controller over a plain
// root, against the development server's news items: "1001" a plain item,
// "1002" one whose comments are closed.
class FeedInfomationVCFixture : public BaseKeyboardScreenFixture {
protected:
    static inline const QString kPlainNews = QStringLiteral("1001");
    static inline const QString kLockedNews = QStringLiteral("1002");
    static constexpr int kFeedInfoWaitMs = 10000;

    void SetUp() override
    {
        BaseKeyboardScreenFixture::SetUp();
        ui::Toast::setMinimumDisplayTime(0);
        root = new ui::ViewController;
        navigation = new ui::NavigationController(root);
        // Opaque, as the application's navigation controller has it.
        navigation->navigationBar()->setTranslucent(false);
        window->setRootViewController(navigation);
        ASSERT_TRUE(ui::test::runUntil([this] { return root->appearance() == ui::ViewController::Appearance::Appeared; }));
    }

    // Pushes a new screen for the news id and lets it appear; the detail
    // request is then on its way.
    FeedInfomationVC *push(const QString &newsId)
    {
        auto *screen = new FeedInfomationVC(newsId);
        navigation->pushViewController(screen, false);
        EXPECT_TRUE(ui::test::runUntil(
            [screen] { return screen->appearance() == ui::ViewController::Appearance::Appeared; }));
        return screen;
    }

    // Every request of the load flow has answered.
    static bool settled(const FeedInfomationVC *screen)
    {
        return screen->topicRequestHandle() == -1 && screen->recommendRequestHandle() == -1
               && screen->hotCommendRequestHandle() == -1 && screen->getDynamicHandl() == -1;
    }
    static bool waitSettled(const FeedInfomationVC *screen)
    {
        return ui::test::runUntil([screen] { return settled(screen); }, kFeedInfoWaitMs);
    }

    // A reply whose code says the server failed, with its message.
    static QByteArray businessFailure(const QString &message)
    {
        return QJsonDocument(QJsonObject{{"code", 500}, {"message", message}}).toJson(QJsonDocument::Compact);
    }
    // A counters reply of the item with the user's marks.
    static QByteArray counters(const QString &hadGood, const QString &hadBad)
    {
        const QJsonObject data{{"had_good", hadGood}, {"had_bad", hadBad}, {"bad_count", "7"},
                               {"comment_count", "46"}, {"good_count", "129"}};
        return QJsonDocument(QJsonObject{{"code", 200}, {"message", ""}, {"data", data}})
            .toJson(QJsonDocument::Compact);
    }

    static bool overlayShowing() { return ui::Toast::kind() == ui::Toast::Kind::Progress; }

    // A pushed screen whose load flow has answered.
    FeedInfomationVC *openLoaded(const QString &newsId)
    {
        FeedInfomationVC *screen = push(newsId);
        EXPECT_TRUE(waitSettled(screen));
        EXPECT_TRUE(screen->newsDetailData());
        return screen;
    }

    // The login screen presented over the navigation, or null.
    KXLoginVC *shownLogin() const
    {
        auto *login = dynamic_cast<BZInteractiveNavigationController *>(navigation->presentedViewController());
        return login ? dynamic_cast<KXLoginVC *>(login->topViewController()) : nullptr;
    }
    bool waitForLogin() const
    {
        return ui::test::runUntil([this] { return shownLogin() != nullptr; }, kFeedInfoWaitMs);
    }

    // A stored answer in the response cache for the action and parameters,
    // as the request layer names it.
    static net::URLRequest cachedRequest(const QString &action, const QVariantMap &params)
    {
        return KXRequestObject::shareInstance().requestWithMethod(
            "POST", KXAppEngine::urlForGame(), KXRequestManager::makePostData(params, action).value_or(QVariantMap()));
    }
    static void storeCached(const net::URLRequest &request)
    {
        ASSERT_TRUE(KXURLCache::storeData(KXResponse(QVariant(QVariantMap{{"code", 200}})), request));
    }
    static bool isCached(const net::URLRequest &request)
    {
        return QFile::exists(KXURLCache::cachePathForRequest(request));
    }
    static QJsonObject paramsOf(const QJsonObject &request) { return request.value("params").toObject(); }

    ui::ViewController *root = nullptr;
};
