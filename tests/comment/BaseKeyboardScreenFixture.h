#pragma once

#include "../platform/analytics/RecordedEvents.h"
#include "../widgets/DelegateWindowFixture.h"

#include "comment/BaseKeyboardViewController.h"
#include "comment/BaseKeyboardViewControllerHooks.h"
#include "comment/CommentKeyBoard.h"
#include "comment/KXPickedPhoto.h"
#include "comment/YJCommentView.h"

#include "account/KXUser.h"
#include "core/KXAppEngine.h"
#include "core/KXClock.h"
#include "network/KXRequestObject.h"

#include "analytics/AnalyticsClient.h"
#include "foundation/PropertyList.h"
#include "foundation/Reachability.h"
#include "foundation/Sandbox.h"
#include "foundation/UserDefaults.h"
#include "photos/Asset.h"
#include "photos/AssetList.h"
#include "support/DevServer.h"
#include "ui/controllers/NavigationController.h"
#include "ui/overlays/Toast.h"
#include "ui/testing/EventLoop.h"

#include <QColor>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

// A comment screen that answers every hook of the base and writes down, in
// order, what it was told. Bar type 0 stands for a screen that does not
// answer showComment (BaseKeyboardPlainScreen below).
class BaseKeyboardRecordingScreen : public BaseKeyboardViewController,
                                    public BaseKeyboardViewLike,
                                    public BaseKeyboardViewUnlike,
                                    public BaseKeyboardViewComment,
                                    public BaseKeyboardSendMsg,
                                    public BaseKeyboardWillShow {
public:
    void onKeyboardViewLike() override { calls << "like"; }
    void onKeyboardViewUnlike() override { calls << "unlike"; }
    void onKeyboardViewComment() override { calls << "comment"; }
    void onKeyboardSendMsg(const QString &text, const std::optional<QVariantList> &shareTypes) override
    {
        calls << "sendMsg:" + text;
        shareTypesGiven = shareTypesGiven || shareTypes.has_value();
    }
    void keyBoardWillShow() override
    {
        calls << (keyboard() && keyboard()->isShow() ? "willShow(open)" : "willShow(closed)");
    }
    void refreashDataOnSendFinish() override { calls << "refresh"; }

    QStringList calls;
    bool shareTypesGiven = false;
};

template <int Type>
class BaseKeyboardBarScreen : public BaseKeyboardRecordingScreen, public BaseKeyboardShowComment {
public:
    int showComment() override { return Type; }
};

class BaseKeyboardPlainScreen : public BaseKeyboardRecordingScreen {};

// Takes text-only comments over, as the news page does.
class BaseKeyboardCommittingScreen : public BaseKeyboardBarScreen<6>, public BaseKeyboardCommitInputContent {
public:
    void commitInputContent(const QString &text, CommentKeyBoard *keyBoard) override
    {
        calls << "commit:" + text;
        committedFrom = keyBoard;
    }
    CommentKeyBoard *committedFrom = nullptr;
};

// A comment screen as the application shows it: pushed as the root of a
// navigation controller on the delegate's window of a phone-sized host, the
// development server reset, the network reachable, analytics recording, the
// clock pinned, no user logged in and no remote limits until a test sets them.
class BaseKeyboardScreenFixture : public DelegateWindowFixture {
protected:
    void SetUp() override
    {
        DelegateWindowFixture::SetUp();
        ASSERT_TRUE(server().isRunning());
        server().reset();
        m_previousNetwork = fnd::Reachability::shared().forcedStatus();
        fnd::Reachability::shared().setForcedStatus(fnd::Reachability::Status::WiFi);
        analytics::AnalyticsClient::shared().reset();
        analytics::AnalyticsClient::shared().startWithAppKey("comment-test", 0, "test");
        ui::Toast::setMinimumDisplayTime(0);
        KXClock::setNowProvider([this] { return QDateTime::fromSecsSinceEpoch(now); });
        KXUser::clear();
        setRemoteLimits({});
        host.show();
    }
    void TearDown() override
    {
        KXRequestObject::cancelall();
        if (navigation && navigation->presentedViewController()) {
            bool gone = false;
            navigation->dismissViewControllerAnimated(false, [&gone] { gone = true; });
            ui::test::runUntil([&gone] { return gone; });
        }
        window->setRootViewController(nullptr);
        ui::test::runFor(0);
        ui::Toast::dismiss();
        ui::Toast::resetDefaults();
        KXUser::clear();
        KXClock::setNowProvider({});
        QFile::remove(fnd::Sandbox::caches() + "/ucm.plist");
        KXAppEngine::loadUCMConfigDic();
        analytics::AnalyticsClient::shared().reset();
        fnd::Reachability::shared().setForcedStatus(m_previousNetwork);
        DelegateWindowFixture::TearDown();
    }

    static testsupport::DevServer &server() { return testsupport::DevServer::shared(); }

    // The screen as the root of a new navigation controller, appeared.
    template <class Screen>
    Screen *open()
    {
        auto *screen = new Screen;
        navigation = new ui::NavigationController(screen);
        window->setRootViewController(navigation);
        EXPECT_TRUE(ui::test::runUntil(
            [screen] { return screen->appearance() == ui::ViewController::Appearance::Appeared; }));
        return screen;
    }

    static void logIn() { KXUser::setUserInfo(QVariantMap{{"user_id", "10001"}, {"token", "tk-comment"}}); }

    // The remote configuration's values, as the server would have sent them.
    static void setRemoteLimits(const QVariantMap &values)
    {
        QDir().mkpath(fnd::Sandbox::caches());
        ASSERT_TRUE(fnd::PropertyList::writeFile(fnd::Sandbox::caches() + "/ucm.plist", values,
                                                 fnd::PropertyList::Format::Xml));
        KXAppEngine::loadUCMConfigDic();
    }

    // The picker's copy of a picture: the album holds a grey file of that
    // name, the copy in SandBoxphoto is in the colour, so an upload in the
    // colour was read from the copy.
    photos::AssetPtr pickedPhoto(const QString &name, const QColor &color)
    {
        const QString album = fnd::Sandbox::documents() + "/PhotoLibrary/Roll";
        QDir().mkpath(album);
        QDir().mkpath(KXPickedPhoto::folderPath());
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(QColor(128, 128, 128));
        EXPECT_TRUE(image.save(album + "/" + name, "JPG"));
        image.fill(color);
        EXPECT_TRUE(image.save(*KXPickedPhoto::pathForFileName(name), "JPG"));
        return std::make_shared<photos::Asset>(album + "/" + name);
    }

    // The analytics records of that type, by event name.
    static QStringList recorded(const QString &type) { return analyticstest::recordedEvents(type); }

    static bool toastIs(ui::Toast::Kind kind, const QString &text)
    {
        return ui::Toast::kind() == kind && ui::Toast::status() == text;
    }
    static bool waitForToast(ui::Toast::Kind kind, const QString &text)
    {
        return ui::test::runUntil([&] { return toastIs(kind, text); }, 10000);
    }

    qint64 now = 1700000000;
    ui::NavigationController *navigation = nullptr;

private:
    std::optional<fnd::Reachability::Status> m_previousNetwork;
};
