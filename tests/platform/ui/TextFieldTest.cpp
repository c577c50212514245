/*
 * Drives a text field on a test screen by sending keys, taps, pastes and input-method events, then
 * compares its text, selection, callbacks and control events with what the step should leave
 * behind. Keys go to the line editor inside the field, so an edit travels from the editor through
 * the should-change callback to the field's text. Tests built on the fixture share one field and
 * its editor, made anew for each test. Layout runs on request, so checks on frames and hidden
 * views call layoutIfNeeded first. The length limit is tested on bare strings and on a field that
 * is composing.
 */
#include "ControlsTestSupport.h"

#include "foundation/NotificationCenter.h"
#include "ui/controls/Button.h"
#include "ui/controls/TextField.h"
#include "ui/controls/TextLengthLimit.h"
#include "ui/testing/TouchInput.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPainter>
#include <QTest>

using namespace ui;
using controls_test::EventLog;

namespace {

// Sends one input-method step straight to the editor. The preedit is the text still being
// composed; a commit replaces it with final text, so an empty preedit with a commit ends the
// composition.
void compose(QLineEdit *editor, const QString &preedit, const QString &commit = {})
{
    QInputMethodEvent event(preedit, {});
    // Tests for null, not for empty: the default argument is a null string, which leaves the event
    // without a commit.
    if (!commit.isNull())
        event.setCommitString(commit);
    QApplication::sendEvent(editor, &event);
}

class TextFieldTest : public ::testing::Test {
protected:
    // Members initialise in the order they are declared: the field needs the screen, and the
    // editor needs the field. Reordering them would read a member before it is set.
    controls_test::ScreenFixture screen;
    TextField *field = screen.add(new TextField(Rect(20, 100, 300, 40)));
    QLineEdit *editor = field->editor();
};

// Each row starts from "abc", makes one edit and checks both the question put to the callback and
// the result. A backspace with the caret at 3 asks about range {2, 1} with an empty replacement;
// allowed, it leaves "ab" and the caret at 2. A refused paste over "b" must leave "b" selected,
// not just the text unchanged.
TEST_F(TextFieldTest, ARefusedEditLeavesTheTextCursorAndSelectionAsTheyWere)
{
    struct Case {
        const char *desc;
        int selStart, selLength;              // before the edit (length 0: a caret)
        std::function<void(QLineEdit *)> edit;
        // Location and length in the text as it stood before the edit.
        TextRange askedRange;
        QString askedReplacement;
        bool allow;
        QString text;                         // afterwards
        TextRange selection;                  // afterwards
    };
    const Case cases[] = {
        {"typing at the end, allowed", 3, 0, [](QLineEdit *e) { QTest::keyClick(e, Qt::Key_X); }, {3, 0}, "x", true,
         "abcx", {4, 0}},
        {"typing in the middle, refused", 1, 0, [](QLineEdit *e) { QTest::keyClick(e, Qt::Key_1); }, {1, 0}, "1",
         false, "abc", {1, 0}},
        {"a backspace, allowed", 3, 0, [](QLineEdit *e) { QTest::keyClick(e, Qt::Key_Backspace); }, {2, 1}, "",
         true, "ab", {2, 0}},
        {"pasting over a selection, refused", 1, 1,
         [](QLineEdit *e) {
             // The clipboard is shared by the whole application, so it is filled right before the
             // paste that reads it.
             QApplication::clipboard()->setText("12");
             QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
         },
         {1, 1}, "12", false, "abc", {1, 1}},
    };
    for (const Case &c : cases) {
        // The last row's callback holds references to that row's locals, which are gone by now. It
        // has to be cleared before the text is reset and the next callback set.
        field->setShouldChangeCharacters(nullptr, {});
        field->setText("abc");
        field->setSelectedRange({c.selStart, c.selLength});
        // A range that no row expects, so a callback that is not asked fails the check instead of
        // passing on a default value.
        TextRange asked{-1, -1};
        QString replacement, textWhenAsked;
        field->setShouldChangeCharacters(nullptr, [&](TextRange r, const QString &s) {
            asked = r;
            replacement = s;
            textWhenAsked = field->text();
            return c.allow;
        });
        // Made after the setup, so the log holds just the events of the edit itself.
        EventLog log(*field);
        c.edit(editor);
        EXPECT_EQ(asked, c.askedRange) << c.desc;
        EXPECT_EQ(replacement, c.askedReplacement) << c.desc;
        EXPECT_EQ(textWhenAsked, "abc") << c.desc << ": asked before the change shows";
        EXPECT_EQ(field->text(), c.text) << c.desc;
        EXPECT_EQ(field->selectedRange(), c.selection) << c.desc;
        // An allowed edit reports exactly one change; a refused one reports nothing.
        EXPECT_EQ(log.events, c.allow ? QStringList({"changed"}) : QStringList()) << c.desc;
        // The field outlives the log of this row, so its targets are removed before the log goes
        // out of scope.
        field->removeTargets(nullptr);
    }
}

TEST_F(TextFieldTest, TheCallbackMaySetTheTextItselfAndRefuse)
{
    // The alert's limit: a paste past the limit fills the field up to it.
    const int maxLength = 5;
    field->setText("abc");
    field->setSelectedRange({3, 0});
    field->setShouldChangeCharacters(nullptr, [&](TextRange, const QString &replacement) {
        // The paste gives 3 + 5 = 8, over the limit of 5, and falls through to the cut. The later
        // backspace comes with an empty replacement, 5 + 0, and is let through.
        if (field->text().size() + replacement.size() <= maxLength)
            return true;
        // The field is set to "abcde" from inside the callback. Returning false then keeps the
        // paste from being applied on top of it.
        field->setText(TextLengthLimit::truncated(field->text() + replacement, maxLength));
        return false;
    });
    QApplication::clipboard()->setText("defgh");
    QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(field->text(), "abcde");
    // Getting "abcd" also shows that the caret stood at the end after the callback set the text.
    QTest::keyClick(editor, Qt::Key_Backspace);
    EXPECT_EQ(field->text(), "abcd");
}

// Limits count UTF-16 units, as QString::size does, but a cut has to fall between whole
// characters. "ab" plus the two-unit emoji has 4 units, so a limit of 3 gives "ab" and leaves one
// unit unused. A skin tone or combining mark goes with its base: "x" plus the 4-unit thumb, cut to
// 4, is just "x".
TEST(TextLengthLimitTest, CutsNeverSplitACharacter)
{
    struct Case {
        const char *desc;
        QString text;
        int max;
        QString expected;
    };
    const QString grin = QString::fromUtf8("\xF0\x9F\x98\x80");               // one pair
    const QString thumb = QString::fromUtf8("\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD"); // with a skin tone: 4 units
    const QString accent = QString::fromUtf8("e\xCC\x81");                     // e + combining acute
    const Case cases[] = {
        {"fits", "abc", 3, "abc"},
        {"plain cut", "abcdef", 4, "abcd"},
        {"emoji would be split: dropped", "ab" + grin, 3, "ab"},
        {"emoji fits exactly", "ab" + grin, 4, "ab" + grin},
        {"emoji in the middle", "a" + grin + "b", 2, "a"},
        {"emoji with modifier stays whole", "x" + thumb, 4, "x"},
        {"combining mark stays with its letter", "ab" + accent, 3, "ab"},
        {"Chinese", QString::fromUtf8("中文字"), 2, QString::fromUtf8("中文")},
        {"limit 0", "abc", 0, ""},
    };
    for (const Case &c : cases) {
        const QString cut = TextLengthLimit::truncated(c.text, c.max);
        EXPECT_EQ(cut, c.expected) << c.desc;
        EXPECT_LE(cut.size(), c.max) << c.desc;
        // A high surrogate at the end would be half of a pair. The empty check comes first because
        // the row with limit 0 has no last character to read.
        EXPECT_FALSE(!cut.isEmpty() && cut.back().isHighSurrogate()) << c.desc;
    }
    // Two units are left for the replacement: "d" takes one and the emoji needs two. The "e"
    // behind it is dropped as well, though it would fit, so the result holds an unbroken start of
    // the replacement.
    EXPECT_EQ(TextLengthLimit::replaced("abc", {3, 0}, "d" + grin + "e", 5), "abcd");
    // The replaced "b" frees its unit: 1 + 2 + 1 is exactly 4.
    EXPECT_EQ(TextLengthLimit::replaced("abc", {1, 1}, grin, 4), "a" + grin + "c");
    // Deleting is let through even when the rest, 5 units here, is still over the limit of 3.
    EXPECT_EQ(TextLengthLimit::replaced("abcdef", {0, 1}, "", 3), "bcdef");
}

// Composed text counts as part of the field's text and each step announces a change, but the
// callback is asked just once, when the composition is committed. It is then asked about {3, 0},
// the caret where composing began, and not about the marked letters.
TEST_F(TextFieldTest, MarkedTextIsPartOfTheTextButNotCutWhileComposing)
{
    field->setText("abc");
    field->setSelectedRange({3, 0});
    int asked = 0;
    field->setShouldChangeCharacters(nullptr, [&](TextRange r, const QString &s) {
        ++asked;
        EXPECT_EQ(r, TextRange(3, 0));
        EXPECT_EQ(s, QString::fromUtf8("你好"));
        return true;
    });
    int announced = 0;
    fnd::NotificationCenter::defaultCenter().addObserver(field, TextField::TextDidChangeNotification,
                                                         QVariant::fromValue<QObject *>(field), nullptr,
                                                         [&](const fnd::Notification &) { ++announced; });

    compose(editor, "ni");
    EXPECT_EQ(field->text(), "abcni");
    EXPECT_EQ(field->markedTextRange(), TextRange(3, 2));
    // "abcni" is over the limit of 4, yet it must stay whole: cutting it would break the
    // composition under the user's hands. The false result tells the caller that nothing was cut.
    EXPECT_FALSE(TextLengthLimit::enforce(*field, 4));
    EXPECT_EQ(field->text(), "abcni");
    compose(editor, "nihao");
    EXPECT_EQ(field->markedTextRange(), TextRange(3, 5));
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(announced, 2);

    compose(editor, "", QString::fromUtf8("你好"));
    EXPECT_TRUE(field->markedTextRange().isEmpty());
    EXPECT_EQ(field->text(), QString::fromUtf8("abc你好"));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(announced, 3);
    // With no marked text left the same call does cut, from 5 units to 4.
    EXPECT_TRUE(TextLengthLimit::enforce(*field, 4));
    EXPECT_EQ(field->text(), QString::fromUtf8("abc你"));
}

TEST_F(TextFieldTest, SecureEntryDrawsDotsInPlaceOfTheText)
{
    auto *other = screen.add(new TextField(Rect(20, 200, 300, 40)));
    auto *plain = screen.add(new TextField(Rect(20, 300, 300, 40)));
    field->setSecureTextEntry(true);
    other->setSecureTextEntry(true);
    field->setText("secret");
    other->setText("abcdef");
    plain->setText("secret");
    const QImage a = field->snapshot(), b = other->snapshot(), p = plain->snapshot();
    // Has the same size as the others, so that the images can be compared, and is not added to the
    // screen.
    TextField empty(Rect(0, 0, 300, 40));
    empty.setSecureTextEntry(true);
    EXPECT_EQ(a, b) << "two secure texts of one length look the same";
    EXPECT_NE(a, p) << "the plain text shows";
    // Without this check a secure field that draws nothing at all would pass the two before it.
    EXPECT_NE(a, empty.snapshot()) << "the dots are drawn";
    EXPECT_EQ(field->text(), "secret");
    // One bullet for each of the six characters: the accessible text must not give away what the
    // drawing hides.
    EXPECT_EQ(field->accessibleText(), QString(6, QChar(0x2022)));
}

// The "begin" between "down" and "up-in" shows that editing starts on the press, not on the
// release. The final "end" comes from the tap on the other field.
TEST_F(TextFieldTest, ATapMakesItTheFirstResponderAndAnotherFieldTakesOver)
{
    auto *second = screen.add(new TextField(Rect(20, 200, 300, 40)));
    EventLog log(*field);
    QStringList calls;
    field->setDidBeginEditing(nullptr, [&] { calls << "began"; });
    field->setDidEndEditing(nullptr, [&] { calls << "ended"; });

    test::tap(field);
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_TRUE(field->isEditing());
    test::tap(second);
    EXPECT_TRUE(second->isFirstResponder());
    EXPECT_FALSE(field->isEditing());
    EXPECT_EQ(calls, QStringList({"began", "ended"}));
    EXPECT_EQ(log.withoutDrags(), QStringList({"down", "begin", "up-in", "end"}));
}

TEST_F(TextFieldTest, ShouldBeginAndShouldEndCanRefuseButEndEditingForces)
{
    // Captured by reference, so changing a flag changes the next answer without setting the
    // callback again.
    bool mayBegin = false, mayEnd = false;
    field->setShouldBeginEditing(nullptr, [&] { return mayBegin; });
    field->setShouldEndEditing(nullptr, [&] { return mayEnd; });
    EXPECT_FALSE(field->becomeFirstResponder());
    mayBegin = true;
    EXPECT_TRUE(field->becomeFirstResponder());
    EXPECT_FALSE(field->resignFirstResponder());
    EXPECT_FALSE(screen.window->endEditing(false));
    EXPECT_TRUE(field->isFirstResponder());
    // The end callback would still refuse here; passing true overrides it.
    EXPECT_TRUE(screen.window->endEditing(true));
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_FALSE(field->isEditing());
}

// While the callback answers false, Return neither sends the exit event nor ends editing. Once it
// answers true, one Return does both.
TEST_F(TextFieldTest, ReturnAsksShouldReturnAndEndsOnExitWhenAnswered)
{
    bool answer = false;
    field->setShouldReturn(nullptr, [&] { return answer; });
    int exits = 0;
    field->addTarget(EditingDidEndOnExit, nullptr, [&] { ++exits; });
    ASSERT_TRUE(field->becomeFirstResponder());
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(exits, 0);
    EXPECT_TRUE(field->isFirstResponder());
    answer = true;
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(exits, 1);
    EXPECT_FALSE(field->isFirstResponder());
}

TEST_F(TextFieldTest, PlaceholderAndClearButtonFollowTheText)
{
    field->setPlaceholder("name");
    field->setClearButtonMode(TextField::ViewMode::WhileEditing);
    field->layoutIfNeeded();
    // Finds the placeholder by its accessible text among the direct subviews. A missing one counts
    // as not shown, so the checks that expect it shown also prove that it exists.
    auto placeholderShown = [&] {
        for (View *v : field->subviews()) {
            if (v->accessibleText() == "name")
                return !v->isHidden();
        }
        return false;
    };
    EXPECT_TRUE(placeholderShown());
    EXPECT_TRUE(field->clearButton()->isHidden());

    ASSERT_TRUE(field->becomeFirstResponder());
    QTest::keyClicks(editor, "Jo");
    field->layoutIfNeeded();
    EXPECT_FALSE(placeholderShown());
    EXPECT_FALSE(field->clearButton()->isHidden());

    EventLog log(*field);
    test::tap(field->clearButton());
    EXPECT_EQ(field->text(), "");
    EXPECT_EQ(log.events, QStringList({"changed"}));
    field->layoutIfNeeded();
    EXPECT_TRUE(placeholderShown());
    // The field is still in its editing mode, but with no text there is nothing to clear.
    EXPECT_TRUE(field->clearButton()->isHidden());
}

// Side views are centred vertically and keep their own size: the icon sits at (40 - 18) / 2 = 11,
// the badge at (40 - 30) / 2 = 5 with its left edge at 300 - 30 = 270. A hidden view takes no
// room, so the text is 272 wide before editing and 242 once the badge appears.
TEST_F(TextFieldTest, SideViewsShowByTheirModesAndNarrowTheText)
{
    auto *icon = new View(Rect(0, 0, 28, 18));
    field->setLeftView(icon);
    field->setLeftViewMode(TextField::ViewMode::Always);
    auto *badge = new View(Rect(0, 0, 30, 30));
    field->setRightView(badge);
    field->setRightViewMode(TextField::ViewMode::WhileEditing);
    field->layoutIfNeeded();
    EXPECT_FALSE(icon->isHidden());
    EXPECT_EQ(icon->frame(), Rect(0, 11, 28, 18));
    EXPECT_TRUE(badge->isHidden());
    EXPECT_EQ(field->textRectForBounds(field->bounds()), Rect(28, 0, 300 - 28, 40));

    ASSERT_TRUE(field->becomeFirstResponder());
    field->layoutIfNeeded();
    EXPECT_FALSE(badge->isHidden());
    EXPECT_EQ(badge->frame(), Rect(270, 5, 30, 30));
    EXPECT_EQ(field->textRectForBounds(field->bounds()), Rect(28, 0, 300 - 28 - 30, 40));
    // The editor sits in the text rectangle.
    EXPECT_EQ(editor->geometry().left(), 28);
}

// A callback set with a context object lives as long as that object. The first B is refused; after
// the context is destroyed the field acts as if no callback were set, and the second B gets in.
TEST_F(TextFieldTest, CallbacksGoWithTheirContext)
{
    auto context = std::make_unique<QObject>();
    field->setShouldChangeCharacters(context.get(), [](TextRange, const QString &) { return false; });
    field->setText("a");
    field->setSelectedRange({1, 0});
    QTest::keyClick(editor, Qt::Key_B);
    EXPECT_EQ(field->text(), "a");
    context.reset();
    QTest::keyClick(editor, Qt::Key_B);
    EXPECT_EQ(field->text(), "ab");
}

} // namespace

namespace {

// A field that edits its text in a narrower band than it shows it in.
class IndentedWhileEditingField : public TextField {
public:
    using TextField::TextField;
    // Takes 20 off each side, so the editor moves right by 20 and gets 40 narrower.
    Rect editingRectForBounds(const Rect &bounds) const override
    {
        return textRectForBounds(bounds).insetBy(20, 0);
    }
};

} // namespace

TEST(TextFieldEditingRectTest, TheEditorSitsInTheEditingRectangleOnlyWhileEditing)
{
    // Builds its own screen because the shared fixture holds a plain TextField.
    controls_test::ScreenFixture screen;
    auto *field = screen.add(new IndentedWhileEditingField(Rect(20, 100, 300, 40)));
    field->layoutIfNeeded();
    const int shownX = field->editor()->geometry().x();
    const int shownWidth = field->editor()->geometry().width();
    ASSERT_TRUE(field->becomeFirstResponder());
    field->layoutIfNeeded();
    EXPECT_EQ(field->editor()->geometry().x(), shownX + 20);
    EXPECT_EQ(field->editor()->geometry().width(), shownWidth - 40);
    ASSERT_TRUE(field->resignFirstResponder());
    field->layoutIfNeeded();
    EXPECT_EQ(field->editor()->geometry().x(), shownX) << "back in the text rectangle";
}

// Clicks as the desktop's window system gives them (spontaneous, so Qt
// moves the keyboard focus on a press), in the active host window.
TEST_F(TextFieldTest, TheClearButtonEmptiesTheFieldAndKeepsItEditing)
{
    // A widget has keyboard focus only in the active window, so the hasFocus checks depend on
    // this.
    QApplication::setActiveWindow(screen.host.get());
    // Clicks the host window at the view's centre rather than the view itself, so the press takes
    // the route a real one would.
    const auto click = [&](View *view) {
        QTest::mouseClick(screen.host.get(), Qt::LeftButton, {}, view->mapTo(screen.host.get(), view->rect().center()));
    };
    field->setClearButtonMode(TextField::ViewMode::WhileEditing);
    QStringList calls;
    field->setDidEndEditing(nullptr, [&] { calls << "ended"; });
    click(field);
    ASSERT_TRUE(field->isFirstResponder());
    ASSERT_TRUE(editor->hasFocus());
    QTest::keyClicks(editor, "Jo");
    field->layoutIfNeeded();
    ASSERT_FALSE(field->clearButton()->isHidden());
    click(field->clearButton());
    EXPECT_EQ(field->text(), "");
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_TRUE(field->isEditing());
    EXPECT_TRUE(editor->hasFocus()) << "the keys still go to the field";
    // The field must not end editing and begin again behind the scenes; the did-end callback would
    // show it.
    EXPECT_TRUE(calls.isEmpty());
    // Sent to whichever widget has the focus, not to the editor by name, so keys lost to the clear
    // button would be noticed.
    QTest::keyClicks(QApplication::focusWidget(), "Al");
    EXPECT_EQ(field->text(), "Al") << "typing goes on at once";
}

// The darkest ink of a snapshot laid on white: the colour of dark text.
static QColor textFieldDarkestInk(const QImage &snapshot)
{
    QImage image(snapshot.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    // The painter is a temporary that ends with this statement, before the pixels are read.
    QPainter(&image).drawImage(0, 0, snapshot);
    QColor darkest = Qt::white;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // An image with no ink leaves the result white.
            if (c.lightness() < darkest.lightness())
                darkest = c;
        }
    return darkest;
}

// Large bold letters leave strokes with fully covered pixels, whose colour is not thinned by
// smoothed edges. The tolerance of 12 puts typed ink at 28 to 52 and placeholder ink at 158 to
// 182, so one cannot pass for the other.
TEST_F(TextFieldTest, TypedTextIsDrawnInTheTextColourAndThePlaceholderInItsOwn)
{
    const QColor text(40, 40, 40), placeholder(170, 170, 170);
    field->setFont(QFont(field->font().family(), 30, QFont::Bold));
    field->setTextColor(text);
    field->setPlaceholderColor(placeholder);
    field->setPlaceholder("WWWW");
    field->layoutIfNeeded();
    const QColor placeholderInk = textFieldDarkestInk(field->snapshot(2));
    ASSERT_TRUE(field->becomeFirstResponder());
    QTest::keyClicks(editor, "WWWW");
    field->layoutIfNeeded();
    const QColor typedInk = textFieldDarkestInk(field->snapshot(2));
    EXPECT_NEAR(placeholderInk.lightness(), placeholder.lightness(), 12);
    EXPECT_NEAR(typedInk.lightness(), text.lightness(), 12);
    EXPECT_LT(typedInk.lightness(), placeholderInk.lightness()) << "typed text is darker than the placeholder";
    // The colour must hold both while the field is being edited and after it.
    field->resignFirstResponder();
    EXPECT_NEAR(textFieldDarkestInk(field->snapshot(2)).lightness(), text.lightness(), 12) << "and stays so after editing";
}
