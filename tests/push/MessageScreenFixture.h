#pragma once

#include "../usercenter/UserCenterScreenFixture.h"

#include "app/lib/TopicRemindHooks.h"
#include "news/NewsScreens.h"
#include "post/PostScreens.h"
#include "push/KXAppEngine+SystemMessage.h"

#include "core/KXAppEngine.h"
#include "core/KXModelTableViewController.h"
#include "widgets/KXAlertView.h"

#include "ui/controllers/Application.h"
#include "ui/controls/Button.h"
#include "ui/testing/ViewFinder.h"

#include <QUrl>

#include <functional>

// The message centre's screens on the phone with the sample user signed in,
// against the development server: the reminder screen with the rows and
// openers the application hands it, the system-message refresh registered,
// addresses opened outside the application recorded.
class MessageScreenFixture : public UserCenterScreenFixture {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(UserCenterScreenFixture::SetUp());
        installTopicRemindHooks();
        // The screens a link or a tap opens by name.
        NewsScreens::registerAll();
        PostScreens::registerAll();
        KXAppEngineSystemMessage::registerRefresh();
        ui::Application::sharedApplication()->setURLOpener([this](const QUrl &url) {
            opened << url;
            return true;
        });
    }
    void TearDown() override
    {
        ui::Application::sharedApplication()->setURLOpener({});
        UserCenterScreenFixture::TearDown();
    }

    KXAlertView *shownAlert() const { return ui::test::findViewOfType<KXAlertView>(window); }
    // Taps the alert's button of that title; false when no alert shows it.
    bool answerAlert(const QString &title)
    {
        KXAlertView *alert = shownAlert();
        if (!alert)
            return false;
        for (ui::Button *button : alert->buttons()) {
            if (button->currentTitle() == title) {
                button->sendActionsForControlEvents(ui::TouchUpInside);
                ui::test::runFor(0);
                return true;
            }
        }
        return false;
    }
    static int requestCount(const QString &action) { return int(server().requestsFor(action).size()); }
    static bool waitForRequests(const QString &action, int count)
    {
        return ui::test::runUntil([&] { return requestCount(action) >= count; }, 10000);
    }
    static bool waitForRows(KXModelTableViewController *list, size_t count)
    {
        return ui::test::runUntil([&] { return list->dataArray().size() == count && !list->isLoading(); }, 10000);
    }
    // The screen made anew in a phone of each size, day and night; the
    // picture is kept as <name>-<w>x<h>-<theme>.png and checked.
    template <class Screen>
    void forEachLook(const QString &name, const std::function<Screen *()> &make,
                     const std::function<void(Screen *, const QImage &, bool night)> &check)
    {
        for (const ui::Size size : {ui::Size(375, 667), ui::Size(320, 480)}) {
            SCOPED_TRACE(::testing::Message() << size.width << "x" << size.height);
            ASSERT_NO_FATAL_FAILURE(openNavigatedHost(size, navigation));
            Screen *screen = push(make());
            check(screen, QImage(), false);
            const DayAndNight shots =
                shotsInBothThemes(QString("%1-%2x%3").arg(name).arg(size.width).arg(size.height));
            ASSERT_EQ(shots.day.size(), QSize(int(size.width), int(size.height)));
            check(screen, shots.day, false);
            theme->switchToTheme(KXThemeTypeNight);
            ui::test::runFor(0);
            check(screen, shots.night, true);
            theme->switchToTheme(KXThemeTypeDay);
            ui::test::runFor(0);
        }
        ASSERT_NO_FATAL_FAILURE(openNavigatedHost(ui::HostWindow::defaultSize(), navigation));
    }

    QList<QUrl> opened;
};
