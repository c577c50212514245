#pragma once

// The chat benchmarks' account: a fresh account on the test chat server
// whose local store is written before the shared chat client logs in, so the
// client opens a store of the benchmark's size.

#include "../network/FloorRatioReporter.h"
#include "../network/ThemedBenchApplication.h"

#include "im/Manager.h"
#include "im/Store.h"
#include "support/Prosody.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>

#include <functional>
#include <vector>

// Where the chat client keeps the store of `identifier`.
inline QString chatBenchStorePath(const QString &identifier)
{
    const QByteArray hash = QCryptographicHash::hash(identifier.toUtf8(), QCryptographicHash::Sha256).toHex();
    return QDir(fnd::Sandbox::caches()).filePath(QStringLiteral("IM/%1.sqlite").arg(QString::fromLatin1(hash)));
}

// Registers `user`, lets `fill` write its store, then logs the shared client
// in; false when the server refused either.
inline bool chatBenchLogIn(const QString &user, const std::function<void(im::Store &, const QString &)> &fill)
{
    if (!testsupport::Prosody::shared().registerAccount(user, "pw"))
        return false;
    {
        const QString path = chatBenchStorePath(user);
        QDir().mkpath(QFileInfo(path).absolutePath());
        im::Store store(path);
        fill(store, user);
    }
    im::Manager &client = im::Manager::shared();
    client.initSdk(1400000001);
    int code = -1;
    client.login({"kx", user, "pw", "", 1400000001}, [&] { code = 0; }, [&](int c, const QString &) { code = c; });
    const QDeadlineTimer deadline(20000);
    while (code == -1 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return code == 0;
}

// The benchmarks in a themed application, with the chat server running.
inline int runChatBenchmarks(int &argc, char **argv, std::vector<FloorRatioReporter::Pair> pairs)
{
    ThemedBenchApplication app(argc, argv);
    if (!testsupport::Prosody::shared().isRunning())
        return 1;
    return FloorRatioReporter::runAll(argc, argv, std::move(pairs));
}
