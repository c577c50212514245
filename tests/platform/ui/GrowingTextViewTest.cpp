#include "ControlsTestSupport.h"

#include "ui/controls/GrowingTextView.h"
#include "ui/controls/GrowingTextViewDelegate.h"
#include "ui/controls/TextView.h"
#include "ui/text/Label.h"

#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QStringList>
#include <QTest>

#include <functional>
#include <vector>

namespace {

// Every delegate call by name, with the frame's height at the time of a
// height announcement, so a test can tell "before" from "after".
class GrowingTextViewRecorder : public ui::GrowingTextViewDelegate {
public:
    QStringList calls;
    std::vector<double> willHeights;
    std::vector<double> heightsAtWill;
    bool allowChange = true;
    bool takeReturn = false;
    bool allowBegin = true;

    bool growingTextViewShouldBeginEditing(ui::GrowingTextView &) override
    {
        calls << "shouldBegin";
        return allowBegin;
    }
    bool growingTextViewShouldEndEditing(ui::GrowingTextView &) override
    {
        calls << "shouldEnd";
        return true;
    }
    void growingTextViewDidBeginEditing(ui::GrowingTextView &) override { calls << "didBegin"; }
    void growingTextViewDidEndEditing(ui::GrowingTextView &) override { calls << "didEnd"; }
    bool growingTextViewShouldChangeTextInRange(ui::GrowingTextView &, ui::TextRange, const QString &) override
    {
        calls << "shouldChange";
        return allowChange;
    }
    void growingTextViewDidChange(ui::GrowingTextView &) override { calls << "didChange"; }
    bool growingTextViewShouldReturn(ui::GrowingTextView &) override
    {
        calls << "shouldReturn";
        return takeReturn;
    }
    void growingTextViewWillChangeHeight(ui::GrowingTextView &view, double height) override
    {
        calls << "willChangeHeight";
        willHeights.push_back(height);
        heightsAtWill.push_back(view.frame().height());
    }
    void growingTextViewDidChangeHeight(ui::GrowingTextView &, double) override { calls << "didChangeHeight"; }
};

class GrowingTextViewTest : public ::testing::Test {
protected:
    // The text view's own 12-point font: one line with the default insets
    // stays below the minimum.
    GrowingTextViewTest()
    {
        view->setDelegate(&recorder);
        recorder.calls.clear();
    }
    QPlainTextEdit *editor() const { return view->internalTextView()->editor(); }

    controls_test::ScreenFixture screen;
    ui::GrowingTextView *view = screen.add(new ui::GrowingTextView(ui::Rect(20, 300, 250, 36)));
    GrowingTextViewRecorder recorder;
};

TEST_F(GrowingTextViewTest, GrowsLineByLineFromTheMinimumToTheMaximumKeepingItsTop)
{
    ASSERT_EQ(view->minHeight(), 36);
    ASSERT_EQ(view->maxHeight(), 93);
    view->setText("one");
    EXPECT_EQ(view->frame().height(), 36);

    double previous = 36;
    QString text = "one";
    for (int lines = 2; lines <= 7; ++lines) {
        text += "\nline";
        view->setText(text);
        const double height = view->frame().height();
        EXPECT_EQ(view->frame().y(), 300) << lines << " lines";
        EXPECT_LE(height, 93) << lines << " lines";
        if (previous < 93)
            EXPECT_GT(height, previous) << lines << " lines";
        previous = height;
    }
    EXPECT_EQ(view->frame().height(), 93);
    // The inner view follows the outer one and scrolls past the maximum.
    EXPECT_EQ(view->internalTextView()->frame().height(), 93);
    EXPECT_GT(view->internalTextView()->contentSize().height, 93);

    view->setText("");
    EXPECT_EQ(view->frame().height(), 36);
}

TEST_F(GrowingTextViewTest, AnnouncesTheNewHeightBeforeTakingIt)
{
    view->setText("a");
    view->setSelectedRange({1, 0});
    recorder.calls.clear();
    QTest::keyClick(editor(), Qt::Key_Return);
    ASSERT_EQ(recorder.willHeights.size(), 1u);
    EXPECT_GT(recorder.willHeights[0], 36);
    EXPECT_EQ(recorder.heightsAtWill[0], 36);
    EXPECT_EQ(view->frame().height(), recorder.willHeights[0]);
    EXPECT_EQ(recorder.calls,
              QStringList({"shouldReturn", "shouldChange", "willChangeHeight", "didChangeHeight", "didChange"}));

    // Typing on the same line changes nothing of the height.
    recorder.calls.clear();
    QTest::keyClicks(editor(), "b");
    EXPECT_EQ(recorder.calls, QStringList({"shouldChange", "didChange"}));
}

TEST_F(GrowingTextViewTest, ThePlaceholderShowsOnlyWhileTheTextIsEmpty)
{
    ui::Label *placeholder = view->placeholderLabel();
    EXPECT_TRUE(placeholder->isHidden()) << "no placeholder set";
    view->setPlaceholder("说点什么吧...");
    EXPECT_FALSE(placeholder->isHidden());
    EXPECT_EQ(placeholder->text(), "说点什么吧...");

    QTest::keyClicks(editor(), "x");
    EXPECT_TRUE(placeholder->isHidden()) << "typed";
    QTest::keyClick(editor(), Qt::Key_Backspace);
    EXPECT_EQ(view->text(), "");
    EXPECT_FALSE(placeholder->isHidden()) << "deleted again";
    view->setText("set");
    EXPECT_TRUE(placeholder->isHidden()) << "set from code";
    view->setText("");
    EXPECT_FALSE(placeholder->isHidden()) << "emptied from code";
    view->setPlaceholder("");
    EXPECT_TRUE(placeholder->isHidden()) << "placeholder removed";
}

TEST_F(GrowingTextViewTest, ARefusedEditLeavesTextAndHeightAlone)
{
    view->setText("keep");
    view->setSelectedRange({4, 0});
    recorder.allowChange = false;
    recorder.calls.clear();
    QTest::keyClicks(editor(), "x");
    QTest::keyClick(editor(), Qt::Key_Return);
    EXPECT_EQ(view->text(), "keep");
    EXPECT_EQ(view->frame().height(), 36);
    EXPECT_EQ(recorder.calls, QStringList({"shouldChange", "shouldReturn", "shouldChange"}));
}

TEST_F(GrowingTextViewTest, AReturnTakenAsACommandTypesNothingAndIsNotAskedAsAnEdit)
{
    view->setText("send me");
    view->setSelectedRange({7, 0});
    recorder.takeReturn = true;
    // Even a delegate that refuses every edit hears the return.
    recorder.allowChange = false;
    recorder.calls.clear();
    QTest::keyClick(editor(), Qt::Key_Return);
    EXPECT_EQ(recorder.calls, QStringList({"shouldReturn"}));
    EXPECT_EQ(view->text(), "send me");
}

TEST_F(GrowingTextViewTest, EditingBeginsAndEndsThroughTheDelegate)
{
    recorder.allowBegin = false;
    EXPECT_FALSE(view->becomeFirstResponder());
    EXPECT_FALSE(view->isFirstResponder());
    EXPECT_EQ(recorder.calls, QStringList({"shouldBegin"}));

    recorder.allowBegin = true;
    recorder.calls.clear();
    EXPECT_TRUE(view->becomeFirstResponder());
    EXPECT_TRUE(view->isFirstResponder());
    EXPECT_TRUE(view->internalTextView()->isFirstResponder());
    EXPECT_TRUE(view->resignFirstResponder());
    EXPECT_FALSE(view->isFirstResponder());
    EXPECT_EQ(recorder.calls, QStringList({"shouldBegin", "didBegin", "shouldEnd", "didEnd"}));
}

TEST_F(GrowingTextViewTest, ALargerTopInsetMovesTextAndPlaceholderDown)
{
    view->setPlaceholder("p");
    view->layoutIfNeeded();
    const double placeholderTop = view->placeholderLabel()->frame().y();
    const double height = view->measuredHeight();
    view->setMinHeight(0);
    const double bare = view->measuredHeight();

    view->setTextContainerInset({10, 0, 8, 0});
    view->layoutIfNeeded();
    EXPECT_EQ(view->internalTextView()->textContainerInset().top, 10);
    EXPECT_EQ(view->placeholderLabel()->frame().y(), placeholderTop + 2);
    EXPECT_EQ(view->measuredHeight(), bare + 2);
    EXPECT_EQ(height, 36);
}

TEST_F(GrowingTextViewTest, ADelegateThatGoesIsForgotten)
{
    struct Owner : QObject, GrowingTextViewRecorder {};
    auto *owner = new Owner;
    view->setDelegate(owner);
    EXPECT_EQ(view->delegate(), owner);
    delete owner;
    EXPECT_EQ(view->delegate(), nullptr);
    QTest::keyClicks(editor(), "still types");
    EXPECT_EQ(view->text(), "still types");
}

} // namespace
