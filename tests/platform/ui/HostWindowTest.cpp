#include "ui/HostWindow.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/View.h"
#include "ui/Window.h"
#include "ui/testing/EventLoop.h"
#include "ui/testing/TouchInput.h"
#include "ui/testing/ViewFinder.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace ui;

namespace {

class KeyWatcher : public Window {
public:
    using Window::Window;
    QStringList *log = nullptr;
    QString name;
    void becomeKeyWindow() override { *log << name + " key"; }
    void resignKeyWindow() override { *log << name + " resigned"; }
};

TEST(HostWindowTest, WindowSizeComesFromTheCommandLine)
{
    struct Case {
        const char *desc;
        QStringList arguments;
        std::optional<Size> expected;
    } cases[] = {
        {"absent", {"app"}, std::nullopt},
        {"a phone size", {"app", "--window-size", "320x480"}, Size(320, 480)},
        {"capital X and spaces", {"app", "--home", "/tmp/h", "--window-size", " 414 X 736 "}, Size(414, 736)},
        {"fractional points", {"app", "--window-size", "375.5x667"}, Size(375.5, 667)},
        {"missing value", {"app", "--window-size"}, std::nullopt},
        {"not a size", {"app", "--window-size", "big"}, std::nullopt},
        {"zero", {"app", "--window-size", "0x667"}, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(HostWindow::sizeFromArguments(c.arguments), c.expected) << c.desc;
}

TEST(HostWindowTest, WindowsFillTheHostAndFollowItsSize)
{
    HostWindow host(Size(320, 480));
    Window window(&host);
    EXPECT_EQ(window.frame(), Rect(0, 0, 320, 480));
    EXPECT_EQ(Screen::bounds(), Rect(0, 0, 320, 480)) << "the screen is the newest host";
    EXPECT_TRUE(window.isHidden()) << "windows start hidden";
    auto *strip = new View(Rect(0, 0, 320, 42));
    strip->setAutoresizingMask(FlexibleWidth);
    window.addSubview(strip);
    host.setScreenSize(Size(375, 667));
    EXPECT_EQ(window.frame(), Rect(0, 0, 375, 667));
    EXPECT_EQ(strip->frame().width(), 375);
    EXPECT_EQ(host.size(), QSize(375, 667));
}

TEST(HostWindowTest, TheKeyWindowChangesWithNotice)
{
    HostWindow host;
    QStringList log;
    KeyWatcher main(&host), upgrade(&host);
    main.log = upgrade.log = &log;
    main.name = "main";
    upgrade.name = "upgrade";
    main.makeKeyAndVisible();
    EXPECT_FALSE(main.isHidden());
    EXPECT_EQ(Window::keyWindow(), &main);
    upgrade.setWindowLevel(Window::LevelAlert);
    upgrade.makeKeyAndVisible();
    EXPECT_TRUE(upgrade.isKeyWindow());
    EXPECT_FALSE(main.isKeyWindow());
    main.makeKeyWindow();
    EXPECT_EQ(log, (QStringList{"main key", "main resigned", "upgrade key", "upgrade resigned", "main key"}));
    EXPECT_EQ(host.windows().back(), &upgrade) << "the key window does not change the stacking";
}

TEST(HostWindowTest, TouchesGoToTheTopWindowThatTakesThem)
{
    HostWindow host;
    host.show();
    Window main(&host), cover(&host), alert(&host);
    main.makeKeyAndVisible();
    int mainTaps = 0, alertTaps = 0;
    main.addGestureRecognizer(new TapGestureRecognizer([&](GestureRecognizer &) { ++mainTaps; }));
    alert.addGestureRecognizer(new TapGestureRecognizer([&](GestureRecognizer &) { ++alertTaps; }));
    // The night cover darkens everything and lets touches through.
    cover.setWindowLevel(Window::LevelNormal + 1);
    cover.setBackgroundColor(QColor(0, 0, 0, 100));
    cover.setUserInteractionEnabled(false);
    cover.setHidden(false);
    test::tap(&main);
    EXPECT_EQ(mainTaps, 1);
    alert.setWindowLevel(Window::LevelAlert);
    alert.setHidden(false);
    test::tap(&main);
    EXPECT_EQ(mainTaps, 1);
    EXPECT_EQ(alertTaps, 1);
    std::vector<Window *> expected{&main, &cover, &alert};
    EXPECT_EQ(host.windows(), expected);
    alert.setHidden(true);
    test::tap(&main);
    EXPECT_EQ(mainTaps, 2);
}

TEST(HostWindowTest, WindowsOnOneLevelStackInTheOrderShown)
{
    HostWindow host;
    Window a(&host), b(&host);
    b.setHidden(false);
    a.setHidden(false);
    EXPECT_EQ(host.windows(), (std::vector<Window *>{&b, &a}));
    b.setHidden(true);
    b.setHidden(false);
    EXPECT_EQ(host.windows(), (std::vector<Window *>{&a, &b}));
}

class Counting : public View {
public:
    using View::View;
    int layouts = 0;
    void layoutSubviews() override { ++layouts; }
};

TEST(HostWindowTest, RenderingLaysOutFirst)
{
    HostWindow host(Size(100, 100));
    Window window(&host);
    window.makeKeyAndVisible();
    auto *counting = new Counting(Rect(0, 0, 50, 50));
    window.addSubview(counting);
    host.renderImage();
    EXPECT_EQ(counting->layouts, 1);
    counting->setNeedsLayout();
    host.renderImage();
    EXPECT_EQ(counting->layouts, 2);
    test::runFor(5);
    EXPECT_EQ(counting->layouts, 2) << "the scheduled pass finds nothing left";
}

class Labelled : public View {
public:
    Labelled(const QString &text, const Rect &frame) : View(frame), m_text(text) {}
    QString accessibleText() const override { return m_text; }

private:
    QString m_text;
};

TEST(HostWindowTest, TestsFindViewsByTypeTagAndText)
{
    HostWindow host;
    Window window(&host);
    window.makeKeyAndVisible();
    auto *list = new View(Rect(0, 0, 375, 600));
    auto *first = new Labelled("已关注", Rect(0, 0, 100, 20));
    auto *second = new Labelled("关注", Rect(0, 20, 100, 20));
    second->setTag(1314);
    window.addSubview(list);
    list->addSubview(first);
    list->addSubview(second);
    EXPECT_EQ(test::findViewsOfType<Labelled>(&window), (std::vector<Labelled *>{first, second}));
    EXPECT_EQ(test::findViewOfType<Window>(list), nullptr);
    EXPECT_EQ(test::findViewWithTag(&window, 1314), second);
    EXPECT_EQ(test::findViewWithText(&window, "关注"), second) << "whole text by default";
    EXPECT_EQ(test::findViewsWithText(&window, "关注", false).size(), 2u);
    EXPECT_EQ(test::findViewInHost(&host, [](View *v) { return v->tag() == 1314; }), second);
}

} // namespace
