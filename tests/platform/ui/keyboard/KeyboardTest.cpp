#include "../ControlsTestSupport.h"

#include "foundation/NotificationCenter.h"
#include "ui/Animation.h"
#include "ui/controls/Button.h"
#include "ui/controls/TextField.h"
#include "ui/controls/TextView.h"
#include "ui/keyboard/Keyboard.h"
#include "ui/keyboard/KeyboardView.h"
#include "ui/testing/EventLoop.h"
#include "ui/testing/TouchInput.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QStringList>
#include <QTest>
#include <QWindow>

#include <functional>

using namespace ui;

namespace {

// The keyboard notifications as they arrive: short names and user information.
class KeyboardLog {
public:
    KeyboardLog()
    {
        const std::pair<const char *, const char *> names[] = {
            {Keyboard::WillShowNotification, "will-show"},
            {Keyboard::DidShowNotification, "did-show"},
            {Keyboard::WillHideNotification, "will-hide"},
            {Keyboard::DidHideNotification, "did-hide"},
            {Keyboard::WillChangeFrameNotification, "will-change"},
            {Keyboard::DidChangeFrameNotification, "did-change"},
        };
        for (auto [name, shortName] : names) {
            const QString label = shortName;
            m_tokens.push_back(fnd::NotificationCenter::defaultCenter().addObserver(
                name, {}, nullptr, [this, label](const fnd::Notification &n) {
                    events << label;
                    infos.push_back(Keyboard::info(n));
                }));
        }
    }
    ~KeyboardLog()
    {
        for (auto token : m_tokens)
            fnd::NotificationCenter::defaultCenter().removeObserver(token);
    }
    void clear()
    {
        events.clear();
        infos.clear();
    }

    QStringList events;
    std::vector<Keyboard::Info> infos;

private:
    std::vector<fnd::NotificationCenter::Token> m_tokens;
};

class KeyboardTest : public ::testing::Test {
protected:
    KeyboardTest()
    {
        Keyboard::install();
        fieldA->setPlaceholder("a");
        fieldB->setPlaceholder("b");
    }
    ~KeyboardTest() override { Keyboard::uninstall(); }

    // Lets the keyboard follow this turn's responder changes and finish its slide.
    static bool settle()
    {
        test::runFor(10);
        return test::runUntil([] { return Animation::runningCount() == 0; });
    }

    controls_test::ScreenFixture screen;
    TextField *fieldA = screen.add(new TextField(Rect(20, 100, 300, 40)));
    TextField *fieldB = screen.add(new TextField(Rect(20, 160, 300, 40)));
    KeyboardLog log;
};

TEST_F(KeyboardTest, FocusingAFieldSlidesTheKeyboardUpAndAnnouncesItsFrame)
{
    ASSERT_TRUE(fieldA->becomeFirstResponder());
    EXPECT_TRUE(log.events.isEmpty()) << "the keyboard follows once the change is done";
    ASSERT_TRUE(settle());
    EXPECT_EQ(log.events, QStringList({"will-change", "will-show", "did-change", "did-show"}));
    const Rect below(0, 667, 375, Keyboard::Height), up(0, 667 - Keyboard::Height, 375, Keyboard::Height);
    for (size_t i = 0; i < log.infos.size(); ++i) {
        const Keyboard::Info &info = log.infos[i];
        EXPECT_EQ(info.beginFrame, below) << log.events.at(int(i)).toStdString();
        EXPECT_EQ(info.endFrame, up) << log.events.at(int(i)).toStdString();
        EXPECT_DOUBLE_EQ(info.duration, Keyboard::AnimationDuration) << log.events.at(int(i)).toStdString();
        EXPECT_EQ(info.animationCurve(), Keyboard::Curve) << log.events.at(int(i)).toStdString();
    }
    EXPECT_TRUE(Keyboard::shared().isVisible());
    EXPECT_EQ(Keyboard::shared().frame(), up);
    ASSERT_NE(Keyboard::shared().view(), nullptr);
    EXPECT_EQ(Keyboard::shared().view()->convertRectToView(Keyboard::shared().view()->bounds(), nullptr), up)
        << "the keyboard area is drawn where the notifications say";
    EXPECT_EQ(Keyboard::shared().coveredHeight(screen.host.get()), Keyboard::Height);
}

TEST_F(KeyboardTest, ResigningSlidesItDownWithAFrameBelowTheScreen)
{
    fieldA->becomeFirstResponder();
    ASSERT_TRUE(settle());
    log.clear();
    fieldA->resignFirstResponder();
    ASSERT_TRUE(settle());
    EXPECT_EQ(log.events, QStringList({"will-change", "will-hide", "did-change", "did-hide"}))
        << "the frame change comes before will-hide, as input bars expect";
    ASSERT_FALSE(log.infos.empty());
    EXPECT_EQ(log.infos.front().beginFrame, Rect(0, 667 - Keyboard::Height, 375, Keyboard::Height));
    EXPECT_EQ(log.infos.front().endFrame, Rect(0, 667, 375, Keyboard::Height))
        << "below the screen, still with the keyboard's height";
    EXPECT_FALSE(Keyboard::shared().isVisible());
    EXPECT_EQ(Keyboard::shared().coveredHeight(screen.host.get()), 0);
    test::runFor(10);
    EXPECT_EQ(Keyboard::shared().view(), nullptr) << "the keyboard area leaves the screen";
}

TEST_F(KeyboardTest, MovingBetweenTextInputsKeepsTheKeyboardUpWithoutNotifications)
{
    auto *notes = screen.add(new TextView(Rect(20, 220, 300, 80)));
    fieldA->becomeFirstResponder();
    ASSERT_TRUE(settle());
    struct Step {
        const char *desc;
        std::function<void()> change;
    } steps[] = {
        {"field to field", [&] { fieldB->becomeFirstResponder(); }},
        {"field to text view", [&] { notes->becomeFirstResponder(); }},
        {"resign and focus in one turn",
         [&] {
             notes->resignFirstResponder();
             fieldA->becomeFirstResponder();
         }},
    };
    for (const Step &s : steps) {
        log.clear();
        s.change();
        ASSERT_TRUE(settle()) << s.desc;
        EXPECT_TRUE(log.events.isEmpty()) << s.desc << ": " << log.events.join(", ").toStdString();
        EXPECT_TRUE(Keyboard::shared().isVisible()) << s.desc;
    }
}

TEST_F(KeyboardTest, OnlyTextInputsBringTheKeyboard)
{
    auto *readOnly = screen.add(new TextView(Rect(20, 220, 300, 80)));
    readOnly->setEditable(false);
    fieldA->becomeFirstResponder();
    ASSERT_TRUE(settle());
    log.clear();
    readOnly->setEditable(true);
    readOnly->becomeFirstResponder();
    readOnly->setEditable(false);
    Keyboard::uninstall();
    Keyboard::install();
    ASSERT_TRUE(settle());
    EXPECT_EQ(log.events, QStringList({"will-change", "will-hide", "did-change", "did-hide"}))
        << "a text view that stopped being editable takes no typing";
}

TEST_F(KeyboardTest, TheKeyboardAnnouncesAfterTheFieldBeganEditing)
{
    QStringList order;
    auto token = fnd::NotificationCenter::defaultCenter().addObserver(
        TextField::TextDidBeginEditingNotification, {}, nullptr, [&](const fnd::Notification &) { order << "began"; });
    auto token2 = fnd::NotificationCenter::defaultCenter().addObserver(
        Keyboard::WillShowNotification, {}, nullptr, [&](const fnd::Notification &) { order << "will-show"; });
    fieldA->becomeFirstResponder();
    ASSERT_TRUE(settle());
    EXPECT_EQ(order, QStringList({"began", "will-show"}));
    fnd::NotificationCenter::defaultCenter().removeObserver(token);
    fnd::NotificationCenter::defaultCenter().removeObserver(token2);
}

TEST_F(KeyboardTest, TheKeyboardAreaTakesItsTouchesAndLetsTheRestThrough)
{
    auto *underKeyboard = screen.add(new Button(Button::Type::System, Rect(0, 600, 375, 40)));
    auto *aboveKeyboard = screen.add(new Button(Button::Type::System, Rect(0, 300, 375, 40)));
    int under = 0, above = 0;
    underKeyboard->addTarget(TouchUpInside, nullptr, [&under] { ++under; });
    aboveKeyboard->addTarget(TouchUpInside, nullptr, [&above] { ++above; });
    fieldA->becomeFirstResponder();
    ASSERT_TRUE(settle());
    test::tap(underKeyboard);
    test::tap(aboveKeyboard);
    EXPECT_EQ(under, 0) << "covered by the keyboard";
    EXPECT_EQ(above, 1);
}

TEST_F(KeyboardTest, TheDrawnKeysFollowTheKeyboardType)
{
    fieldB->setKeyboardType(KeyboardType::NumberPad);
    fieldA->becomeFirstResponder();
    ASSERT_TRUE(settle());
    ASSERT_NE(Keyboard::shared().view(), nullptr);
    EXPECT_EQ(Keyboard::shared().view()->keyboardType(), KeyboardType::Default);
    fieldB->becomeFirstResponder();
    ASSERT_TRUE(settle());
    EXPECT_EQ(Keyboard::shared().view()->keyboardType(), KeyboardType::NumberPad);
    // The pad shows no letter keys: its top-left key is white where the letter rows have a gap.
    const QImage shot = screen.screen();
    EXPECT_NE(shot.pixelColor(10, 667 - Keyboard::Height + 20), shot.pixelColor(374, 667 - Keyboard::Height + 2));
}

TEST_F(KeyboardTest, TheReturnKeyIsTheReturnKeyOfTheInputBeingEdited)
{
    auto *notes = screen.add(new TextView(Rect(20, 220, 300, 80)));
    int fieldReturns = 0;
    fieldA->setShouldReturn(nullptr, [&fieldReturns] {
        ++fieldReturns;
        return false;
    });
    struct Case {
        const char *desc;
        std::function<void()> focus;
        bool viewSends; // the text view takes a return as its send action
        int fieldReturns;
        QString notesText;
    } cases[] = {
        {"a field: its return action", [&] { fieldA->becomeFirstResponder(); }, false, 1, "ab"},
        {"a text view: a line break", [&] { notes->becomeFirstResponder(); }, false, 0, "ab\n"},
        {"a text view that sends on return", [&] { notes->becomeFirstResponder(); }, true, 0, "ab"},
    };
    for (const Case &c : cases) {
        fieldReturns = 0;
        notes->setText("ab");
        notes->setSelectedRange({2, 0});
        int sends = 0;
        notes->setShouldChangeText(nullptr, [&](TextRange, const QString &replacement) {
            if (c.viewSends && replacement == "\n") {
                ++sends;
                return false;
            }
            return true;
        });
        c.focus();
        ASSERT_TRUE(settle()) << c.desc;
        KeyboardView *keys = Keyboard::shared().view();
        ASSERT_NE(keys, nullptr) << c.desc;
        const Rect key = keys->returnKeyFrame();
        ASSERT_FALSE(key.isEmpty()) << c.desc;
        // A letter key does nothing; the return key returns.
        test::tap(keys, Point(key.x() - 40, key.y() - 30));
        EXPECT_EQ(fieldReturns, 0) << c.desc;
        EXPECT_EQ(notes->text(), "ab") << c.desc;
        test::tap(keys, key.center());
        EXPECT_EQ(fieldReturns, c.fieldReturns) << c.desc;
        EXPECT_EQ(sends, c.viewSends ? 1 : 0) << c.desc;
        EXPECT_EQ(notes->text(), c.notesText) << c.desc;
        notes->setShouldChangeText(nullptr, {});
    }
    // The pads have no return key.
    fieldB->setKeyboardType(KeyboardType::NumberPad);
    fieldB->becomeFirstResponder();
    ASSERT_TRUE(settle());
    EXPECT_TRUE(Keyboard::shared().view()->returnKeyFrame().isEmpty());
}

TEST_F(KeyboardTest, AClickOnAButtonWhileEditingKeepsTheInputEditingAndTheKeyboardUp)
{
    // As a desktop click, from the window system, which moves the focus.
    ASSERT_TRUE(test::runUntil([this] { return screen.host->isActiveWindow(); }, 2000));
    auto *button = screen.add(new Button(Button::Type::System, Rect(0, 300, 375, 40)));
    int taps = 0;
    button->addTarget(TouchUpInside, nullptr, [&taps] { ++taps; });
    fieldA->becomeFirstResponder();
    ASSERT_TRUE(settle());
    ASSERT_EQ(QApplication::focusWidget(), fieldA->editor());
    const QPoint where = button->convertPointToView(button->bounds().center(), nullptr).toQPointF().toPoint();
    QTest::mouseClick(screen.host->windowHandle(), Qt::LeftButton, Qt::NoModifier, where);
    ASSERT_TRUE(settle());
    EXPECT_EQ(taps, 1);
    EXPECT_TRUE(fieldA->isFirstResponder()) << "a tap elsewhere ends no editing on the phone";
    EXPECT_EQ(QApplication::focusWidget(), fieldA->editor()) << "typing still goes to the field";
    EXPECT_TRUE(Keyboard::shared().isVisible());
}

} // namespace
