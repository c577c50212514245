/*
 * Types, pastes and composes into a length-limited text field and text view through their inner Qt
 * editors, and checks that an edit which passes the limit is undone as a whole, never cut to fit.
 * A table of function objects gives both inputs one interface, so each case runs on either. The
 * limit is applied when the text is edited, not when it is lowered or when code sets the text. The
 * later tests take the field alone, for its insets, left image and Return key.
 */
#include "ThemedWindowFixture.h"

#include "widgets/KXTextField.h"
#include "widgets/KXTextView.h"

#include "ui/controls/ImageView.h"
#include "ui/keyboard/Keyboard.h"
#include "ui/testing/EventLoop.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

namespace {

using KXTextFieldTest = ThemedWindowFixture;

// Either limited input, driven as a user types into it.
struct LimitedInput {
    const char *kind;
    std::function<ui::View *()> make;
    std::function<QWidget *(ui::View *)> editor;
    std::function<QString(ui::View *)> text;
    std::function<void(ui::View *, const QString &)> setText;
    std::function<void(ui::View *, int)> setMaxLength;
};

// Each entry casts the view to its own class without a check, so its functions may be given only
// views that its own make() returned.
const LimitedInput kLimitedInputs[] = {
    {"field", [] { return new KXTextField(ui::Rect(10, 80, 300, 30)); },
     [](ui::View *v) -> QWidget * { return static_cast<KXTextField *>(v)->editor(); },
     [](ui::View *v) { return static_cast<KXTextField *>(v)->text(); },
     [](ui::View *v, const QString &t) { static_cast<KXTextField *>(v)->setText(t); },
     [](ui::View *v, int n) { static_cast<KXTextField *>(v)->setMaxLength(n); }},
    {"view", [] { return new KXTextView(ui::Rect(10, 80, 300, 80)); },
     [](ui::View *v) -> QWidget * { return static_cast<KXTextView *>(v)->editor(); },
     [](ui::View *v) { return static_cast<KXTextView *>(v)->text(); },
     [](ui::View *v, const QString &t) { static_cast<KXTextView *>(v)->setText(t); },
     [](ui::View *v, int n) { static_cast<KXTextView *>(v)->setMaxLength(n); }},
};

// The whole text arrives as a single edit, so it is accepted or refused as one. The application's
// clipboard is overwritten.
void pasteIntoLimited(QWidget *editor, const QString &text)
{
    QApplication::clipboard()->setText(text);
    QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
}

// Stands in for an input method. Each event replaces the composing text of the one before, and
// text is committed only if a commit string was given.
void composeIntoLimited(QWidget *editor, const QString &preedit, const QString &commit = {})
{
    QInputMethodEvent event(preedit, {});
    // The default argument is a null QString, which differs from an empty one, so leaving it out
    // keeps the text in composition.
    if (!commit.isNull())
        event.setCommitString(commit);
    QApplication::sendEvent(editor, &event);
}

// End alone reaches the end of the line, and Ctrl+End the end of the whole text, so the caret ends
// up last in either editor.
void moveLimitedCaretToEnd(QWidget *editor)
{
    QTest::keyClick(editor, Qt::Key_End);
    QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
}

} // namespace

TEST_F(KXTextFieldTest, TheLengthRuleUndoesWholeChangesThatPassTheLimit)
{
    const QString emoji = QString::fromUtf8("😀");
    // Lengths are counted in UTF-16 units, and this character needs two of them.
    ASSERT_EQ(emoji.size(), 2);
    const struct {
        const char *desc;
        std::function<void(QWidget *, const LimitedInput &, ui::View *)> steps;
        QString text;
    } cases[] = {
        {"an eleventh character is refused",
         [](QWidget *e, const LimitedInput &, ui::View *) { QTest::keyClicks(e, "abcdefghijk"); }, "abcdefghij"},
        {"after a deletion typing is accepted again",
         [](QWidget *e, const LimitedInput &, ui::View *) {
             // The k is undone, the deletion then takes the j and leaves 9 characters, so the z is
             // accepted as the tenth.
             QTest::keyClicks(e, "abcdefghijk");
             QTest::keyClick(e, Qt::Key_Backspace);
             QTest::keyClicks(e, "z");
         },
         "abcdefghiz"},
        {"a long paste into five free places leaves the text",
         [](QWidget *e, const LimitedInput &, ui::View *) {
             // 5 + 50 passes 10, so the paste is undone entirely and the five free places stay
             // empty.
             QTest::keyClicks(e, "hello");
             pasteIntoLimited(e, QString(50, QChar('x')));
         },
         "hello"},
        {"an emoji takes two places",
         [emoji](QWidget *e, const LimitedInput &, ui::View *) {
             // The first emoji brings 8 characters to exactly 10. The second would make 12 and is
             // undone as a whole, so no half of the pair remains.
             QTest::keyClicks(e, "abcdefgh");
             pasteIntoLimited(e, emoji);
             pasteIntoLimited(e, emoji);
         },
         "abcdefgh" + emoji},
        {"composing text counts before it is committed",
         [](QWidget *e, const LimitedInput &, ui::View *) {
             // With "ni" the text has 10 characters. "nih" takes its place and makes 11, so the
             // text goes back to the one with "ni".
             QTest::keyClicks(e, "abcdefgh");
             composeIntoLimited(e, "ni");
             composeIntoLimited(e, "nih");
         },
         "abcdefghni"},
        {"a lowered limit undoes longer edits, deletions too, until the text fits",
         [](QWidget *e, const LimitedInput &input, ui::View *v) {
             // Deleting one character leaves 9, still over 5, so the deletion is undone as well.
             // The k would make 11 and is undone the same way.
             QTest::keyClicks(e, "abcdefghij");
             input.setMaxLength(v, 5);
             QTest::keyClick(e, Qt::Key_Backspace);
             QTest::keyClicks(e, "k");
         },
         "abcdefghij"},
        {"text set in code was never typed: the first over-long edit empties the field",
         [](QWidget *e, const LimitedInput &input, ui::View *v) {
             // An undo returns to the last text accepted from an edit. Text set by code is not
             // remembered as such, so when the x makes 11 characters the field falls back to the
             // empty text.
             input.setText(v, "0123456789");
             moveLimitedCaretToEnd(e);
             QTest::keyClicks(e, "x");
         },
         ""},
    };
    for (const LimitedInput &input : kLimitedInputs) {
        for (const auto &c : cases) {
            // A new view for each case, because the remembered text of the case before would
            // change what an undo returns to.
            ui::View *view = input.make();
            window->addSubview(view);
            input.setMaxLength(view, 10);
            QWidget *editor = input.editor(view);
            // The key events go straight to this widget, and the focus lets it take them as a
            // user's typing.
            editor->setFocus();
            c.steps(editor, input, view);
            EXPECT_EQ(input.text(view), c.text) << input.kind << ": " << c.desc;
            view->removeFromSuperview();
        }
    }
}

TEST_F(KXTextFieldTest, ALoweredLimitAcceptsTheEditThatBringsTheTextWithin)
{
    auto *field = new KXTextField(ui::Rect(10, 80, 300, 30));
    window->addSubview(field);
    field->setMaxLength(10);
    field->editor()->setFocus();
    QTest::keyClicks(field->editor(), "abcdefghij");
    field->setMaxLength(3);
    EXPECT_EQ(field->text(), "abcdefghij") << "nothing changes at once";
    // Selecting everything first makes the deletion one edit from 10 characters to 0, which is
    // within 3. Deleting singly would leave 9 and be undone.
    QTest::keyClick(field->editor(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field->editor(), Qt::Key_Backspace);
    EXPECT_EQ(field->text(), "");
    QTest::keyClicks(field->editor(), "abcd");
    EXPECT_EQ(field->text(), "abc");
    // This is the text that the next refused edit would return to, so it follows each accepted one
    // and skipped the "abcd".
    EXPECT_EQ(field->oldText(), std::optional<QString>("abc"));
}

TEST_F(KXTextFieldTest, TheInsetsMoveTheTextAndEditingRectanglesAndTheOffsetTheLeftView)
{
    auto *field = new KXTextField(ui::Rect(0, 0, 200, 30));
    window->addSubview(field);
    const ui::Rect bounds = field->bounds();
    // The qualified call reaches the base class's rectangle, without the insets, as the value to
    // compare with.
    const ui::Rect plainText = field->ui::TextField::textRectForBounds(bounds);
    // The order is top, left, bottom, right: x moves by 4 and y by 2, the width loses 4 + 6 = 10
    // and the height 2 + 3 = 5.
    field->setTextEdge({2, 4, 3, 6});
    EXPECT_EQ(field->textRectForBounds(bounds),
              ui::Rect(plainText.x() + 4, plainText.y() + 2, plainText.width() - 10, plainText.height() - 5));
    EXPECT_EQ(field->editingRectForBounds(bounds), field->textRectForBounds(bounds));

    field->setLeftImage(ui::Image::filled(Qt::red, {20, 20}));
    // Read after the image is set, so that the base rectangle is the one for the left view that
    // the offset then moves.
    const ui::Rect plainLeft = field->ui::TextField::leftViewRectForBounds(bounds);
    field->setLeftOffset({5, -1});
    EXPECT_EQ(field->leftViewRectForBounds(bounds), ui::Rect(plainLeft.x() + 5, plainLeft.y() - 1, plainLeft.width(),
                                                             plainLeft.height()));
    field->layoutIfNeeded();
    EXPECT_EQ(field->leftView()->frame(), field->leftViewRectForBounds(bounds));

    // While editing, the editor sits in the editing rectangle.
    field->becomeFirstResponder();
    field->layoutIfNeeded();
    // A widget's geometry is in whole pixels, so the rectangle's x has to be rounded before the
    // two are compared.
    EXPECT_EQ(field->editor()->geometry().x(), qRound(field->editingRectForBounds(bounds).x()));
}

TEST_F(KXTextFieldTest, ALeftImageIsShownHiddenAndShownAgainInTheSameImageView)
{
    KXTextField field(ui::Rect(0, 0, 200, 30));
    field.setLeftImage(ui::Image::filled(Qt::red, {20, 20}));
    auto *imageView = qobject_cast<ui::ImageView *>(field.leftView());
    ASSERT_NE(imageView, nullptr);
    EXPECT_EQ(field.leftViewMode(), ui::TextField::ViewMode::Always);
    // An empty image hides the view by its mode and does not remove it, so a pointer to the left
    // view stays valid.
    field.setLeftImage(ui::Image());
    EXPECT_EQ(field.leftViewMode(), ui::TextField::ViewMode::Never);
    EXPECT_EQ(field.leftView(), imageView) << "the view stays";
    const ui::Image blue = ui::Image::filled(Qt::blue, {20, 20});
    field.setLeftImage(blue);
    EXPECT_EQ(field.leftView(), imageView) << "reused";
    EXPECT_EQ(imageView->image(), blue);
    EXPECT_EQ(field.leftViewMode(), ui::TextField::ViewMode::Always);
}

TEST_F(KXTextFieldTest, ReturnClosesTheKeyboardUntilAnOwnerTakesTheReturnKey)
{
    // The keyboard is shared by the whole application, so it is uninstalled at the end to leave
    // later tests without it.
    ui::Keyboard::install();
    auto *field = new KXTextField(ui::Rect(10, 80, 300, 30));
    window->addSubview(field);
    ASSERT_TRUE(field->becomeFirstResponder());
    // The keyboard's visibility is waited for, because it may change only once the event loop has
    // run.
    ASSERT_TRUE(ui::test::runUntil([] { return ui::Keyboard::shared().isVisible(); }));
    QTest::keyClick(field->editor(), Qt::Key_Return);
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_TRUE(ui::test::runUntil([] { return !ui::Keyboard::shared().isVisible(); }));

    int returns = 0;
    // With a handler set, Return no longer closes the keyboard by itself. This one returns false,
    // and the field keeps the focus.
    field->setShouldReturn(window, [&] {
        ++returns;
        return false;
    });
    ASSERT_TRUE(field->becomeFirstResponder());
    QTest::keyClick(field->editor(), Qt::Key_Return);
    EXPECT_EQ(returns, 1);
    EXPECT_TRUE(field->isFirstResponder()) << "the owner decides now";
    ui::Keyboard::uninstall();
}
