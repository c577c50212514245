/*
 * Hosts a live room screen in the match fixture's window and navigation, for tests that play a
 * stream from the development server. open() pushes a room and waits for its data, waitPlaying()
 * and waitAlert() poll up to kWaitMs for what follows, and setStream() switches the room's stream
 * on the server. TearDown() first puts back what a room may have changed for the whole
 * application, then hands over to the match fixture.
 */
#pragma once

#include "match/KXLiveDetailVC.h"

#include "../guess/GuessServerFixture.h"
#include "../match/MatchScreenFixture.h"

#include "account/KXUser.h"
#include "comment/YJCommentView.h"
#include "core/KXModelTableViewController.h"
#include "widgets/KXAlertView.h"

#include "media/MoviePlayer.h"
#include "media/MovieView.h"
#include "ui/Window.h"
#include "ui/controllers/Application.h"
#include "ui/controllers/DeviceOrientation.h"
#include "ui/controls/Button.h"
#include "ui/testing/TouchInput.h"
#include "ui/testing/ViewFinder.h"
#include "ui/text/Label.h"

namespace livetest {

// The guess fixture's sign-in of the sample account, reached from here.
struct SampleSignIn : GuessServerFixture {
    static void run() { signIn(QStringLiteral("sample")); }
};

inline constexpr int kWaitMs = 30000;
inline const QString kDetailAction = QStringLiteral("liveshow.getroomdetail");
inline const QString kFocusAction = QStringLiteral("liveshow.focusroom");
inline const QString kRemindAction = QStringLiteral("liveshow.enableroomremind");
inline const QString kIsFocusAction = QStringLiteral("liveshow.isfocusroom");
inline const QString kReparseAction = QStringLiteral("video.report");

// A live room pushed on a room id over the development server, with its
// stream; the orientation, the window and the status bar set back after.
class LiveDetailFixture : public matchtest::MatchScreenFixture {
protected:
    void SetUp() override
    {
        // Set before the base set-up, so a request sent from there would already read its user
        // here.
        KXRequestUser::setSource(&requestUser);
        ASSERT_NO_FATAL_FAILURE(MatchScreenFixture::SetUp());
    }
    void TearDown() override
    {
        // Closing one alert may uncover another, so each gets an event-loop pass; the cap of four
        // keeps a returning alert from holding up the tear-down.
        for (int i = 0; i < 4 && alert(); ++i) {
            alert()->dismiss();
            ui::test::runFor(0);
        }
        ui::DeviceOrientationState::set(ui::DeviceOrientation::Portrait);
        ui::Application *application = ui::Application::sharedApplication();
        application->setStatusBarOrientation(ui::InterfaceOrientation::Portrait);
        application->setStatusBarHidden(false);
        application->setIdleTimerDisabled(false);
        // The tear-down also runs after a failed set-up, when there may be no window.
        if (window) {
            window->setTransform(ui::AffineTransform::identity());
            window->setBounds(ui::Rect(ui::Point(), window->bounds().size));
        }
        KXUser::clear();
        MatchScreenFixture::TearDown();
        // The match fixture takes the requests' user source away; the suites
        // after this one in the process sign in through it again.
        KXRequestUser::setSource(&requestUser);
    }
    // Passed as a function, so the account is read at each call and a later sign-in counts.
    static KXRequestUser requestUser()
    {
        const std::shared_ptr<KXUser> user = KXUser::me();
        return KXRequestUser{KXUser::isLogin(), user->user_id, user->userid, user->token};
    }

    static void signIn() { SampleSignIn::run(); }

    KXLiveDetailVC *open(const QString &room)
    {
        auto *page = KXLiveDetailVC::initWithRoomID(room);
        push(page);
        // Waits for the data and for the request handle to be back at -1. EXPECT, because ASSERT
        // cannot be used in a function that returns a value; the page comes back even after a
        // timeout.
        EXPECT_TRUE(ui::test::runUntil([page] { return page->data() && page->getDataHandl() == -1; }, kWaitMs))
            << "room " << room.toStdString() << " loaded";
        return page;
    }
    static bool waitPlaying(KXLiveDetailVC *page)
    {
        return ui::test::runUntil(
            [page] { return page->livePlayer() && page->livePlayer()->isPlaying() && page->livePlayer()->isPreparedToPlay(); },
            kWaitMs);
    }
    KXAlertView *alert() const { return window ? ui::test::findViewOfType<KXAlertView>(window) : nullptr; }
    bool waitAlert(const QString &title) const
    {
        return ui::test::runUntil([&] { return alert() && alert()->titleLabel()->text() == title; }, kWaitMs);
    }
    // Returns void because ASSERT_EQ needs it; status starts at 0, so a post that never sets it
    // fails.
    static void setStream(const QString &room, const QString &state)
    {
        int status = 0;
        server().post("/__admin/live", ("room=" + room + "&state=" + state).toUtf8(),
                      "application/x-www-form-urlencoded", &status);
        ASSERT_EQ(status, 200) << state.toStdString();
    }
    static QString playlistOf(const QString &room)
    {
        return server().baseUrl() + "/live/" + room + "/index.m3u8";
    }
};

} // namespace livetest
