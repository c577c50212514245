// Writing a comment on the news detail with desktop clicks and keys, as a
// user does it: clicks come from the window system (they move the desktop
// focus), typing goes to the focused input, the simulated keyboard's keys are
// clicked where they are drawn.
#include "FeedInfomationVCFixture.h"

#include "comment/CommentKeyBoard.h"
#include "comment/FaceBoard.h"
#include "comment/FaceButton.h"
#include "comment/KXFaceboard.h"
#include "comment/YJCommentView.h"

#include "ui/HostWindow.h"
#include "ui/controls/Button.h"
#include "ui/controls/GrowingTextView.h"
#include "ui/keyboard/Keyboard.h"
#include "ui/keyboard/KeyboardView.h"
#include "ui/scroll/ScrollView.h"

#include <QApplication>
#include <QList>
#include <QTest>
#include <QWindow>

namespace {

class FeedInfomationVCCommentInputTest : public FeedInfomationVCFixture {
protected:
    void SetUp() override
    {
        FeedInfomationVCFixture::SetUp();
        ASSERT_TRUE(ui::test::runUntil([this] { return host.isActiveWindow(); }, 2000));
    }

    // A click of the mouse on the point of the view, through the window system.
    void click(ui::View *view, std::optional<ui::Point> where = std::nullopt)
    {
        ASSERT_NE(view, nullptr);
        const ui::Point local = where.value_or(view->bounds().center());
        const QPoint at = view->convertPointToView(local, nullptr).toQPointF().toPoint();
        QTest::mouseClick(host.windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
        settle();
    }
    static void settle() { ui::test::runFor(500); }
    static void type(const QString &text)
    {
        QWidget *focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr) << "an input has the focus";
        QTest::keyClicks(focused, text);
    }

    // The news item open, its comment bar's write button clicked, the
    // composer up over the system keyboard.
    CommentKeyBoard *openComposer()
    {
        logIn();
        screen = openLoaded(kPlainNews);
        CommentKeyBoard *composer = screen->keyboard();
        click(screen->yjCommentView()->writeCommentBtn());
        EXPECT_TRUE(composer->isShow());
        EXPECT_TRUE(ui::Keyboard::shared().isVisible());
        return composer;
    }

    static FaceButton *firstFace(CommentKeyBoard *composer)
    {
        for (ui::View *view : composer->faceboard()->faceBoard()->faceView()->subviews())
            if (auto *face = dynamic_cast<FaceButton *>(view))
                return face;
        return nullptr;
    }

    // The comment went out and its answer came back (the composer is cleared).
    bool waitSent() const
    {
        return ui::test::runUntil(
            [this] { return !server().requestsFor("news.dopost").isEmpty() && screen->pulishComment() == -1; },
            kFeedInfoWaitMs);
    }

    static QString sentContent()
    {
        const QList<QJsonObject> posted = server().requestsFor("news.dopost");
        return posted.isEmpty() ? QString() : paramsOf(posted.last()).value("content").toString();
    }

    FeedInfomationVC *screen = nullptr;
};

TEST_F(FeedInfomationVCCommentInputTest, TheEmojiButtonBringsTheFaceBoardAtTheFirstClickAndItsFaceAndSendWork)
{
    CommentKeyBoard *composer = openComposer();
    type("nice");
    EXPECT_EQ(composer->text(), "nice");

    click(composer->faceBTN());
    EXPECT_TRUE(composer->faceBTN()->isSelected()) << "one click";
    EXPECT_TRUE(composer->isShow()) << "the composer stays";
    ASSERT_NE(composer->superview(), nullptr) << "the composer stays on the screen";
    EXPECT_FALSE(composer->faceboard()->isHidden());
    EXPECT_FALSE(ui::Keyboard::shared().isVisible()) << "the system keyboard made way";
    EXPECT_EQ(composer->frame().maxY(), composer->superview()->bounds().height()) << "the face board shows whole";
    EXPECT_EQ(composer->text(), "nice");
    // A news comment takes no pictures from the bar: no picture toggle, and
    // the picture button lies under the face board.
    EXPECT_TRUE(composer->showBTN()->isHidden());
    ui::View *underPictureButton = composer->hitTest(composer->imgBTN()->frame().center());
    ASSERT_NE(underPictureButton, nullptr);
    EXPECT_TRUE(underPictureButton->isDescendantOfView(composer->faceboard()));

    FaceButton *face = firstFace(composer);
    ASSERT_NE(face, nullptr);
    ASSERT_FALSE(face->faceCode().isEmpty());
    click(face);
    EXPECT_EQ(composer->text(), "nice" + face->faceCode());
    EXPECT_TRUE(composer->isShow());

    server().reset();
    click(composer->faceboard()->sendBtn());
    ASSERT_TRUE(waitSent());
    EXPECT_EQ(sentContent(), "nice" + face->faceCode());
    EXPECT_EQ(composer->text(), "");
}

TEST_F(FeedInfomationVCCommentInputTest, TheSimulatedKeyboardsReturnKeySendsAsThePhysicalOneDoes)
{
    CommentKeyBoard *composer = openComposer();
    type("return key");
    ui::KeyboardView *keys = ui::Keyboard::shared().view();
    ASSERT_NE(keys, nullptr);
    server().reset();
    click(keys, keys->returnKeyFrame().center());
    ASSERT_TRUE(waitSent());
    EXPECT_EQ(sentContent(), "return key");
    EXPECT_EQ(server().requestsFor("news.dopost").size(), 1);
    EXPECT_FALSE(composer->isShow());
    EXPECT_EQ(composer->text(), "");
}

} // namespace
