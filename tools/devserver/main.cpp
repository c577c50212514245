// The local development server: answers the app's server actions from sample
// data on 127.0.0.1, so the app and the tests run with no outside server.
#include "ActionRegistry.h"
#include "actions/GuessBook.h"
#include "actions/ImService.h"
#include "actions/PushPublisher.h"
#include "HttpServer.h"
#include "Router.h"
#include "State.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QTextStream>
#include <cstdio>

namespace {

bool readInt(const QCommandLineParser &parser, const QString &name, int min, int max, int *value)
{
    if (!parser.isSet(name))
        return true;
    bool ok = false;
    const int parsed = parser.value(name).toInt(&ok);
    if (!ok || parsed < min || parsed > max) {
        QTextStream(stderr) << "devserver: --" << name << " takes a number from " << min
                            << " to " << max << Qt::endl;
        return false;
    }
    *value = parsed;
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("devserver");

    QCommandLineParser parser;
    parser.setApplicationDescription("Development server answering the app's actions on 127.0.0.1.");
    parser.addHelpOption();
    parser.addOption({"port", "Port to listen on (0 picks a free one).", "N", "8765"});
    parser.addOption({"data", "Sample-data folder (actions/, files/).", "DIR"});
    parser.addOption({"delay-ms", "Hold every action reply back this long.", "MS", "0"});
    parser.addOption({"prosody", "Chat server folder (its prosody.cfg.lua) for the IM actions.", "DIR"});
    parser.addOption({"state", "Keep balances, bets, claims and shares in this JSON file across restarts.",
                      "FILE"});
    parser.addOption({"request-timeout-ms", "Drop a request that stalls this long.", "MS", "15000"});
    parser.addOption({"ucm", "Serve this remote-configuration value (repeatable).", "KEY=VALUE"});
    parser.addOption({"broker", "Push broker to publish announcements and reminders on.", "HOST:PORT"});
    parser.addOption({"broker-login", "The server's login on the push broker.", "USER:SECRET"});
    parser.addOption({"broker-app", "The application id of the push topics.", "ID"});
    parser.process(app);

    int port = 8765;
    HttpConnection::Options connection;
    Router::Options routing;
    if (!readInt(parser, "port", 0, 65535, &port)
        || !readInt(parser, "delay-ms", 0, 600000, &routing.defaultDelayMs)
        || !readInt(parser, "request-timeout-ms", 1, 3600000, &connection.requestTimeoutMs))
        return 2;
    QList<std::pair<QString, QString>> ucm;
    for (const QString &setting : parser.values("ucm")) {
        const qsizetype equals = setting.indexOf(QLatin1Char('='));
        if (equals <= 0) {
            QTextStream(stderr) << "devserver: --ucm takes KEY=VALUE, not " << setting << Qt::endl;
            return 2;
        }
        ucm.append({setting.left(equals), setting.mid(equals + 1)});
    }
    routing.dataFolder = parser.isSet("data")
        ? QDir(parser.value("data")).absolutePath()
        : QDir(QCoreApplication::applicationDirPath()).filePath("devserver-data");
    if (!QDir(routing.dataFolder).exists())
        QTextStream(stderr) << "devserver: no data folder at " << routing.dataFolder
                            << "; only built-in actions answer" << Qt::endl;

    if (parser.isSet("broker")
        && !pushpublisher::configure(parser.value("broker"), parser.value("broker-login"))) {
        QTextStream(stderr) << "devserver: --broker takes HOST:PORT, with --broker-login USER:SECRET" << Qt::endl;
        return 2;
    }
    if (parser.isSet("broker-app"))
        pushpublisher::setAppId(parser.value("broker-app"));
    if (parser.isSet("prosody"))
        imservice::setFolder(QDir(parser.value("prosody")).absolutePath());
    ActionRegistry actions(QDir(routing.dataFolder).filePath("actions"));
    actions.addAllGroups();

    // The port is known only after listening; the state needs it for upload
    // addresses, so the router is made afterwards.
    std::unique_ptr<State> state;
    std::unique_ptr<Router> router;
    HttpServer server([&router](const HttpMessage &message) { return router->handle(message); },
                      connection);
    if (!server.listen(quint16(port))) {
        QTextStream(stderr) << "devserver: cannot listen on 127.0.0.1:" << port << ": "
                            << server.errorString() << Qt::endl;
        return 1;
    }
    const QString base = QStringLiteral("http://127.0.0.1:%1").arg(server.port());
    actions.setBaseUrl(base);
    state = std::make_unique<State>(base);
    for (const auto &[key, value] : ucm)
        state->setUcmOverride(key, value, true);
    if (parser.isSet("state") && !state->persistTo(parser.value("state"), guessbook::persistentPrefixes()))
        QTextStream(stderr) << "devserver: the state is not kept: " << parser.value("state") << Qt::endl;
    router = std::make_unique<Router>(routing, actions, *state);

    std::printf("devserver listening on %s\n", qPrintable(base));
    std::fflush(stdout);
    return app.exec();
}
