// The option selector: one shared panel, its filling, the digits-only amount
// typed and pasted into the real field, and its place above the keyboard
// while it observes the keyboard (and not after).
#include "../guessscreens/GuessScreenFixture.h"

#include "guess/KXGuessSelData.h"
#include "guess/screens/GuessSelectorView.h"
#include "guess/screens/GuessSelectorViewDelegate.h"

#include "foundation/NotificationCenter.h"
#include "ui/Animation.h"
#include "ui/Screen.h"
#include "ui/controls/TextField.h"
#include "ui/keyboard/Keyboard.h"
#include "ui/text/Label.h"

#include "core/QStringPrinter.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QRectF>
#include <QTest>

namespace {

using guessscreenstest::GuessScreenFixture;

// Adds nothing to the delegate's own defaults; the tests need it only as an address to compare and
// to hand in.
class SelectorListener : public GuessSelectorViewDelegate {};

class GuessSelectorViewTest : public GuessScreenFixture {
protected:
    // The panel outlives a test unless it is deleted, and it keeps the delegate it first got,
    // which is a member of this fixture. It therefore has to go before the fixture does, or the
    // next test would meet a panel pointing to a dead listener. A test that has already deleted
    // its panel is no trouble, since the call then makes another.
    void TearDown() override
    {
        GuessSelectorView *shared = GuessSelectorView::viewWithDelegate(nullptr);
        shared->removeFromSuperview();
        delete shared;
        GuessScreenFixture::TearDown();
    }
    GuessSelectorView *panel()
    {
        // The panel is added only while it has no superview, so a second call in one test returns
        // it where it is.
        GuessSelectorView *shown = GuessSelectorView::viewWithDelegate(&listener);
        if (!shown->superview())
            root->view()->addSubview(shown);
        return shown;
    }
    static std::shared_ptr<KXGuessSelData> option()
    {
        return KXGuessSelData::createWithDictionary(QVariantMap{{"id", "30871"}, {"name", QStringLiteral("星河战队")},
                                                               {"rate", 1.6}, {"bet_score", 500}, {"bet_count", 12},
                                                               {"usable_score", 8650}, {"guessId", "3087"}});
    }
    static void postKeyboard(const char *name, double height)
    {
        // Builds the end frame from the bottom of the screen: 216 on a screen 667 high gives a top
        // edge at 451. Only the notification is posted, so the panel is tested without a real
        // keyboard.
        const double screen = ui::Screen::bounds().height();
        fnd::NotificationCenter::defaultCenter().post(
            QString::fromLatin1(name), {},
            {{ui::Keyboard::FrameEndUserInfoKey, QRectF(0, screen - height, ui::Screen::bounds().width(), height)},
             {ui::Keyboard::AnimationDurationUserInfoKey, 0.25}});
    }

    SelectorListener listener;
};

} // namespace

TEST_F(GuessSelectorViewTest, OnePanelIsSharedAndKeepsItsFirstDelegate)
{
    SelectorListener other;
    GuessSelectorView *first = GuessSelectorView::viewWithDelegate(&listener);
    GuessSelectorView *second = GuessSelectorView::viewWithDelegate(&other);
    EXPECT_EQ(first, second);
    // The delegate of the second call is dropped. A screen that wants to be told of the panel's
    // events can't count on its own call having set it.
    EXPECT_EQ(second->delegate(), &listener);
    EXPECT_FALSE(first->isShow()) << "a flag for the presenting screen only";
}

TEST_F(GuessSelectorViewTest, EachOptionHandedInEmptiesTheAmountAndFillsTheTexts)
{
    GuessSelectorView *shown = panel();
    const auto picked = option();
    // The second round hands in the very same object. A setter that returned early for an
    // unchanged option would leave 120 in the field and fail there.
    for (int round = 0; round < 2; ++round) {
        shown->cumulativeTextField()->setText("120");
        shown->setDataInfo(picked);
        EXPECT_EQ(shown->cumulativeTextField()->text(), "") << "round " << round << ", the same option again";
        EXPECT_EQ(shown->guessSel(), picked);
        EXPECT_EQ(shown->myChoiceSelLabel()->text(), QStringLiteral("星河战队"));
        EXPECT_EQ(shown->oddsLabel()->text(), QStringLiteral("赔率：1.6"));
        EXPECT_EQ(shown->cumulativeBetSelLabel()->text(), "500");
        EXPECT_EQ(shown->totalCumulativeLabel()->text(), QStringLiteral("已有12人投注"));
        EXPECT_EQ(shown->totalGold()->text(), QStringLiteral("8650星豆"));
    }
}

TEST_F(GuessSelectorViewTest, TheAmountTakesDigitsOnlyAndAlwaysADeletion)
{
    GuessSelectorView *shown = panel();
    // The full-width digit is there because QChar::isDigit() accepts it: the check has to be for 0
    // to 9 and not for any Unicode digit. The minus sign keeps negative stakes out.
    const struct {
        const char *desc;
        QString replacement;
        bool allowed;
    } cases[] = {
        {"digits", "12", true},   {"the return key", "\n", true}, {"a deletion", "", true},
        {"a letter", "a", false}, {"digits with a letter", "1a", false}, {"a full-width digit", "１", false},
        {"a sign", "-5", false},
    };
    // The delegate method is asked directly and only its answer is checked; the field's own use of
    // that answer is tested below.
    for (const auto &c : cases)
        EXPECT_EQ(shown->textField(shown->cumulativeTextField(), {0, 0}, c.replacement),
                  c.allowed)
            << c.desc;

    // Through the field itself: typed digits stay, a mixed paste is refused whole.
    QLineEdit *editor = shown->cumulativeTextField()->editor();
    ASSERT_NE(editor, nullptr);
    shown->cumulativeTextField()->setText("");
    QTest::keyClicks(editor, "12");
    EXPECT_EQ(shown->cumulativeTextField()->text(), "12");
    QApplication::clipboard()->setText("3a");
    // The clipboard holds a digit and a letter. Had the paste been filtered instead of refused,
    // the field would now read 123.
    QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(shown->cumulativeTextField()->text(), "12");
    // Shows that the field can still be edited after the refusal: 12 loses its last digit.
    QTest::keyClick(editor, Qt::Key_Backspace);
    EXPECT_EQ(shown->cumulativeTextField()->text(), "1");
    EXPECT_TRUE(shown->textFieldShouldReturn(shown->cumulativeTextField()));
}

TEST_F(GuessSelectorViewTest, TheKeyboardLiftsThePanelByItsWholeHeightUntilObservingStops)
{
    GuessSelectorView *shown = panel();
    const double screen = ui::Screen::bounds().height();
    const double height = shown->frame().height();
    // Registered twice on purpose. The single removeNotifycation() further down must still end the
    // observing, so a second registration may not leave an observer behind.
    shown->addKeyBoardNofication();
    shown->addKeyBoardNofication();
    postKeyboard(ui::Keyboard::WillShowNotification, 216.6);
    // The place is worked out from the screen, not from where the panel was. With a screen 667
    // high and a panel of 200, it goes to 667 - 200 - 64 - 216 = 187, and back to 403 when the
    // keyboard hides.
    EXPECT_EQ(shown->frame().y(), screen - height - 64 - 216) << "216.6 counts as 216";
    EXPECT_EQ(shown->frame().x(), 0);
    EXPECT_EQ(shown->frame().height(), height);
    postKeyboard(ui::Keyboard::WillHideNotification, 216.6);
    EXPECT_EQ(shown->frame().y(), screen - height - 64);

    // Animated, not set: the move is still running right after the post.
    ui::Animation::setCompleteImmediately(false);
    // The frame has its final value at once, while the animation is still counted as running.
    // Waiting for the count to reach 0 lets the move end before immediate completion is switched
    // back on for what follows.
    postKeyboard(ui::Keyboard::WillShowNotification, 250);
    EXPECT_EQ(shown->frame().y(), screen - height - 64 - 250);
    EXPECT_GT(ui::Animation::runningCount(), 0);
    EXPECT_TRUE(ui::test::runUntil([] { return ui::Animation::runningCount() == 0; }, 10000));
    ui::Animation::setCompleteImmediately(true);

    shown->removeNotifycation();
    // A panel still observing would drop by 250 here, so an unchanged y proves the removal.
    postKeyboard(ui::Keyboard::WillHideNotification, 250);
    EXPECT_EQ(shown->frame().y(), screen - height - 64 - 250) << "no longer observing";

    // Deleted while still observing: the destructor has to take the registration away, or the two
    // posts below would reach freed memory.
    shown->addKeyBoardNofication();
    shown->removeFromSuperview();
    delete shown;
    postKeyboard(ui::Keyboard::WillShowNotification, 216);
    postKeyboard(ui::Keyboard::WillHideNotification, 216);
    GuessSelectorView *fresh = GuessSelectorView::viewWithDelegate(&listener);
    EXPECT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->frame().y(), 0) << "a new panel, not moved by the posts before it";
}
