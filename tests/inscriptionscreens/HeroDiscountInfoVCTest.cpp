// The free and discount page against the development server: on load it asks
// for the three discount lists and shows each reply's record count, or the
// failure's message in that list's line.
#include "../core/QStringPrinter.h"
#include "../core/ThemeFixture.h"

#include "inscription/HeroDiscountInfoVC.h"

#include "herodb/model/KXRequestManager+krov.h"

#include "network/KXRequestObject.h"
#include "core/BaseLabel.h"

#include "foundation/Reachability.h"
#include "support/DevServer.h"
#include "../network/RequestOutcome.h"

#include <QByteArray>
#include <QString>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

using testsupport::DevServer;

const QString kDiscountScreenFree = QStringLiteral("aroundthegame.herofree");
const QString kDiscountScreenHeroes = QStringLiteral("aroundthegame.herodiscount");
const QString kDiscountScreenSkins = QStringLiteral("aroundthegame.heroskindiscount");

class HeroDiscountInfoVCTest : public ThemeFixture {
protected:
    void SetUp() override
    {
        ThemeFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(m_requests.setUp());
    }
    void TearDown() override
    {
        m_requests.tearDown();
        DevServer::shared().reset();
        ThemeFixture::TearDown();
    }

    // Loads a new page's view and waits until each of its three lines shows
    // something.
    static std::unique_ptr<HeroDiscountInfoVC> loadedPage()
    {
        auto page = std::make_unique<HeroDiscountInfoVC>();
        page->view();
        const bool answered = QTest::qWaitFor(
            [&] {
                return !page->heroFreeLabel()->text().isEmpty() && !page->heroDiscountLabel()->text().isEmpty() &&
                       !page->skinDiscountLabel()->text().isEmpty();
            },
            10000);
        EXPECT_TRUE(answered) << "every line filled";
        QTest::qWait(20); // a second answer to any request would show now
        return page;
    }

private:
    testsupport::RequestEnvironment m_requests;
};

TEST_F(HeroDiscountInfoVCTest, ShowsEachReplysRecordCountOrItsFailure)
{
    const struct {
        const char *desc;
        QString action; // whose reply is replaced; empty: the sample files answer
        QByteArray body;
        QByteArray contentType;
        QString free, heroes, skins;
    } cases[] = {
        {"the sample lists", {}, {}, {}, "4", "3", "2"},
        // The count is of the records that came, whatever list_size claims.
        {"a list_size beside the records", kDiscountScreenHeroes,
         R"({"code":200,"message":"","list_size":"9","data":[{"id":"1"}]})", "application/json", "4", "1", "2"},
        {"an empty list", kDiscountScreenFree, R"({"code":200,"message":"","list_size":"0","data":[]})",
         "application/json", "0", "3", "2"},
        {"a business code with the server's message", kDiscountScreenSkins,
         R"({"code":500,"message":"折扣活动未开始"})", "application/json", "4", "3", "折扣活动未开始"},
        {"a reply that is no JSON", kDiscountScreenFree, "<html>busy</html>", "text/html", "服务器繁忙，请稍后再试", "3",
         "2"},
    };
    for (const auto &c : cases) {
        DevServer::shared().reset();
        if (!c.action.isEmpty())
            DevServer::shared().setReply(c.action, 200, c.body, c.contentType);
        const auto page = loadedPage();
        EXPECT_EQ(page->heroFreeLabel()->text(), c.free) << c.desc;
        EXPECT_EQ(page->heroDiscountLabel()->text(), c.heroes) << c.desc;
        EXPECT_EQ(page->skinDiscountLabel()->text(), c.skins) << c.desc;
        for (const QString &action : {kDiscountScreenFree, kDiscountScreenHeroes, kDiscountScreenSkins}) {
            const auto sent = DevServer::shared().requestsFor(action);
            ASSERT_EQ(sent.size(), 1) << c.desc << " " << action.toStdString();
            EXPECT_EQ(sent.first().value("params").toObject(), QJsonObject()) << c.desc;
        }
    }
}

TEST_F(HeroDiscountInfoVCTest, AsksOnlyWhenItsViewLoadsAndOnlyOnce)
{
    auto page = std::make_unique<HeroDiscountInfoVC>();
    QTest::qWait(50);
    EXPECT_TRUE(DevServer::shared().requests().isEmpty()) << "made, not yet shown";
    page->view();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page->skinDiscountLabel()->text().isEmpty(); }, 10000));
    page->view();
    QTest::qWait(50);
    EXPECT_EQ(DevServer::shared().requests().size(), 3);
}

// Replies that come after the page is gone touch nothing of it (the
// sanitizer build sees any use of a freed line).
TEST_F(HeroDiscountInfoVCTest, RepliesAfterThePageIsGoneAreDropped)
{
    for (const QString &action : {kDiscountScreenFree, kDiscountScreenHeroes, kDiscountScreenSkins})
        DevServer::shared().setDelay(action, 200);
    {
        HeroDiscountInfoVC page;
        page.view();
        QTest::qWait(50); // the three requests on their way
    }
    // Sent later and held back as long, this one answers after the page's
    // would have.
    const auto later = testsupport::runRequest(
        [](KXSuccess s, KXFailure f) { return KXRequestManagerTemp::getHeroSkinDiscountSuccess(s, f); });
    EXPECT_EQ(later.successes, 1);
    EXPECT_EQ(DevServer::shared().requestsFor(kDiscountScreenSkins).size(), 2) << "the page's and the later one";
}

} // namespace
