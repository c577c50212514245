// The banner-list request against the development server: the position as
// the server receives it (screened like every parameter) and the reply as a
// VZAdList, for the guide tab's position and for one the server has no
// banner for.
#include "advert/model/KXRequestManager+Ad.h"
#include "advert/model/VZAdList.h"

#include "core/QStringPrinter.h"
#include "support/DevServer.h"
#include "support/TempSandbox.h"
#include "ui/testing/EventLoop.h"

#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// Each test begins with a reset server, so the requests it looks at are its own. ask() runs one
// request to its end, and sentPosition() then tells what the server received.
class KXRequestManagerAdTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, so no test waits on a server that
        // is down.
        ASSERT_TRUE(server().isRunning());
        server().reset();
    }
    static testsupport::DevServer &server() { return testsupport::DevServer::shared(); }

    // The reply of one request, null when it failed.
    static std::shared_ptr<VZAdList> ask(const QVariant &position)
    {
        // Both callbacks write to these locals by reference, so the function runs the event loop
        // until one of them has fired. The failure callback sets only `done`, which ends the wait
        // early and leaves the reply null.
        std::shared_ptr<VZAdList> reply;
        bool done = false;
        const int handle = KXRequestManagerTemp::adListWithType(
            position,
            [&](const KXResponse &response, int) {
                reply = response.as<VZAdList>();
                done = true;
            },
            [&](const fnd::Error &, int) { done = true; });
        EXPECT_GE(handle, 0);
        EXPECT_TRUE(ui::test::runUntil([&] { return done; }, 10000));
        return reply;
    }
    static QString sentPosition()
    {
        // Takes the latest request. "(none)" tells a request that never arrived from one whose
        // position was empty or absent, which both read as "".
        const QList<QJsonObject> asked = server().requestsFor("ad.list");
        return asked.isEmpty() ? QStringLiteral("(none)")
                               : asked.last().value("params").toObject().value("position").toString();
    }

    testsupport::TempSandbox m_sandbox;
};

TEST_F(KXRequestManagerAdTest, TheGuidePositionAnswersItsBannerList)
{
    const auto reply = ask(QStringLiteral("gonglue_top"));
    ASSERT_TRUE(reply);
    EXPECT_EQ(sentPosition(), "gonglue_top");
    EXPECT_EQ(reply->code, "200");
    ASSERT_TRUE(reply->data);
    EXPECT_EQ(reply->data->is_closable, "1");
    EXPECT_EQ(reply->data->is_closed, "0");
    const auto items = reply->data->list.records();
    // Fatal, because the lines below index three records.
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0]->redirect_type, "1");
    EXPECT_TRUE(items[0]->image_url.startsWith(server().baseUrl())) << "addresses of this server";
    EXPECT_EQ(items[1]->redirect_type, "2");
    EXPECT_EQ(items[2]->redirect_type, "3");
}

TEST_F(KXRequestManagerAdTest, APositionThatIsNoTextGoesOutEmpty)
{
    // The number 7, the text "<null>" and an invalid variant each go out as "". An ordinary text
    // goes out unchanged even when the server does not know it.
    const struct {
        const char *desc;
        QVariant position;
        QString sent;
    } cases[] = {
        {"a number", QVariant(7), ""},
        {"the null marker", QVariant(QStringLiteral("<null>")), ""},
        {"nothing", QVariant(), ""},
        {"a position the server has no banner for", QVariant(QStringLiteral("unknown_top")), "unknown_top"},
    };
    // The server is not reset between cases; this works because sentPosition() looks at the last
    // request only.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.desc);
        const auto reply = ask(c.position);
        EXPECT_EQ(sentPosition(), c.sent);
        // Having no banner is a normal answer: the reply and its data are there and just the list
        // is empty.
        ASSERT_TRUE(reply);
        ASSERT_TRUE(reply->data);
        EXPECT_TRUE(reply->data->list.records().empty()) << "no banner for it";
        EXPECT_EQ(reply->data->is_closed, "0");
    }
}

} // namespace
