/*
 * Drives the chat input bar without a chat screen: layout, the voice, emoji and more toggles,
 * growing text, sending and the length limit. Input arrives as key events, control events or
 * direct calls, and the results are read from the bar's frames and from a Recorder that acts as
 * delegate of both the bar and its more panel. The bar's bottom edge is fixed, so a change of
 * height moves only the top. Animations are completed at once, which lets a test read a frame
 * right after the action that changed it.
 */
#include "comment/ChatInputBoards.h"
#include "comment/FaceBoard.h"
#include "im/CustomRecordBtn.h"
#include "im/MyChatToolBarView.h"
#include "im/MyChatToolBarViewDelegate.h"
#include "im/MyEmojView.h"
#include "im/MyMoreView.h"
#include "im/MyMoreViewDelegate.h"

#include "ui/Animation.h"
#include "ui/controls/Button.h"
#include "ui/controls/GrowingTextView.h"
#include "ui/controls/TextView.h"
#include "ui/overlays/Toast.h"
#include "ui/testing/TouchInput.h"

#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

constexpr double kWidth = 375;
constexpr double kBottom = 600;

// One object serves both delegates and keeps what it is told in order, so tests can look at the
// last report or count them.
struct Recorder : MyChatToolBarViewDelegate, MyMoreViewDelegate {
    QStringList sent;
    QList<double> heights;
    QStringList panelTaps;
    void sendText(const QString &text) override { sent << text; }
    void didChangeToolBarHight(double height) override { heights << height; }
    // The respondsTo methods say which optional calls the delegate takes; this one answers yes for
    // the four it records.
    bool respondsToSendText() const override { return true; }
    bool respondsToDidChangeToolBarHight() const override { return true; }
    void moreViewPhotoAction() override { panelTaps << "photo"; }
    void moreViewCameraAction() override { panelTaps << "camera"; }
    bool respondsToPhotoAction() const override { return true; }
    bool respondsToCameraAction() const override { return true; }
};

} // namespace

// The input bar on its own, 46 points high on a bottom edge at y = 600.
class MyChatToolBarViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ChatInputBoards::install();
        // This setting and the toast's are global, so TearDown puts them back for tests that
        // follow in the same process.
        ui::Animation::setCompleteImmediately(true);
        ui::Toast::setMinimumDisplayTime(0);
        bar = std::make_unique<MyChatToolBarView>(ui::Rect(0, kBottom - 46, kWidth, 46), 1);
        bar->setMaxLength(500);
        bar->setDelegate(&recorder);
        bar->moreView()->setDelegate(&recorder);
    }
    void TearDown() override
    {
        // The bar goes first, while the recorder it points to is still alive.
        bar.reset();
        ui::Toast::dismiss();
        ui::Toast::resetDefaults();
        ui::Animation::setCompleteImmediately(false);
    }
    QPlainTextEdit *editor() const { return bar->inputTextView()->internalTextView()->editor(); }
    bool toastSays(const QString &text) const { return ui::Toast::isVisible() && ui::Toast::status() == text; }
    // Joins the tags of all selected toggles. One selected toggle gives "2002", none gives an
    // empty string, and two at once would give something like "20012002", so comparing with a
    // single tag also proves that the others are off.
    QString selectedToggles() const
    {
        QString on;
        for (ui::Button *toggle : {bar->audioBtn(), bar->emojBtn(), bar->moreBtn()})
            on += toggle->isSelected() ? QString::number(toggle->tag()) : QString();
        return on;
    }

    // Declared before the bar, so it is also destroyed after it.
    Recorder recorder;
    std::unique_ptr<MyChatToolBarView> bar;
};

TEST_F(MyChatToolBarViewTest, TheStripAndTheMorePanelAreLaidOutAsDrawn)
{
    EXPECT_EQ(bar->audioBtn()->frame(), ui::Rect(8, 5, 36, 36));
    EXPECT_EQ(bar->emojBtn()->frame(), ui::Rect(kWidth - 88, 5, 36, 36));
    EXPECT_EQ(bar->moreBtn()->frame(), ui::Rect(kWidth - 44, 5, 36, 36));
    // The field runs from 52 to 279 on a width of 375, which leaves 8 points to the voice button
    // on its left and 8 to the emoji button at 287.
    EXPECT_EQ(bar->inputTextView()->frame(), ui::Rect(52, 5, kWidth - 148, 36));
    EXPECT_EQ(bar->recordBtn()->currentTitle(), "按住说话");
    MyMoreView *more = bar->moreView();
    EXPECT_EQ(more->frame().height(), 216);
    EXPECT_EQ(more->photoBtn()->frame(), ui::Rect(12, 30, 75, 75));
    EXPECT_EQ(more->cameraBtn()->frame(), ui::Rect(119, 30, 75, 75));
    EXPECT_EQ(more->photoLable()->text(), "照片");
    EXPECT_EQ(more->cameraLable()->text(), "相机");
    // 10 points under the button, which ends at 30 + 75 = 105.
    EXPECT_DOUBLE_EQ(more->photoLable()->frame().y(), 115);
    EXPECT_DOUBLE_EQ(more->photoLable()->center().x, more->photoBtn()->center().x);
    EXPECT_EQ(bar->emojView()->frame().height(), 217);
    more->photoBtn()->sendActionsForControlEvents(ui::TouchUpInside);
    more->cameraBtn()->sendActionsForControlEvents(ui::TouchUpInside);
    EXPECT_EQ(recorder.panelTaps, (QStringList{"photo", "camera"}));
}

TEST_F(MyChatToolBarViewTest, TogglesAreExclusiveAndThePanelsKeepTheBottomEdge)
{
    // The toggle is kept as a pointer to the bar's accessor, since the table is built from types
    // and not from one bar's buttons.
    struct Step {
        ui::Button *(MyChatToolBarView::*toggle)();
        const char *selected;
        double height;
        bool fieldShown;
    };
    // The order covers going from panel to panel, from a panel to voice and from voice back to a
    // panel. The emoji board is one point higher than the more panel, so the height also tells
    // which of them is shown.
    const Step steps[] = {
        {&MyChatToolBarView::emojBtn, "2002", 46 + 217, true},
        {&MyChatToolBarView::moreBtn, "2003", 46 + 216, true},
        {&MyChatToolBarView::emojBtn, "2002", 46 + 217, true},
        {&MyChatToolBarView::audioBtn, "2001", 46, false},
        {&MyChatToolBarView::moreBtn, "2003", 46 + 216, true},
    };
    for (const Step &step : steps) {
        bar->btnAction((bar.get()->*step.toggle)());
        SCOPED_TRACE(step.selected);
        EXPECT_EQ(selectedToggles(), step.selected);
        EXPECT_DOUBLE_EQ(bar->frame().height(), step.height);
        EXPECT_DOUBLE_EQ(bar->frame().maxY(), kBottom) << "only the top moves";
        EXPECT_EQ(!bar->inputTextView()->isHidden(), step.fieldShown);
        EXPECT_EQ(bar->recordBtn()->isHidden(), step.fieldShown);
    }
    EXPECT_DOUBLE_EQ(recorder.heights.last(), 46 + 216);
    EXPECT_TRUE(bar->endEditing(true));
    EXPECT_EQ(selectedToggles(), "");
    EXPECT_DOUBLE_EQ(bar->frame().height(), 46);
    EXPECT_EQ(bar->buttomView(), nullptr);
    const qsizetype reports = recorder.heights.size();
    // Asking again for no panel changes no height, so the delegate must not hear of it.
    bar->updateButtomView(nullptr);
    EXPECT_EQ(recorder.heights.size(), reports) << "at rest already: no report";
}

TEST_F(MyChatToolBarViewTest, FourLinesMakeA103PointStripThatVoiceModeFoldsTo46)
{
    // Five lines are set, but the field stops growing at four: 93 points, plus 5 above and 5
    // below, make a strip of 103.
    bar->inputTextView()->setText("one\ntwo\nthree\nfour\nfive");
    EXPECT_DOUBLE_EQ(bar->inputTextView()->frame().height(), 93);
    EXPECT_DOUBLE_EQ(bar->frame().height(), 103);
    EXPECT_DOUBLE_EQ(bar->frame().maxY(), kBottom);
    EXPECT_DOUBLE_EQ(recorder.heights.last(), 103);
    // Voice mode hides the field and needs only the basic 46 points. The text stays, so the strip
    // is back at 103 when the next toggle shows the field again, and the panel starts right below
    // it.
    bar->btnAction(bar->audioBtn());
    EXPECT_DOUBLE_EQ(bar->frame().height(), 46);
    EXPECT_DOUBLE_EQ(bar->frame().maxY(), kBottom);
    bar->btnAction(bar->moreBtn());
    EXPECT_DOUBLE_EQ(bar->frame().height(), 103 + 216);
    EXPECT_DOUBLE_EQ(bar->moreView()->frame().y(), 5 + 93 + 5);
    EXPECT_DOUBLE_EQ(bar->frame().maxY(), kBottom);
}

TEST_F(MyChatToolBarViewTest, ReturnSendsTheTextWithoutTheLineBreakAndEmptiesTheField)
{
    QTest::keyClick(editor(), Qt::Key_Return);
    EXPECT_TRUE(recorder.sent.isEmpty()) << "an empty field sends nothing";
    // The keys go to the inner plain text editor, as typing would, so Return passes through the
    // bar's own handling.
    QTest::keyClicks(editor(), "hello");
    QTest::keyClick(editor(), Qt::Key_Return);
    EXPECT_EQ(recorder.sent, QStringList{"hello"});
    EXPECT_EQ(bar->inputTextView()->text(), "");
}

TEST_F(MyChatToolBarViewTest, TextPastTheLimitIsRefusedOrCutToWholeCharacters)
{
    // One character short of the limit. Pasting two would make 501, and the whole paste is
    // refused: the "b" that would still fit isn't kept.
    bar->inputTextView()->setText(QString(499, 'a'));
    editor()->moveCursor(QTextCursor::End);
    editor()->insertPlainText("bc");
    EXPECT_EQ(bar->inputTextView()->text(), QString(499, 'a')) << "the paste is refused";
    EXPECT_TRUE(toastSays("不能输入超过500字"));
    ui::Toast::dismiss();

    // Units are UTF-16 code units, as QString counts them, and the cut may fall below the limit to
    // keep a character whole.
    struct Case {
        const char *desc;
        QString text;
        qsizetype units;
        QString expected;
    };
    // One emoji outside the basic plane takes two units, a surrogate pair. With "abc" before it
    // and a limit of 4, only half of it would fit, so it is dropped.
    const QString face = QString::fromUtf8("😀");
    // Three emoji tied by two joiners, 8 units in all. After "a", a limit of 4 would end right
    // behind the first joiner, so the whole family goes and only "a" is left.
    const QString family = QString::fromUtf8("👨\u200d👩\u200d👧");
    const Case cases[] = {
        {"fits", "abc", 5, "abc"},
        {"plain cut", "abcdef", 4, "abcd"},
        {"never half a pair", "abc" + face, 4, "abc"},
        {"a whole pair fits", "abc" + face + "d", 5, "abc" + face},
        {"never part of a joined emoji", "a" + family, 4, "a"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MyChatToolBarView::cutToWholeCharacters(c.text, c.units), c.expected) << c.desc;

    // A face from the board that pushes the text over the limit is cut back.
    bar->btnAction(bar->emojBtn());
    // 498 letters and the 4 units of the face code make 502, so the last two are cut. Whole
    // characters are kept, not whole face codes, which leaves "[微" at the end.
    bar->inputTextView()->internalTextView()->setText(QString(498, 'a') + "[微笑]");
    bar->emojTextViewDidChanged(bar->inputTextView()->internalTextView());
    EXPECT_EQ(bar->inputTextView()->text(), QString(498, 'a') + "[微");
    EXPECT_TRUE(toastSays("不能输入超过500字"));
}

TEST_F(MyChatToolBarViewTest, TheEmojiBoardTakesNineFacesAndItsSendButtonFollowsTheText)
{
    bar->btnAction(bar->emojBtn());
    MyEmojView *board = bar->emojView();
    auto *faces = dynamic_cast<FaceBoard *>(board->faceboard());
    ASSERT_NE(faces, nullptr);
    EXPECT_FALSE(faces->limitFaceNum());
    EXPECT_FALSE(board->sendBtn()->isEnabled()) << "empty field";
    ASSERT_FALSE(faces->faceMap().isEmpty());
    // Any face will do, so the first key of the map is used instead of a fixed code.
    const QString code = faces->faceMap().constBegin().key();
    bar->inputTextView()->internalTextView()->setText(code.repeated(9));
    // The text was set straight into the inner view, so the board is told of the change by hand;
    // this is where it updates its send button.
    board->textViewDidChange(bar->inputTextView()->internalTextView());
    EXPECT_TRUE(board->sendBtn()->isEnabled());
    EXPECT_EQ(bar->inputTextView()->text(), code.repeated(9)) << "no 8-face limit in the chat";
    board->sendBtn()->sendActionsForControlEvents(ui::TouchUpInside);
    EXPECT_EQ(recorder.sent, QStringList{code.repeated(9)});
    EXPECT_EQ(bar->inputTextView()->text(), "");
    EXPECT_FALSE(board->sendBtn()->isEnabled());
    // The board's insertion point has to go back to the start together with the emptied text.
    EXPECT_EQ(faces->selectRange().location, 0);
}

TEST_F(MyChatToolBarViewTest, TheFeedbackBarHasOnlyTheMoreToggleAndTheField)
{
    std::unique_ptr<MyChatToolBarView> feedback(MyChatToolBarView::initFeedbackToolBarWithFrame(ui::Rect(0, 554, kWidth, 46)));
    EXPECT_TRUE(feedback->isFeedback());
    EXPECT_EQ(feedback->moreBtn()->frame(), ui::Rect(8, 5, 36, 36));
    // With the more button on the left and nothing on the right, the field reaches 52 + 315 = 367,
    // 8 points from the edge.
    EXPECT_EQ(feedback->inputTextView()->frame(), ui::Rect(52, 5, kWidth - 60, 36));
    // The accessors still return these three controls, but they aren't in any view, so nothing of
    // them is drawn.
    for (ui::View *absent : {static_cast<ui::View *>(feedback->audioBtn()), static_cast<ui::View *>(feedback->emojBtn()),
                             static_cast<ui::View *>(feedback->recordBtn())})
        EXPECT_EQ(absent->superview(), nullptr);
    feedback->btnAction(feedback->moreBtn());
    EXPECT_EQ(feedback->buttomView(), feedback->moreView());
    EXPECT_DOUBLE_EQ(feedback->frame().height(), 46 + 216);
}
