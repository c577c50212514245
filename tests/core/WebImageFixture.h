#pragma once

// Remote pictures from the development server's test files through a loader
// of the test's own (with the application's scale transform), shown in a
// host window; the traffic-saving state comes back as it was.

#include "core/KXAppEngine.h"
#include "core/kxgif.h"

#include "foundation/Reachability.h"
#include "image/ImageLoader.h"
#include "support/DevServer.h"
#include "support/TempSandbox.h"
#include "ui/HostWindow.h"
#include "ui/Window.h"
#include "ui/testing/EventLoop.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

class WebImageFixture : public ::testing::Test {
protected:
    // Files under tools/devserver/data/files/images/.
    static inline const QString kHalves = QStringLiteral("halves.png");      // 40 x 40, red left, blue right
    static inline const QString kHalves2x = QStringLiteral("halves@2x.png"); // the same at 80 x 80 pixels
    static inline const QString kGreen = QStringLiteral("green.jpg");        // 64 x 48
    static inline const QString kFrames = QStringLiteral("frames.gif");      // 0.1 s, 0.2 s, 0.3 s
    static inline const QString kMissing = QStringLiteral("missing.png");    // answered 404

    void SetUp() override
    {
        ASSERT_TRUE(server().isRunning());
        server().reset();
        loader = std::make_shared<img::ImageLoader>(img::ImageLoader::defaultDiskCachePath());
        img::ImageLoader::setShared(loader);
        kxgif::install();
        window = new ui::Window(&host);
        window->makeKeyAndVisible();
    }
    void TearDown() override
    {
        KXAppEngine::shareEngine().setSaveNetworkModel(false);
        fnd::Reachability::shared().setForcedStatus(std::nullopt);
        img::ImageLoader::setShared(nullptr);
        loader.reset();
    }

    template <class T>
    T *add(T *view)
    {
        window->addSubview(view);
        return view;
    }

    static testsupport::DevServer &server() { return testsupport::DevServer::shared(); }
    static QUrl picture(const QString &name) { return QUrl(server().baseUrl() + "/files/images/" + name); }
    static int downloadsOf(const QString &name)
    {
        int count = 0;
        for (const QJsonValue &entry : server().requests())
            count += entry.toObject().value("path").toString() == "/files/images/" + name;
        return count;
    }

    // The picture as the loader delivers it, fetched outside any view.
    img::WebImage fetch(const QString &name)
    {
        std::optional<img::LoadResult> result;
        const img::LoadHandle handle =
            loader->load(picture(name), img::LoadDefault, {}, [&](const img::LoadResult &r) { result = r; });
        ui::test::runUntil([&] { return result.has_value(); }, 5000);
        handle.discard();
        return result ? result->image : img::WebImage();
    }

    // Saving traffic on the given network.
    static void network(fnd::Reachability::Status status, bool saving)
    {
        fnd::Reachability::shared().setForcedStatus(status);
        KXAppEngine::shareEngine().setSaveNetworkModel(saving);
    }

    // Long enough for any retry or late report to have arrived.
    static void settle() { ui::test::runFor(300); }

    testsupport::TempSandbox sandbox;
    std::shared_ptr<img::ImageLoader> loader;
    ui::HostWindow host;
    ui::Window *window = nullptr;
    const ui::Image placeholder = ui::Image::filled(QColor(250, 200, 0), ui::Size(10, 10), 1);
};
