#include "SampleServer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

QJsonObject call(testsupport::DevServer &server, const QString &action, int *status = nullptr)
{
    return QJsonDocument::fromJson(
               server.post("/", "api=" + action.toUtf8(), "application/x-www-form-urlencoded", status))
        .object();
}

TEST(ActionRegistryTest, SampleFilesAreReadAtEachCall)
{
    SampleServer samples;
    testsupport::DevServer &server = samples.server();
    EXPECT_EQ(call(server, "hero.list").value("code").toInt(), 404);

    samples.write("actions/hero.list.json", R"([{"id":"1"},{"id":"2"}])");
    const QJsonObject list = call(server, "hero.list");
    EXPECT_EQ(list.value("code").toInt(), 200);
    EXPECT_EQ(list.value("data").toArray().size(), 2);
    EXPECT_EQ(list.value("list_size").toInt(), 2);

    samples.write("actions/hero.list.json", R"({"code":200,"message":"","data":[],"list_size":20})");
    EXPECT_EQ(call(server, "hero.list").value("list_size").toInt(), 20)
        << "a whole envelope is sent as written";
}

TEST(ActionRegistryTest, BrokenSampleIsAServerErrorNotACrash)
{
    SampleServer samples;
    samples.write("actions/hero.detail.json", R"({"id": )");
    int status = 0;
    const QJsonObject reply = call(samples.server(), "hero.detail", &status);
    EXPECT_EQ(status, 500);
    EXPECT_TRUE(reply.value("message").toString().contains("hero.detail"));
    EXPECT_TRUE(samples.server().isRunning());
}

TEST(ActionRegistryTest, DefaultDataFolderIsTheOneCopiedNextToTheServer)
{
    testsupport::DevServer server;
    ASSERT_TRUE(server.isRunning());
    const QJsonObject reply = call(server, "device.getdeviceid");
    EXPECT_EQ(reply.value("code").toInt(), 200);
    EXPECT_FALSE(reply.value("data").toObject().value("device_id").toString().isEmpty());
}

} // namespace
