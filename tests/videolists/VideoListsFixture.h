#pragma once

#include "../video/OfflineScreensFixture.h"

#include "video/KXVideoList.h"

#include "news/NewsScreens.h"
#include "post/PostScreens.h"

#include "core/KXAppEngine.h"
#include "core/KXClock.h"
#include "foundation/PropertyList.h"
#include "foundation/Sandbox.h"
#include "ui/Screen.h"
#include "ui/controllers/NavigationController.h"
#include "ui/testing/EventLoop.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace videoliststest {

// A generous wait: CI runs many sanitizer processes at once.
constexpr int kWaitMs = 20000;

// The video lists' screens in the application's navigation controller,
// with the detail screens their taps open registered by name.
class VideoListsFixture : public videotest::OfflineScreensFixture {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(OfflineScreensFixture::SetUp());
        NewsScreens::registerAll();
        PostScreens::registerAll();
        KXVideoList::registerByName();
    }
    void TearDown() override
    {
        KXClock::setNowProvider({});
        QFile::remove(fnd::Sandbox::caches() + "/ucm.plist");
        KXAppEngine::loadUCMConfigDic();
        OfflineScreensFixture::TearDown();
    }

    // The remote configuration as downloaded, with one key set.
    static void setUcm(const QString &key, const QString &value)
    {
        QVariantMap values = KXAppEngine::ucmConfigDic();
        values.insert(key, value);
        fnd::PropertyList::writeFile(fnd::Sandbox::caches() + "/ucm.plist", values, fnd::PropertyList::Format::Binary);
        KXAppEngine::loadUCMConfigDic();
    }
    static double screenWidth() { return ui::Screen::bounds().width(); }
    static bool waitFor(const std::function<bool()> &condition) { return ui::test::runUntil(condition, kWaitMs); }

    // The top screen as that class, once it is there; null after the wait.
    template <class Screen>
    Screen *waitForTop()
    {
        Screen *top = nullptr;
        waitFor([&] { return (top = dynamic_cast<Screen *>(navigation->topViewController())) != nullptr; });
        return top;
    }
    // The action answers this JSON envelope until the next reset.
    static void answer(const QString &action, const QJsonObject &envelope)
    {
        server().setReply(action, 200, QJsonDocument(envelope).toJson(QJsonDocument::Compact));
    }
    static void failWith500(const QString &action) { server().setReply(action, 500, "<html>down</html>", "text/html"); }
    static int requestCount(const QString &action) { return int(server().requestsFor(action).size()); }
};

} // namespace videoliststest
