#pragma once

// Shared by the loader tests: a fresh sandbox with a loader of its own
// installed as the shared one, the development server's test pictures, and
// waiting for a load's report.

#include "image/ImageLoader.h"

#include "support/DevServer.h"
#include "support/TempSandbox.h"
#include "ui/View.h"
#include "ui/testing/EventLoop.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace imagetest {

// The pictures under tools/devserver/data/files/images/.
inline const QString kHalves = QStringLiteral("halves.png");       // 40 x 40, left half red, right half blue
inline const QString kHalves2x = QStringLiteral("halves@2x.png");  // the same drawn at 80 x 80
inline const QString kGreen = QStringLiteral("green.jpg");         // 64 x 48 of green
inline const QString kFrames = QStringLiteral("frames.gif");       // 16 x 16: red 0.1 s, green 0.2 s, blue 0.3 s, looping
inline const QString kBroken = QStringLiteral("broken.png");       // a picture signature, then text
inline const QString kHuge = QStringLiteral("huge.png");           // a header claiming 60000 x 60000 pixels
inline const QString kEmpty = QStringLiteral("empty.png");         // no bytes
inline const QString kBomb = QStringLiteral("bomb.gif");           // three 1-pixel frames on a 4000 x 4000 canvas

class LoaderFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server().isRunning());
        server().reset();
        loader = std::make_shared<img::ImageLoader>(img::ImageLoader::defaultDiskCachePath());
        img::ImageLoader::setShared(loader);
    }
    void TearDown() override
    {
        img::ImageLoader::setShared(nullptr);
        loader.reset();
        ui::View::deleteUnclaimedViews();
    }

    // As after a restart: the loader goes (finishing its disk writes) and a
    // new one opens the same disk cache.
    void restartLoader()
    {
        img::ImageLoader::setShared(nullptr);
        loader.reset();
        loader = std::make_shared<img::ImageLoader>(img::ImageLoader::defaultDiskCachePath());
        img::ImageLoader::setShared(loader);
    }

    static testsupport::DevServer &server() { return testsupport::DevServer::shared(); }
    static QUrl picture(const QString &name) { return QUrl(server().baseUrl() + "/files/images/" + name); }
    // The file the server serves, read from its data folder (asking the
    // server would count as a download).
    static QByteArray bytesOf(const QString &name)
    {
        QFile file(QCoreApplication::applicationDirPath() + "/devserver-data/files/images/" + name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // How often the server was asked for the picture since SetUp.
    static int downloadsOf(const QString &name)
    {
        int count = 0;
        for (const QJsonValue &entry : server().requests())
            count += entry.toObject().value("path").toString() == "/files/images/" + name;
        return count;
    }

    // Loads with the test's loader and waits for the report.
    std::optional<img::LoadResult> fetch(const QUrl &url, img::LoadOptions options = img::LoadDefault)
    {
        std::optional<img::LoadResult> result;
        const img::LoadHandle handle = loader->load(url, options, {}, [&result](const img::LoadResult &r) { result = r; });
        ui::test::runUntil([&] { return result.has_value(); }, 5000);
        handle.discard(); // a late report must not reach this frame
        return result;
    }

    testsupport::TempSandbox sandbox;
    std::shared_ptr<img::ImageLoader> loader;
};

} // namespace imagetest
