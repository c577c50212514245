#pragma once

// A fresh sandbox, a bundle of the test's own (the real system configuration
// with the video-parser version the test names, and a LuaResource/main.lua
// the test writes), a fresh script facade, and video-parser packages signed
// with a key pair of the test's own, published on the development server.
#include "video/KXVideoParserManager.h"

#include "script/luaMain.h"

#include "foundation/Bundle.h"
#include "foundation/Crypto.h"
#include "foundation/PropertyList.h"
#include "foundation/Sandbox.h"
#include "foundation/ZipWriter.h"
#include "support/DevServer.h"
#include "support/TempSandbox.h"
#include "ui/testing/EventLoop.h"
#include "../network/RequestOutcome.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace videoparsertest {

// A script whose version answers video_parser_version() and whose
// parse_video answers at once with one standard address named after it.
inline QByteArray scriptNamed(const QString &name)
{
    return QStringLiteral(R"(function video_parser_version() return "%1" end
function parse_video(request, handle)
    return '{"msg":"ok","code":"0","list":[{"vd":"1","sd_url":"%1"}]}'
end
)").arg(name).toUtf8();
}

inline QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline QByteArray zipOf(const QList<fnd::ZipWriter::Entry> &entries)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/p.zip";
    EXPECT_TRUE(fnd::ZipWriter::write(path, entries));
    return readAll(path);
}

class VideoParserFixture : public ::testing::Test {
protected:
    using Outcome = KXVideoParserManager::UpdateOutcome;

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(requests.setUp());
        previousBundle = fnd::Bundle::path();
        useBundle("1", scriptNamed("bundled"));
    }
    void TearDown() override
    {
        manager.reset();
        requests.tearDown();
        luaMain::resetSharedInstanceForTests();
        fnd::Bundle::setPath(previousBundle);
    }

    // A bundle with the configured installed version and its own main.lua;
    // the next facade (and manager) start from it.
    void useBundle(const QString &configuredVersion, const QByteArray &mainScript)
    {
        const QString bundle = sandbox.root() + "/bundle" + QString::number(++bundles);
        QDir().mkpath(bundle + "/LuaResource");
        QVariantMap system = fnd::PropertyList::readFile(previousBundle + "/SystemConfiguration.plist")->toMap();
        system.insert("本地VideoLua版本", configuredVersion);
        fnd::PropertyList::writeFile(bundle + "/SystemConfiguration.plist", system, fnd::PropertyList::Format::Xml);
        QFile main(bundle + "/LuaResource/main.lua");
        ASSERT_TRUE(main.open(QIODevice::WriteOnly));
        main.write(mainScript);
        main.close();
        fnd::Bundle::setPath(bundle);
        luaMain::resetSharedInstanceForTests();
        manager = makeManager(keys.publicKey);
    }

    std::unique_ptr<KXVideoParserManager> makeManager(const QByteArray &publicKey)
    {
        auto made = std::make_unique<KXVideoParserManager>(KXVideoParserManager::Options{publicKey});
        made->setUpdateObserver([this](Outcome outcome) { outcomes.push_back(outcome); });
        return made;
    }

    static QString luaFolder() { return fnd::Sandbox::documents() + "/lua"; }
    static QString installed(const QString &name) { return luaFolder() + "/LuaResource/" + name; }

    // The offer of a package served at /api/<action>, signed with the test's key.
    QJsonObject publish(const QString &action, const QByteArray &zip, const QString &ver) const
    {
        testsupport::DevServer &server = testsupport::DevServer::shared();
        server.setReply(action, 200, zip, "application/zip");
        return QJsonObject{
            {"md5", fnd::crypto::toHex(fnd::crypto::md5(zip))},
            {"os", "ios"},
            {"update", "true"},
            {"url", server.baseUrl() + "/api/" + action},
            {"ver", ver},
            {"signature", QString::fromLatin1(fnd::crypto::base64Encode(*fnd::crypto::signEd25519(keys.privateKey, zip)))},
        };
    }

    // The video-script server answers the update check with the offer.
    static void offerOnCheck(const QJsonObject &offer)
    {
        const QJsonObject envelope{{"code", 200}, {"message", ""}, {"data", offer}};
        testsupport::DevServer::shared().setReply("luaupdate", 200, QJsonDocument(envelope).toJson());
    }

    // One activation's check, run until the manager says how it ended.
    std::optional<Outcome> activate()
    {
        const size_t before = outcomes.size();
        manager->updateVideoLua();
        ui::test::runUntil([&] { return outcomes.size() > before; }, 15000);
        return outcomes.size() > before ? std::optional(outcomes.back()) : std::nullopt;
    }

    // What a script function answers now, as raw text.
    static QString answerOf(const QString &function)
    {
        QString text;
        bool answered = false;
        luaMain::shareInstance().callFunction(function, {}, [&](const KXResponse &answer) {
            text = answer.object().toString();
            answered = true;
        });
        ui::test::runUntil([&] { return answered; }, 5000);
        return text;
    }

    static QString installedVersion() { return KXVideoParserManager::installedVersion(); }

    testsupport::TempSandbox sandbox;
    testsupport::RequestEnvironment requests;
    fnd::crypto::Ed25519KeyPair keys = fnd::crypto::generateEd25519KeyPair();
    std::unique_ptr<KXVideoParserManager> manager;
    std::vector<Outcome> outcomes;
    QString previousBundle;
    int bundles = 0;
};

} // namespace videoparsertest
