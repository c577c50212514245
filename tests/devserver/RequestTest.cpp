#include "SampleServer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

QJsonObject json(const char *text)
{
    return QJsonDocument::fromJson(text).object();
}

// What the server reads out of the app's forms, seen through its request log.
TEST(RequestTest, ParamsAreRebuiltFromEitherFormEncoding)
{
    SampleServer samples;
    testsupport::DevServer &server = samples.server();
    struct Case {
        const char *desc;
        QByteArray body;
        QJsonObject params;
    } cases[] = {
        {"JSON text in params", R"(api=a.b&params=%7B%22id%22%3A7%2C%22tags%22%3A%5B%22x%22%5D%7D)",
         json(R"({"id": 7, "tags": ["x"]})")},
        {"bracketed names", "api=a.b&params[id]=7&params[topicId]=12",
         json(R"({"id": "7", "topicId": "12"})")},
        {"nested maps and lists",
         "api=a.b&params[device][idfa]=F00&params[tags][]=x&params[tags][]=y",
         json(R"({"device": {"idfa": "F00"}, "tags": ["x", "y"]})")},
        {"list of maps",
         "api=a.b&params[list][][id]=1&params[list][][name]=a&params[list][][id]=2",
         json(R"({"list": [{"id": "1", "name": "a"}, {"id": "2"}]})")},
        {"encoded brackets, plus as space, UTF-8",
         "api=a.b&params%5Bq%5D=%E8%8B%B1%E9%9B%84+one", json(R"({"q": "英雄 one"})")},
        {"empty params text", "api=a.b&params=", QJsonObject()},
        {"no params", "api=a.b&os=ios", QJsonObject()},
    };
    for (const Case &c : cases) {
        server.reset();
        server.post("/", c.body);
        const QJsonArray log = server.requests();
        ASSERT_EQ(log.size(), 1) << c.desc;
        EXPECT_EQ(log.at(0).toObject().value("params").toObject(), c.params)
            << c.desc << ": " << QJsonDocument(log.at(0).toObject()).toJson().constData();
    }
}

TEST(RequestTest, LogKeepsTheEnvelopeFieldsAndHeadersAsSent)
{
    SampleServer samples;
    testsupport::DevServer &server = samples.server();
    server.send("POST", "/?from=query", "api=a.b&sign=abcdefghi&userId=&tags[]=1&tags[]=2",
                {{"Content-Type", "application/x-www-form-urlencoded"}, {"User-Agent", "kx-test"}});
    const QJsonObject entry = server.requests().at(0).toObject();
    const QJsonObject fields = entry.value("fields").toObject();
    EXPECT_EQ(entry.value("method").toString(), "POST");
    EXPECT_EQ(fields.value("from").toString(), "query");
    EXPECT_EQ(fields.value("sign").toString(), "abcdefghi");
    EXPECT_EQ(fields.value("userId").toString(), "");
    EXPECT_EQ(fields.value("tags[]").toArray(), (QJsonArray{"1", "2"}));
    EXPECT_EQ(entry.value("headers").toObject().value("user-agent").toString(), "kx-test");
}

} // namespace
