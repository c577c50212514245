#include "SampleServer.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

class StateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_samples.write("actions/sample.getbyid.json", R"({"id": "7"})");
    }
    testsupport::DevServer &server() { return m_samples.server(); }

    SampleServer m_samples;
};

TEST_F(StateTest, LogListsEveryRequestButAdminCallsUntilReset)
{
    EXPECT_EQ(server().requests().size(), 0) << "a fresh server has received nothing";
    server().post("/", "api=sample.getbyid&params[id]=7");
    server().get("/api/other.action");
    server().get("/files/none.bin");
    const QJsonArray log = server().requests();
    ASSERT_EQ(log.size(), 3);
    EXPECT_EQ(log.at(0).toObject().value("action").toString(), "sample.getbyid");
    EXPECT_EQ(log.at(1).toObject().value("action").toString(), "other.action");
    EXPECT_EQ(log.at(2).toObject().value("path").toString(), "/files/none.bin");

    server().reset();
    EXPECT_EQ(server().requests().size(), 0);
}

TEST_F(StateTest, CannedReplyReplacesTheActionUntilReset)
{
    struct Case {
        const char *desc;
        int status;
        QByteArray body;
        QByteArray contentType;
    } cases[] = {
        {"HTML error page", 500, "<html><body>Bad Gateway</body></html>", "text/html"},
        {"business error", 200, R"({"code":801,"message":"expired"})", "application/json"},
    };
    for (const Case &c : cases) {
        server().setReply("sample.getbyid", c.status, c.body, c.contentType);
        const auto replaced = server().send("POST", "/", "api=sample.getbyid",
                                            {{"Content-Type", "application/x-www-form-urlencoded"}});
        EXPECT_EQ(replaced.status, c.status) << c.desc;
        EXPECT_EQ(replaced.body, c.body) << c.desc;
        EXPECT_EQ(replaced.header("Content-Type"), c.contentType) << c.desc;
        server().reset();
        const auto restored = server().send("POST", "/", "api=sample.getbyid",
                                            {{"Content-Type", "application/x-www-form-urlencoded"}});
        EXPECT_EQ(restored.json().value("data").toObject().value("id").toString(), "7") << c.desc;
    }
}

TEST_F(StateTest, HtmlErrorActionAnswersAPageWithStatus500)
{
    const auto response = server().send("POST", "/api/devserver.html500", "os=ios",
                                        {{"Content-Type", "application/x-www-form-urlencoded"}});
    EXPECT_EQ(response.status, 500);
    EXPECT_TRUE(response.header("Content-Type").startsWith("text/html"));
    EXPECT_TRUE(response.body.startsWith("<!DOCTYPE html>"));
    EXPECT_TRUE(QJsonDocument::fromJson(response.body).isNull()) << "not JSON";
}

// Lower bounds only: the reply must not come before the delay.
TEST_F(StateTest, DelayedRepliesAreHeldBack)
{
    struct Case {
        const char *desc;
        QByteArray body;
        int atLeastMs;
    } cases[] = {
        {"__delay_ms in params", R"(api=sample.getbyid&params={"__delay_ms":400})", 400},
        {"__delay_ms as a field", "api=sample.getbyid&__delay_ms=400", 400},
        {"delay set for the action", "api=sample.getbyid", 400},
    };
    server().setDelay("sample.getbyid", 400);
    for (const Case &c : cases) {
        QElapsedTimer clock;
        clock.start();
        int status = 0;
        const QByteArray body = server().post("/", c.body, "application/x-www-form-urlencoded", &status);
        EXPECT_GE(clock.elapsed(), c.atLeastMs) << c.desc;
        EXPECT_EQ(status, 200) << c.desc;
        EXPECT_EQ(QJsonDocument::fromJson(body).object().value("code").toInt(), 200) << c.desc;
    }

    server().reset();
    server().setDelay("sample.getbyid", 5000);
    server().setDelay("sample.getbyid", 0);
    QElapsedTimer clock;
    clock.start();
    server().post("/", "api=sample.getbyid");
    EXPECT_LT(clock.elapsed(), 5000) << "a delay of 0 removes it";
}

TEST(StateDefaultDelayTest, ServerWideDelayHoldsBackActionsButNotAdminCalls)
{
    SampleServer samples({"--delay-ms", "400"});
    QElapsedTimer clock;
    clock.start();
    samples.server().post("/", "api=some.action");
    EXPECT_GE(clock.elapsed(), 400);
    clock.restart();
    EXPECT_EQ(samples.server().requests().size(), 1);
    EXPECT_LT(clock.elapsed(), 400);
}

} // namespace
