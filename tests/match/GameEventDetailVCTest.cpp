// The match page as other subsystems open it: made by its class name, the
// match handed over under "matchID".
#include "../core/QStringPrinter.h"
#include "../core/ThemeFixture.h"

#include "match/GameEventDetailVC.h"

#include "foundation/ClassRegistry.h"
#include "ui/controllers/ViewController.h"

#include <QVariant>

#include <gtest/gtest.h>

#include <memory>

class GameEventDetailVCTest : public ThemeFixture {};

TEST_F(GameEventDetailVCTest, MadeByNameItTakesTheMatchUnderItsKey)
{
    ASSERT_TRUE(GameEventDetailVC::registerByName());
    ASSERT_TRUE(GameEventDetailVC::registerByName()) << "harmless to repeat";
    std::unique_ptr<ui::ViewController> made = fnd::ClassRegistry::create<ui::ViewController>("GameEventDetailVC");
    auto *page = dynamic_cast<GameEventDetailVC *>(made.get());
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->matchID().isEmpty());

    const struct {
        const char *desc;
        QVariant value;
        QString matchID;
    } cases[] = {
        {"a text", QString("20871"), "20871"},
        {"a number from a page's JSON", QVariant(20872.0), "20872"},
        {"null", QVariant(), ""},
    };
    for (const auto &c : cases) {
        EXPECT_TRUE(page->setValueForKey("matchID", c.value)) << c.desc;
        EXPECT_EQ(page->matchID(), c.matchID) << c.desc;
    }

    // Keys the page has no property of change nothing, the view layer's own
    // properties included.
    page->setMatchID("20873");
    for (const char *key : {"matchId", "objectName", ""}) {
        EXPECT_FALSE(page->setValueForKey(key, QString("x"))) << key;
        EXPECT_EQ(page->matchID(), "20873") << key;
    }
    EXPECT_TRUE(page->objectName().isEmpty());

    // Openers without the page's header use the meta-object.
    EXPECT_TRUE(made->setProperty("matchID", QString("20874")));
    EXPECT_EQ(page->matchID(), "20874");

    page->view();
    EXPECT_EQ(page->title(), "赛事详情");
}
