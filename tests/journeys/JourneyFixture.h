#pragma once

// A user's journey through the whole application: it is started once per
// suite as main() starts it (every manager, the real start-up) in a sandbox of
// its own, offscreen in a phone-sized host window, against the development
// server; a journey then goes by what the screen shows, with taps and typing
// through the ui layer. Each suite runs in a process of its own (see
// CMakeLists.txt), so a suite's journeys share one launch and start from its
// first screen: the first tab, nothing pushed or presented.

#include "support/DevServer.h"
#include "ui/Geometry.h"

#include <QString>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

class KXLoginVC;

namespace ui {
class HostWindow;
class View;
class ViewController;
} // namespace ui

class JourneyFixture : public ::testing::Test {
public:
    static void SetUpTestSuite();
    static void TearDownTestSuite();

protected:
    void SetUp() override;
    void TearDown() override;

    static testsupport::DevServer &server();
    static ui::HostWindow &host();

    // The front-most view a user sees showing the text (whole, or as a part):
    // not hidden, not transparent, its centre inside its window.
    static ui::View *find(const QString &text, bool exact = true);
    static ui::View *waitFor(const QString &text, int timeoutMs = 5000, bool exact = true);
    static bool waitGone(const QString &text, int timeoutMs = 5000, bool exact = true);
    static bool waitUntil(const std::function<bool()> &condition, int timeoutMs = 5000);
    // Lets replies, animations and deferred work run for a while.
    static void settle(int milliseconds = 200);

    // A tap on the view showing the text, once it shows (the screen laid
    // out as it is drawn first); false (and a failure of the test) when it
    // never does.
    static bool tapText(const QString &text, bool exact = true, int timeoutMs = 5000);
    static void tap(ui::View *view);
    // A mouse click through the window system, as a user's: unlike a tap it
    // also moves the desktop's focus.
    static void click(ui::View *view, std::optional<ui::Point> where = std::nullopt);
    static bool clickText(const QString &text, int timeoutMs = 5000);
    // Typing into the field that has the focus: keys as on a physical
    // keyboard, other characters committed through the input method.
    static void typeText(const QString &text);
    static void pressKey(int key);
    // The user's name and password typed into the login screen's two
    // fields, then its login button clicked once it is enabled.
    static void logInOn(KXLoginVC *login, const QString &name, const QString &password);
    // The user taps a notification with this payload (JSON text).
    static void tapNotification(const QString &payload);
    // The tab bar's button of that tab tapped, until the tab shows; false
    // (and a failure of the test) when it never does.
    static bool openTab(size_t index);
    // The tab's entry or row with the caption, scrolled into view and tapped
    // until another screen is in front (the tab's rows may move as its data
    // arrive, and a tap on the old place opens nothing), or until `opened`
    // holds when given; false when that never comes.
    static bool openFromTab(size_t index, const QString &caption, int timeoutMs = 20000,
                            const std::function<bool()> &opened = {});
    // The guide tab's heroes entry tapped, until the hero hub is in front.
    static bool openHeroHubFromTheGuideTab();
    // The guide's banner as the server sends it this time: a web page, then
    // the news item with this id.
    static void setGuideBannerToNews(const QString &newsId);

    // The screen in front: the top of the presented or pushed controllers.
    static ui::ViewController *topViewController();
    // The screen in front once it is one of these, its slide in ended; null
    // when none comes.
    template <class Screen>
    static Screen *waitForScreen(int timeoutMs = 10000)
    {
        Screen *screen = nullptr;
        waitUntil([&] { return (screen = dynamic_cast<Screen *>(topViewController())) != nullptr; }, timeoutMs);
        settle(800);
        return screen;
    }
};
