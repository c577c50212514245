#pragma once

#include "../feedlists/FeedListsFixture.h"

#include "community/CommunityScreens.h"
#include "community/model/VZFeedListData.h"

#include "network/KXURLCache.h"
#include "ui/Animation.h"
#include "ui/controllers/NavigationController.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// The community's root screens and the feed search against the development
// server, with the detail screens registered, stored replies of their actions
// dropped, and view animations completing at once.
class CommunityRootsFixture : public FeedListsFixture {
protected:
    void SetUp() override
    {
        FeedListsFixture::SetUp();
        CommunityScreens::registerAll();
        for (const char *api : {"tag.list", "square.list", "topic.search", "ad.list", "recommend.list"})
            KXURLCache::clearCacheWithParam({{"api", api}});
        ui::Animation::setCompleteImmediately(true);
    }
    void TearDown() override
    {
        ui::Animation::setCompleteImmediately(false);
        FeedListsFixture::TearDown();
    }

    // The screen pushed over a plain root on the application's navigation controller, appeared.
    template <class Screen>
    Screen *pushed(Screen *screen)
    {
        root = new ui::ViewController;
        navigation = new ui::NavigationController(root);
        // As the application's: screens lie below the bar.
        navigation->navigationBar()->setTranslucent(false);
        KXAppEngine::shareEngine().setNavigationController(navigation);
        window->setRootViewController(navigation);
        EXPECT_TRUE(ui::test::runUntil([this] { return root->appearance() == ui::ViewController::Appearance::Appeared; }));
        navigation->pushViewController(screen, false);
        EXPECT_TRUE(appeared(screen));
        return screen;
    }
    static bool appeared(ui::ViewController *screen)
    {
        return ui::test::runUntil(
            [screen] { return screen->appearance() == ui::ViewController::Appearance::Appeared; }, 15000);
    }

    // A post row of the older model as the server sends it.
    static QJsonObject post(const QString &id, const QString &title, const QString &type = "1")
    {
        return QJsonObject{{"id", id},          {"title", title},        {"type", type},
                           {"author", "作者" + id}, {"user_id", "10001"},   {"reply_time", "1699990000"},
                           {"good_count", "3"},  {"comment_count", "7"}, {"content", "<p>正文</p>"}};
    }
    // A list reply with these rows and page size.
    static QByteArray page(const QJsonArray &rows, const QString &listSize = "20")
    {
        return QJsonDocument(QJsonObject{{"code", 200}, {"message", ""}, {"list_size", listSize}, {"data", rows}})
            .toJson(QJsonDocument::Compact);
    }
    static QStringList paramValues(const QString &action, const QString &key)
    {
        QStringList values;
        for (const QJsonObject &request : server().requestsFor(action))
            values << paramsOf(request).value(key).toString();
        return values;
    }
};
