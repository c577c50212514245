// The application itself, started as if a remote notification had been
// tapped (--launch-remote-notification), routes that notification once its
// main screen is up: a news notification opens the news it names.
#include "CompanionProcess.h"

#include "support/DevServer.h"

#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Whether the server was asked for the news with this id.
bool newsAsked(const testsupport::DevServer &server, const QString &newsId)
{
    for (const QJsonObject &request : server.requestsFor("news.getbyid")) {
        const QByteArray params = QJsonDocument(request.value("params").toObject()).toJson(QJsonDocument::Compact);
        if (params.contains("\"" + newsId.toUtf8() + "\""))
            return true;
    }
    return false;
}

} // namespace

TEST(LaunchFromNotificationTest, ATappedNewsNotificationOpensItsNewsAtLaunch)
{
    testsupport::DevServer &server = testsupport::DevServer::shared();
    ASSERT_TRUE(server.isRunning());
    const struct {
        const char *desc;
        QStringList arguments;
        bool opensNews;
    } cases[] = {
        {"a news notification", {"--launch-remote-notification", R"({"payload":"{\"type\":4,\"id\":\"77031\"}"})"}, true},
        {"no notification", {}, false},
        {"no JSON object", {"--launch-remote-notification", "77031"}, false},
    };
    for (const auto &c : cases) {
        server.reset();
        QTemporaryDir home;
        const CompanionRun run =
            runCompanion(home.path(), c.arguments + QStringList{"--screenshot", home.path() + "/shot.png"});
        EXPECT_EQ(run.exitCode, 0) << c.desc << ": " << run.standardError.right(2000).toStdString();
        ASSERT_FALSE(server.requestsFor("messagegroup.list").isEmpty()) << c.desc << ": the launch reached the server";
        EXPECT_EQ(newsAsked(server, "77031"), c.opensNews) << c.desc;
    }
}
