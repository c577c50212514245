/*
 * Drives comment keyboards on a simulated phone window with real taps and key events, and checks
 * their frames, focus, text limits, photo list, delegate reports and colour keys. The fixture
 * hands its delegate and owner to the keyboards registered through keep(), so the tests read what
 * was reported from one shared recorder. Most interactive tests go through showOnKeyboard() first,
 * because positions are only settled once the bar sits on the system keyboard. Before a button
 * inside a panel is tapped, the system keyboard has to be gone, since it covers that area.
 * Counters and dismissals add up across the keyboards of a test unless the test resets them.
 */
#include "../widgets/DelegateWindowFixture.h"

#include "comment/CommentKeyBoard.h"
#include "comment/CommentKeyBoardDelegate.h"
#include "comment/DynamicsImageView.h"
#include "comment/KXFaceboard.h"
#include "comment/KXPickedPhoto.h"
#include "comment/KeyBoardImgPickView.h"
#include "comment/PhotoTableViewController.h"
#include "core/KXThemeManager.h"
#include "core/kxconfig.h"
#include "core/BaseLabel.h"
#include "core/LineView.h"

#include "foundation/NotificationCenter.h"
#include "photos/Asset.h"
#include "photos/AssetList.h"
#include "ui/Responder.h"
#include "ui/Screen.h"
#include "ui/controls/Button.h"
#include "ui/controls/GrowingTextView.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/controls/TextView.h"
#include "ui/keyboard/Keyboard.h"
#include "ui/scroll/ScrollView.h"
#include "ui/testing/EventLoop.h"
#include "ui/testing/TouchInput.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

#include <QApplication>
#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QInputMethodEvent>
#include <QObject>
#include <QPlainTextEdit>
#include <QPointer>
#include <QString>
#include <QTest>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Feeds only the host view of the bottom variant; the expected frames below spell 375 out, so both
// have to change together.
constexpr double kCommentKeyBoardTestWidth = 375;

// Every report of the keyboard, in order.
class CommentKeyBoardTestDelegate : public QObject, public CommentKeyBoardDelegate {
public:
    void commentKeyboard_sendButtonClickInKeyboard(CommentKeyBoard *keyBoard) override
    {
        // The sender is kept next to the count so that a test can tell which of several living
        // keyboards reported.
        ++sends;
        sender = keyBoard;
    }
    void commentKeyboard_fullScreenButtonClickInKeyboard(CommentKeyBoard *keyBoard) override
    {
        ++fullScreens;
        // Read during the call, because afterwards nobody could tell whether the keyboard closed
        // before or after the report.
        fullScreenShownAtCall = keyBoard->isShow();
    }
    void commentKeyboardDismiss(bool hasText) override { dismissals.push_back(hasText); }

    int sends = 0;
    CommentKeyBoard *sender = nullptr;
    int fullScreens = 0;
    // Starts as true so that a report that never came cannot pass for one made after closing.
    bool fullScreenShownAtCall = true;
    // A list rather than a counter: comparing it with {true} checks the number of reports and the
    // flag in one step.
    std::vector<bool> dismissals;
};

// The ASSERT leaves only this helper when saving fails; the calling test is marked as failed but
// runs on.
void commentKeyBoardTestWriteJpeg(const QString &path, const QColor &color)
{
    // QImage::save creates no directories, so the path has to exist first.
    QDir().mkpath(QFileInfo(path).path());
    QImage image(48, 72, QImage::Format_RGB32);
    image.fill(color);
    ASSERT_TRUE(image.save(path, "JPG")) << path.toStdString();
}

} // namespace

// Keyboards on the delegate's window (the application's main window) with
// the simulated keyboard following the first responder; the test owns the
// keyboards that leave the window when they close.
class CommentKeyBoardTest : public DelegateWindowFixture {
protected:
    void SetUp() override
    {
        DelegateWindowFixture::SetUp();
        host.show();
        owner = std::make_unique<QObject>();
    }
    void TearDown() override
    {
        // Detached before the owner goes, so that a keyboard destroyed while open has no delegate
        // to report to. The null check skips those a test has already deleted.
        for (CommentKeyBoard *keyBoard : made)
            if (keyBoard)
                keyBoard->setDelegate(nullptr);
        // Goes before the base teardown, so the keyboards it owns are destroyed while the base
        // fixture is still in place.
        owner.reset();
        DelegateWindowFixture::TearDown();
    }

    // Tests index made by the order of these calls, so the first keyboard kept is made[0].
    CommentKeyBoard *keep(CommentKeyBoard *keyBoard)
    {
        keyBoard->setOwner(owner.get());
        keyBoard->setDelegate(&delegate);
        made.push_back(keyBoard);
        return keyBoard;
    }
    CommentKeyBoard *commentKeyBoard() { return keep(CommentKeyBoard::keyBoard()); }

    // The Qt widget inside the growing text view. Key and input method events sent to it take the
    // route of real typing, which setText() does not.
    static QPlainTextEdit *editor(CommentKeyBoard *keyBoard)
    {
        return keyBoard->inputTextView()->internalTextView()->editor();
    }
    // Opens it and waits until it sits on the simulated keyboard.
    void showOnKeyboard(CommentKeyBoard *keyBoard)
    {
        // A system keyboard still going down from an earlier close would be
        // taken over by this one without a notification.
        if (!ui::Responder::firstResponder())
            ASSERT_TRUE(ui::test::runUntil([] { return !ui::Keyboard::shared().isVisible(); }));
        // A failed ASSERT here returns only to the test, which goes on with a keyboard that is not
        // in place, so look at the first failure reported.
        keyBoard->show();
        ASSERT_TRUE(ui::test::runUntil([&] { return ui::Keyboard::shared().isVisible(); }));
        // Computed from the superview's height, so it holds in the window and in a host view
        // alike. With a one-line bar in 667 points it is 667 - 216 - 45 = 406. The bar's height is
        // read once, so text that makes it taller has to be set before the call.
        const double y = keyBoard->superview()->bounds().height() - ui::Keyboard::Height
                       - keyBoard->inputBGView()->frame().height();
        ASSERT_TRUE(ui::test::runUntil([&] { return keyBoard->frame().y() == y; }))
            << "keyboard at " << keyBoard->frame().y();
    }
    // Writes two files of one name: a gray one in the album, whose path the asset gets, and a
    // coloured one in the picked photos' folder. Index 0 gives KB_1.JPG in both places, and a
    // later call with the same index overwrites them.
    photos::AssetPtr photo(int i, const QColor &color)
    {
        const QString name = QStringLiteral("KB_%1.JPG").arg(i + 1);
        const QString albumPath = sandbox.root() + "/album/" + name;
        commentKeyBoardTestWriteJpeg(albumPath, Qt::gray);
        commentKeyBoardTestWriteJpeg(KXPickedPhoto::folderPath() + "/" + name, color);
        return std::make_shared<photos::Asset>(albumPath);
    }
    photos::SharedAssetList photos(int count)
    {
        // Three colours tell the usual three photos apart; from the fourth on, i % 3 starts again
        // with red.
        const QColor colors[] = {QColor(220, 30, 30), QColor(30, 200, 40), QColor(30, 40, 220)};
        photos::SharedAssetList list = photos::makeAssetList();
        for (int i = 0; i < count; ++i)
            list->append(photo(i, colors[i % 3]));
        return list;
    }
    // Once a panel took the focus: the system keyboard, on top of the panel
    // area, has gone down and takes no more taps.
    static void systemKeyboardGone()
    {
        EXPECT_TRUE(ui::test::runUntil([] { return !ui::Keyboard::shared().isVisible(); }));
        ui::test::runFor(20);
    }
    static void postPhotos(const photos::SharedAssetList &list)
    {
        // The post names no receiver, so any keyboard still listening takes the list, not only the
        // one under test.
        fnd::NotificationCenter::defaultCenter().post(PhotoTableViewController::PhotoNotification,
                                                      QVariant::fromValue(list));
    }

    // Declared before owner, so it is destroyed after it: keyboards that die with the owner never
    // outlive their delegate.
    CommentKeyBoardTestDelegate delegate;
    std::unique_ptr<QObject> owner;
    // QPointer turns null when a keyboard is deleted elsewhere, which lets the teardown walk the
    // list without touching a dead one.
    std::vector<QPointer<CommentKeyBoard>> made;
};

TEST_F(CommentKeyBoardTest, EachVariantStartsWhereItLives)
{
    // 603 is the 667 points of the screen less the 64 above the view. The bottom keyboard is
    // expected at 603 - 45 = 558 in this view's coordinates, so only its bar shows.
    auto *bottomHost = new ui::View(ui::Rect(0, 64, kCommentKeyBoardTestWidth, 603));
    window->addSubview(bottomHost);

    // make is a function, so each keyboard is built inside the loop and registered in table order;
    // the checks after the loop rely on that order.
    struct Case {
        const char *desc;
        std::function<CommentKeyBoard *()> make;
        ui::Rect frame;
        ui::View *superview;
        int initType;
        bool alwaysShow;
        ui::Rect textFrame;
        bool counter;
    };
    // A start at y 667 puts a keyboard just below the screen, without a superview. The height 266
    // is the 45 of the bar plus the 221 of the panel area.
    const Case cases[] = {
        {"comment keyboard", [] { return CommentKeyBoard::keyBoard(); }, {0, 667, 375, 266}, nullptr, 1, false,
         {104, 6, 256, 36}, false},
        {"bottom keyboard", [&] { return CommentKeyBoard::keyBoardOnViewBottom(bottomHost); },
         {0, 603 - 45, 375, 266}, bottomHost, 1, true, {104, 6, 256, 36}, false},
        {"signature keyboard", [] { return CommentKeyBoard::userSingerkeyBoard(); }, {0, 667, 375, 135}, nullptr, 2,
         false, {15, 51, 345, 74}, true},
    };
    for (const Case &c : cases) {
        CommentKeyBoard *keyBoard = keep(c.make());
        EXPECT_EQ(keyBoard->frame(), c.frame) << c.desc;
        EXPECT_EQ(keyBoard->superview(), c.superview) << c.desc;
        EXPECT_EQ(keyBoard->initType(), c.initType) << c.desc;
        EXPECT_EQ(keyBoard->alwaysShow(), c.alwaysShow) << c.desc;
        EXPECT_FALSE(keyBoard->isShow()) << c.desc;
        EXPECT_EQ(keyBoard->inputTextView()->frame(), c.textFrame) << c.desc;
        EXPECT_EQ(keyBoard->inputBgImageView()->frame(), c.textFrame) << c.desc;
        EXPECT_EQ(keyBoard->inputTextView()->returnKeyType(), ui::ReturnKeyType::Send) << c.desc;
        EXPECT_EQ(keyBoard->imgsArray(), nullptr) << c.desc;
        EXPECT_TRUE(keyBoard->faceboard()->isHidden()) << c.desc;
        EXPECT_EQ(keyBoard->faceboard()->frame().y(), keyBoard->inputBGView()->frame().maxY()) << c.desc;
        // The panel holds the inner text view, not the growing wrapper, so it has to be handed the
        // new one whenever the text view is replaced.
        EXPECT_EQ(keyBoard->faceboard()->inputTextView(), keyBoard->inputTextView()->internalTextView()) << c.desc;
        EXPECT_EQ(keyBoard->commentWordsCntLbl() != nullptr, c.counter) << c.desc;
    }

    // Index 0 is the comment keyboard and index 2 the signature one, after the rows of the table
    // above.
    CommentKeyBoard *comment = made[0];
    EXPECT_EQ(comment->inputBGView()->frame(), ui::Rect(0, 0, 375, 45));
    EXPECT_EQ(comment->faceBTN()->frame(), ui::Rect(5, 0, 45, 45));
    EXPECT_EQ(comment->showBTN()->frame(), ui::Rect(55, 0, 45, 45));
    EXPECT_EQ(comment->imgPickerView()->frame(), ui::Rect(0, 45, 375, 221));
    EXPECT_TRUE(comment->imgPickerView()->isHidden());
    // One label serves both: the strip is given the keyboard's own badge instead of making a
    // second one.
    EXPECT_EQ(comment->imgPickerView()->imgCountLbl(), comment->imgCountLbl());
    // The badge sits on the top right corner of the picture button at (15, 65, 60, 60): both end
    // at x 75, and the badge starts 6 points higher. A radius of 10 on a side of 20 makes it a
    // circle.
    EXPECT_EQ(comment->imgCountLbl()->frame(), ui::Rect(55, 59, 20, 20));
    EXPECT_EQ(comment->imgCountLbl()->cornerRadius(), 10);
    EXPECT_TRUE(comment->imgCountLbl()->isHidden());
    EXPECT_TRUE(comment->fullScreenBTN()->isHidden());
    EXPECT_EQ(comment->fullScreenBTN()->title(ui::ControlStateNormal), QStringLiteral("全屏编辑"));
    EXPECT_EQ(comment->fullScreenBTN()->frame(), ui::Rect(10, 216, 212, 30));
    // Pictures are off until the owner allows them.
    EXPECT_TRUE(comment->imgBTN()->isHidden());
    EXPECT_TRUE(comment->imgLbl()->isHidden());
    comment->setNeedPic(true);
    EXPECT_FALSE(comment->imgBTN()->isHidden());
    EXPECT_FALSE(comment->imgLbl()->isHidden());
    EXPECT_EQ(comment->imgBTN()->frame(), ui::Rect(15, 65, 60, 60));

    CommentKeyBoard *signature = made[2];
    EXPECT_EQ(signature->titleLbl()->text(), QStringLiteral("编辑签名"));
    EXPECT_EQ(signature->cancelBtn()->frame(), ui::Rect(6, 10, 45, 30));
    EXPECT_EQ(signature->confirmBTN()->frame(), ui::Rect(320, 10, 45, 30));
    EXPECT_EQ(signature->commentWordsCntLbl()->frame(), ui::Rect(290, 95, 60, 30));
    EXPECT_EQ(signature->commentWordsCntLbl()->text(), QStringLiteral("0/20"));
    EXPECT_EQ(signature->inputTextView()->textContainerInset().top, 10);
}

// Switching to type 1 builds a new text view instead of resizing the old one, so text and
// placeholder are lost. Callers have to set the type first and the words afterwards.
TEST_F(CommentKeyBoardTest, TypeOneTradesThePictureToggleForAWiderEmptyTextView)
{
    CommentKeyBoard *keyBoard = commentKeyBoard();
    keyBoard->setType(0);
    EXPECT_FALSE(keyBoard->showBTN()->isHidden());
    EXPECT_EQ(keyBoard->showBTN()->image(ui::ControlStateNormal), ui::imageNamed("+"));
    EXPECT_EQ(keyBoard->showBTN()->image(ui::ControlStateSelected), ui::imageNamed("keyboardIcon"));
    EXPECT_EQ(keyBoard->faceBTN()->image(ui::ControlStateNormal), ui::imageNamed("表情"));

    keyBoard->setText("old words");
    keyBoard->setPlaceHolder("说点什么吧...");
    // A QPointer, because the old view may be deleted at once or only taken off its parent; the
    // check below accepts either.
    QPointer<ui::GrowingTextView> old = keyBoard->inputTextView();
    keyBoard->setType(1);
    ui::GrowingTextView *wide = keyBoard->inputTextView();
    EXPECT_NE(wide, old.data());
    EXPECT_TRUE(old.isNull() || old->superview() == nullptr);
    EXPECT_EQ(wide->superview(), keyBoard->inputBGView());
    // The left edge moves by 45, the width of the hidden toggle, from 104 to 59. The right edge
    // ends at 354 instead of 360, so the gain is 39 points, not 45.
    EXPECT_EQ(wide->frame(), ui::Rect(59, 6, 295, 36));
    EXPECT_EQ(keyBoard->inputBgImageView()->frame(), wide->frame());
    EXPECT_EQ(wide->text(), "");
    EXPECT_EQ(keyBoard->placeHolder(), "");
    // A new view starts without the old one's setup: delegate, return key, height limits and the
    // face panel's reference all have to be set again, or typing, sending and growing would stop
    // working.
    EXPECT_EQ(wide->delegate(), keyBoard);
    EXPECT_EQ(wide->returnKeyType(), ui::ReturnKeyType::Send);
    EXPECT_EQ(wide->minHeight(), 36);
    EXPECT_EQ(wide->maxHeight(), 93);
    EXPECT_EQ(keyBoard->faceboard()->inputTextView(), wide->internalTextView());
    EXPECT_TRUE(keyBoard->showBTN()->isHidden());

    // In type 1 the picture toggle opens the faces, never the strip.
    keyBoard->show();
    // The first tap opens the faces and the second gives the focus back, so neither toggle is
    // selected when the next step starts.
    ui::test::tap(keyBoard->faceBTN());
    ui::test::tap(keyBoard->faceBTN());
    // The toggle is hidden in type 1 and a tap would not reach it, so its action is sent directly.
    keyBoard->showBTN()->sendActionsForControlEvents(ui::TouchUpInside);
    EXPECT_TRUE(keyBoard->showBTN()->isSelected());
    EXPECT_FALSE(keyBoard->faceboard()->isHidden());
    EXPECT_TRUE(keyBoard->imgPickerView()->isHidden());
}

TEST_F(CommentKeyBoardTest, ItRidesOnTheSystemKeyboardAndGoesBackWhenClosed)
{
    CommentKeyBoard *keyBoard = commentKeyBoard();
    showOnKeyboard(keyBoard);
    EXPECT_EQ(keyBoard->superview(), window);
    EXPECT_TRUE(keyBoard->isShow());
    EXPECT_TRUE(keyBoard->inputTextView()->isFirstResponder());
    EXPECT_EQ(keyBoard->frame().y(), 667 - 216 - 45);
    ASSERT_NE(keyBoard->bgCoverBTN(), nullptr);
    // Kept in a local because the keyboard's own getter gives null once it is closed.
    ui::Button *cover = keyBoard->bgCoverBTN();
    EXPECT_EQ(cover->frame(), ui::Rect(0, 0, 375, 667));
    EXPECT_EQ(cover->alpha(), 1);
    EXPECT_EQ(cover->superview(), window);
    // Later subviews are drawn on top and hit first. A cover above the keyboard would swallow its
    // taps; one further down would leave other views between them uncovered.
    const auto &siblings = window->subviews();
    const auto coverAt = std::find(siblings.begin(), siblings.end(), cover);
    ASSERT_NE(coverAt, siblings.end());
    EXPECT_EQ(*(coverAt + 1), keyBoard) << "the cover lies right below the keyboard";

    // A taller keyboard lifts it; one that ends below the screen puts it away.
    const auto post = [](const QRectF &end) {
        // The frame is checked right after each post without running the event loop, so the
        // keyboard has to react inside the call and report its end position at once, whatever the
        // animation's duration.
        fnd::NotificationCenter::defaultCenter().post(
            ui::Keyboard::WillChangeFrameNotification, {},
            {{ui::Keyboard::FrameEndUserInfoKey, end}, {ui::Keyboard::AnimationDurationUserInfoKey, 0.25}});
    };
    post(QRectF(0, 667 - 260, 375, 260));
    EXPECT_EQ(keyBoard->frame().y(), 667 - 260 - 45);
    // The frame is 216 high but starts at the screen's bottom edge, so nothing of it is visible:
    // its top decides, not its height.
    post(QRectF(0, 667, 375, 216));
    EXPECT_EQ(keyBoard->frame().y(), 667);
    // Its top at 451 would lift the bar to 406 if the height of 0 were not looked at first.
    post(QRectF(0, 667 - 216, 375, 0));
    EXPECT_EQ(keyBoard->frame().y(), 667) << "an empty frame is no keyboard";
    post(QRectF(0, 667 - 216, 375, 216));
    EXPECT_EQ(keyBoard->frame().y(), 667 - 216 - 45);

    keyBoard->dismiss();
    EXPECT_FALSE(keyBoard->isShow());
    EXPECT_EQ(keyBoard->frame().y(), 667);
    EXPECT_EQ(keyBoard->superview(), nullptr);
    EXPECT_EQ(keyBoard->bgCoverBTN(), nullptr);
    EXPECT_EQ(cover->superview() == window, false);
    EXPECT_FALSE(keyBoard->inputTextView()->isFirstResponder());

    // No longer following: a keyboard change moves nothing.
    fnd::NotificationCenter::defaultCenter().post(
        ui::Keyboard::WillChangeFrameNotification, {},
        {{ui::Keyboard::FrameEndUserInfoKey, QRectF(0, 451, 375, 216)},
         {ui::Keyboard::AnimationDurationUserInfoKey, 0.25}});
    EXPECT_EQ(keyBoard->frame().y(), 667);
}

TEST_F(CommentKeyBoardTest, TheBottomKeyboardKeepsItsBarInTheView)
{
    // As tall as the window and placed at its origin, so the system keyboard covers the same 216
    // points in both coordinate systems.
    ui::View *screenView = new ui::View(ui::Rect(0, 0, 375, 667));
    window->addSubview(screenView);
    CommentKeyBoard *keyBoard = keep(CommentKeyBoard::keyBoardOnViewBottom(screenView));
    // The key given when it is built; it differs from the one the theme switch at the end applies.
    EXPECT_EQ(kxconfig::configBackground(keyBoard), "B2");
    EXPECT_EQ(keyBoard->frame().y(), 667 - 45);
    showOnKeyboard(keyBoard);
    EXPECT_EQ(keyBoard->superview(), screenView);
    keyBoard->dismiss();
    // Unlike the free keyboards, this one stays in its view after closing and only slides down
    // until the bar alone shows, at 667 - 45 = 622.
    EXPECT_EQ(keyBoard->superview(), screenView);
    EXPECT_EQ(keyBoard->frame().y(), 667 - 45);
    EXPECT_FALSE(keyBoard->faceBTN()->isSelected());
    // A theme switch gives it the bar's background.
    manager->switchToTheme(KXThemeTypeNight);
    EXPECT_EQ(kxconfig::configBackground(keyBoard), "B13");
}

TEST_F(CommentKeyBoardTest, GrowingTextKeepsTheBottomEdgeAndLiftsTheToggles)
{
    CommentKeyBoard *keyBoard = commentKeyBoard();
    showOnKeyboard(keyBoard);
    // Below the screen's edge at this point: 406 + 266 = 672, because the panel area lies behind
    // the system keyboard.
    const double bottom = keyBoard->frame().maxY();

    QString text = "one";
    double previous = 36;
    for (int lines = 2; lines <= 6; ++lines) {
        text += "\nmore";
        keyBoard->setText(text);
        const double h = keyBoard->inputTextView()->frame().height();
        const std::string desc = std::to_string(lines) + " lines";
        // Each added line must make the view taller until it reaches the limit of 93, after which
        // the height may stay the same.
        EXPECT_TRUE(h > previous || h == 93) << desc;
        EXPECT_LE(h, 93) << desc;
        previous = h;
        // Grown text gets a bar 20 points taller than itself: at the limit 93 + 20 = 113. One line
        // is the exception, with a bar of 45 for a height of 36 rather than 56.
        EXPECT_EQ(keyBoard->inputBGView()->frame().height(), h + 20) << desc;
        EXPECT_EQ(keyBoard->inputBgImageView()->frame().height(), h) << desc;
        EXPECT_EQ(keyBoard->faceboard()->frame().y(), h + 20) << desc;
        EXPECT_EQ(keyBoard->imgPickerView()->frame().y(), h + 20) << desc;
        EXPECT_EQ(keyBoard->frame().height(), keyBoard->faceboard()->frame().maxY()) << desc;
        // The bottom edge is the fixed one, so the height gained has to be taken off y; otherwise
        // the bar would grow down behind the system keyboard.
        EXPECT_EQ(keyBoard->frame().maxY(), bottom) << desc;
        // The toggles stay 10 points above the bar's lower edge: for a bar of 113, 113 - 45 - 10 =
        // 58.
        EXPECT_EQ(keyBoard->faceBTN()->frame().y(), h + 20 - 45 - 10) << desc;
        EXPECT_EQ(keyBoard->showBTN()->frame().y(), h + 20 - 45 - 10) << desc;
        EXPECT_EQ(keyBoard->imgLbl()->frame().y(), keyBoard->imgBTN()->frame().maxY() + 4) << desc;
    }
    // Makes sure the limit was really reached; the loop alone would also pass with a view that
    // keeps growing below 93.
    EXPECT_EQ(previous, 93);

    keyBoard->setText("one line again");
    // Shrinking has to undo every change, including the 20 and 10 point margins that apply only to
    // grown text.
    EXPECT_EQ(keyBoard->inputTextView()->frame().height(), 36);
    EXPECT_EQ(keyBoard->inputBGView()->frame().height(), 45);
    EXPECT_EQ(keyBoard->frame().height(), 266);
    EXPECT_EQ(keyBoard->frame().maxY(), bottom);
    EXPECT_EQ(keyBoard->faceBTN()->frame().y(), 0);
    EXPECT_EQ(keyBoard->showBTN()->frame().y(), 0);
}

TEST_F(CommentKeyBoardTest, OneToggleIsSelectedAtATime)
{
    CommentKeyBoard *keyBoard = commentKeyBoard();
    keyBoard->setType(0);
    // The badge shows only when something is picked, so one photo is needed for the badge checks
    // below.
    keyBoard->setImgsArray(photos(1));
    showOnKeyboard(keyBoard);

    ui::test::tap(keyBoard->faceBTN());
    EXPECT_TRUE(keyBoard->faceBTN()->isSelected());
    EXPECT_FALSE(keyBoard->showBTN()->isSelected());
    EXPECT_FALSE(keyBoard->faceboard()->isHidden());
    EXPECT_TRUE(keyBoard->imgPickerView()->isHidden());
    EXPECT_FALSE(keyBoard->inputTextView()->isFirstResponder());
    // Losing the focus normally closes the keyboard, so opening a panel has to be told apart from
    // the user ending the edit.
    EXPECT_TRUE(keyBoard->isShow()) << "ending the edit for a panel keeps it open";
    EXPECT_EQ(keyBoard->frame().y(), 667 - 266);
    EXPECT_NE(keyBoard->bgCoverBTN(), nullptr);
    // The system keyboard announces its way down in the meantime. Followed blindly, that would
    // pull the bar and its open panel off the screen.
    ui::test::runFor(50);
    EXPECT_EQ(keyBoard->frame().y(), 667 - 266) << "the hiding system keyboard is not followed";

    ui::test::tap(keyBoard->showBTN());
    EXPECT_TRUE(keyBoard->showBTN()->isSelected());
    EXPECT_FALSE(keyBoard->faceBTN()->isSelected());
    EXPECT_TRUE(keyBoard->faceboard()->isHidden());
    EXPECT_FALSE(keyBoard->imgPickerView()->isHidden());
    EXPECT_FALSE(keyBoard->imgBTN()->isHidden());
    EXPECT_FALSE(keyBoard->imgCountLbl()->isHidden()) << "a photo is picked";

    ui::test::tap(keyBoard->faceBTN());
    EXPECT_TRUE(keyBoard->faceBTN()->isSelected());
    EXPECT_FALSE(keyBoard->showBTN()->isSelected());
    // The badge belongs to the picture button, so it must go when the faces take the strip's
    // place, although the photo is still picked.
    EXPECT_TRUE(keyBoard->imgCountLbl()->isHidden());

    // The selected face toggle hands the focus back, and editing deselects both.
    ui::test::tap(keyBoard->faceBTN());
    EXPECT_TRUE(keyBoard->inputTextView()->isFirstResponder());
    EXPECT_FALSE(keyBoard->faceBTN()->isSelected());
    EXPECT_FALSE(keyBoard->showBTN()->isSelected());
    ASSERT_TRUE(ui::test::runUntil([&] { return keyBoard->frame().y() == 667 - 216 - 45; }));

    // The picture toggle a second time: badge away, focus back.
    ui::test::tap(keyBoard->showBTN());
    ui::test::tap(keyBoard->showBTN());
    EXPECT_TRUE(keyBoard->imgCountLbl()->isHidden());
    EXPECT_TRUE(keyBoard->inputTextView()->isFirstResponder());
    EXPECT_FALSE(keyBoard->showBTN()->isSelected());
}

TEST_F(CommentKeyBoardTest, ATapOnTheCoverClosesKeepingTheTextAndSaysWhetherTextIsLeft)
{
    struct Case {
        const char *desc;
        QString text;
        bool hasText;
    };
    const Case cases[] = {{"with text", "unsent", true}, {"empty", "", false}};
    for (const Case &c : cases) {
        CommentKeyBoard *keyBoard = commentKeyBoard();
        // The delegate is shared by all keyboards of the test, so reports from the case before
        // have to go first.
        delegate.dismissals.clear();
        keyBoard->setText(c.text);
        showOnKeyboard(keyBoard);
        ASSERT_NE(keyBoard->bgCoverBTN(), nullptr) << c.desc;
        // The cover fills the window, but the keyboard lies over it from y 406 down; y 100 is well
        // clear of that.
        ui::test::tap(keyBoard->bgCoverBTN(), ui::Point(187, 100));
        // Exactly one report: closing also ends the edit, which by itself closes the keyboard too,
        // and that second way must not report again.
        EXPECT_EQ(delegate.dismissals, std::vector<bool>({c.hasText})) << c.desc;
        EXPECT_FALSE(keyBoard->isShow()) << c.desc;
        EXPECT_EQ(keyBoard->text(), c.text) << c.desc;
        EXPECT_EQ(keyBoard->superview(), nullptr) << c.desc;
    }

    // Ending the edit without a panel closes it the same way.
    CommentKeyBoard *keyBoard = commentKeyBoard();
    showOnKeyboard(keyBoard);
    delegate.dismissals.clear();
    EXPECT_TRUE(keyBoard->inputTextView()->resignFirstResponder());
    EXPECT_EQ(delegate.dismissals, std::vector<bool>({false}));
    EXPECT_FALSE(keyBoard->isShow());
}

TEST_F(CommentKeyBoardTest, HidingTheKeyboardHidesItsCover)
{
    // Open on the face panel, so that no text view is editing.
    CommentKeyBoard *keyBoard = commentKeyBoard();
    showOnKeyboard(keyBoard);
    ui::test::tap(keyBoard->faceBTN());
    ASSERT_NE(keyBoard->bgCoverBTN(), nullptr);
    keyBoard->setHidden(true);
    ASSERT_NE(keyBoard->bgCoverBTN(), nullptr);
    EXPECT_TRUE(keyBoard->bgCoverBTN()->isHidden());
    // Called through the base type, so the cover also has to follow a caller that knows the
    // keyboard only as a view.
    static_cast<ui::View *>(keyBoard)->setHidden(false);
    EXPECT_FALSE(keyBoard->bgCoverBTN()->isHidden());
}

TEST_F(CommentKeyBoardTest, TextPastTheLimitIsRefusedOrCutBeforeAWholeCharacter)
{
    CommentKeyBoard *keyBoard = commentKeyBoard();
    keyBoard->setMaxLength(5);
    // Faces are entered from the panel, not typed, so it needs the limit as well.
    EXPECT_EQ(keyBoard->faceboard()->maxLength(), 5);
    showOnKeyboard(keyBoard);

    QTest::keyClicks(editor(keyBoard), "abcdefg");
    EXPECT_EQ(keyBoard->text(), "abcde") << "typing past the limit is refused";

    struct Case {
        const char *desc;
        QString before;
        QString composing;
        QString after;
    };
    // The limit counts UTF-16 units. "abc" with "zhong" makes 8 and is cut to the first 5. "abcd"
    // with the emoji makes 6, and a cut at 5 would split its two units, so all of it goes. In the
    // last row the keycap takes units 4 and 5, so it fits and stays whole, and only the x is
    // dropped.
    const Case cases[] = {
        {"composition cut to the limit", "abc", "zhong", "abczh"},
        // A cut at 5 units would leave half of the pair.
        {"surrogate pair left out whole", "abcd", QString::fromUtf8("😀"), "abcd"},
        {"keycap left out whole", "abc", QString::fromUtf8("1\u20e3x"), QString::fromUtf8("abc1\u20e3")},
    };
    for (const Case &c : cases) {
        keyBoard->setText(c.before);
        // Puts the caret at the end, so the composed text is appended and the cut falls inside it.
        keyBoard->inputTextView()->setSelectedRange({int(c.before.size()), 0});
        // Carries composing text and no commit, so the limit has to hold while the input method is
        // still at work.
        QInputMethodEvent composing(c.composing, {});
        QApplication::sendEvent(editor(keyBoard), &composing);
        EXPECT_EQ(keyBoard->text(), c.after) << c.desc;
        EXPECT_FALSE(keyBoard->text().back().isHighSurrogate()) << c.desc;
    }

    // A limit lowered under the text: deleting is allowed and the rest is cut.
    keyBoard->setText("abcdefgh");
    keyBoard->inputTextView()->setSelectedRange({8, 0});
    QTest::keyClicks(editor(keyBoard), "x");
    EXPECT_EQ(keyBoard->text(), "abcdefgh");
    QTest::keyClick(editor(keyBoard), Qt::Key_Backspace);
    EXPECT_EQ(keyBoard->text(), "abcde");
}

TEST_F(CommentKeyBoardTest, PickedPhotosReplaceTheListAndStayOneListWithTheStrip)
{
    CommentKeyBoard *keyBoard = commentKeyBoard();
    keyBoard->setType(0);
    const photos::SharedAssetList picked = photos(3);
    postPhotos(picked);
    const photos::SharedAssetList mine = keyBoard->imgsArray();
    ASSERT_NE(mine, nullptr);
    EXPECT_NE(mine, picked) << "a copy of the picker's list";
    EXPECT_EQ(*mine, *picked);
    // Sharing one list keeps the two in step: a photo deleted in the strip is gone from the
    // keyboard without any message between them.
    EXPECT_EQ(keyBoard->imgPickerView()->photoArray(), mine) << "the strip holds the keyboard's own list";
    EXPECT_EQ(keyBoard->imgCountLbl()->text(), "3");

    showOnKeyboard(keyBoard);
    ui::test::tap(keyBoard->showBTN());
    systemKeyboardGone();
    // Tiles are tagged in list order, so the first tag plus 1 is the second of the three photos.
    auto *middle = dynamic_cast<DynamicsImageView *>(
        keyBoard->imgPickerView()->bgScrollView()->viewWithTag(KeyBoardImgPickView::FirstTileTag + 1));
    ASSERT_NE(middle, nullptr);
    ui::test::tap(middle->delBtn());
    ASSERT_EQ(keyBoard->imgsArray()->size(), 2);
    // The third photo moves up into the gap, which shows that the middle one was removed and not
    // the last.
    EXPECT_EQ(keyBoard->imgsArray()->at(1), picked->at(2));
    EXPECT_EQ(picked->size(), 3) << "the picker's list is left alone";

    // Holds just the photo deleted above. Merging it in would give three photos; one photo proves
    // that a new pick replaces the list.
    const photos::SharedAssetList again = photos::makeAssetList({picked->at(1)});
    postPhotos(again);
    ASSERT_EQ(keyBoard->imgsArray()->size(), 1);
    EXPECT_EQ(keyBoard->imgsArray()->at(0), picked->at(1));
    EXPECT_EQ(keyBoard->imgPickerView()->photoArray(), keyBoard->imgsArray());
    // The hint counts against three photos: 1 picked leaves 2.
    EXPECT_EQ(keyBoard->imgPickerView()->imageHintLbl()->text(), QStringLiteral("已选1张，还可以添加2张"));

    // The signature layout does not listen.
    CommentKeyBoard *signature = keep(CommentKeyBoard::userSingerkeyBoard());
    postPhotos(picked);
    EXPECT_EQ(signature->imgsArray(), nullptr);
}

TEST_F(CommentKeyBoardTest, EverySendSourceReachesTheDelegateOnce)
{
    struct Case {
        const char *desc;
        bool signature;
        std::function<void(CommentKeyBoard *)> send;
    };
    // The panel rows open their panel first and wait for the system keyboard to go, because it
    // lies over the send buttons. The return key rows type into the editor, where a new line must
    // not slip into the text.
    const Case cases[] = {
        {"return key", false, [](CommentKeyBoard *k) { QTest::keyClick(editor(k), Qt::Key_Return); }},
        {"face panel's send", false,
         [](CommentKeyBoard *k) {
             ui::test::tap(k->faceBTN());
             systemKeyboardGone();
             ui::test::tap(k->faceboard()->sendBtn());
         }},
        {"picture strip's send", false,
         [](CommentKeyBoard *k) {
             ui::test::tap(k->showBTN());
             systemKeyboardGone();
             ui::test::tap(k->imgPickerView()->sendButton());
         }},
        {"signature confirm", true, [](CommentKeyBoard *k) { ui::test::tap(k->confirmBTN()); }},
        {"signature return key", true, [](CommentKeyBoard *k) { QTest::keyClick(editor(k), Qt::Key_Return); }},
    };
    for (const Case &c : cases) {
        CommentKeyBoard *keyBoard = keep(c.signature ? CommentKeyBoard::userSingerkeyBoard() : CommentKeyBoard::keyBoard());
        keyBoard->setText("words");
        showOnKeyboard(keyBoard);
        // Reset after opening, so that only what the send itself causes is counted.
        delegate.sends = 0;
        delegate.sender = nullptr;
        c.send(keyBoard);
        EXPECT_EQ(delegate.sends, 1) << c.desc;
        EXPECT_EQ(delegate.sender, keyBoard) << c.desc;
        EXPECT_EQ(keyBoard->text(), "words") << c.desc << ": nothing typed, nothing cleared";
        // Closes it so the next case starts without a focus; showOnKeyboard() then waits until the
        // system keyboard is down.
        keyBoard->dismiss();
    }
}

TEST_F(CommentKeyBoardTest, TheFullScreenButtonClosesFirstAndCancelOnlyCloses)
{
    CommentKeyBoard *keyBoard = commentKeyBoard();
    showOnKeyboard(keyBoard);
    // The button is hidden by default, so its action is sent directly instead of through a tap.
    keyBoard->fullScreenBTN()->sendActionsForControlEvents(ui::TouchUpInside);
    EXPECT_EQ(delegate.fullScreens, 1);
    EXPECT_FALSE(delegate.fullScreenShownAtCall);
    EXPECT_EQ(delegate.dismissals.size(), 1u);

    CommentKeyBoard *signature = keep(CommentKeyBoard::userSingerkeyBoard());
    showOnKeyboard(signature);
    ui::test::tap(signature->cancelBtn());
    EXPECT_FALSE(signature->isShow());
    // Neither count was reset since the start: no send came from either keyboard, and cancel adds
    // the second dismissal to the one from the full screen button.
    EXPECT_EQ(delegate.sends, 0);
    EXPECT_EQ(delegate.dismissals.size(), 2u);
}

TEST_F(CommentKeyBoardTest, TheCounterFollowsTextButNotClearup)
{
    CommentKeyBoard *keyBoard = keep(CommentKeyBoard::userSingerkeyBoard());
    keyBoard->setMaxLength(20);
    keyBoard->setText("hello");
    EXPECT_EQ(keyBoard->commentWordsCntLbl()->text(), "5/20");
    showOnKeyboard(keyBoard);
    keyBoard->inputTextView()->setSelectedRange({5, 0});
    QTest::keyClicks(editor(keyBoard), "!!");
    EXPECT_EQ(keyBoard->commentWordsCntLbl()->text(), "7/20");

    // Emptying this way leaves the label alone, so it still reads 7/20 over an empty text until
    // the text is next set or edited.
    keyBoard->clearup();
    EXPECT_EQ(keyBoard->text(), "");
    EXPECT_EQ(keyBoard->commentWordsCntLbl()->text(), "7/20");

    // Whatever the limit, the counter reads against 20.
    keyBoard->setMaxLength(140);
    keyBoard->setText("abc");
    EXPECT_EQ(keyBoard->commentWordsCntLbl()->text(), "3/20");

    // The comment layout empties its photos in place and shows the empty strip.
    CommentKeyBoard *comment = commentKeyBoard();
    comment->setType(0);
    postPhotos(photos(2));
    const photos::SharedAssetList list = comment->imgsArray();
    comment->setText("text");
    comment->clearup();
    // The list object has to stay the same because the strip holds it too; a fresh list here would
    // leave the strip with the old photos.
    EXPECT_EQ(comment->imgsArray(), list);
    EXPECT_TRUE(list->isEmpty());
    EXPECT_EQ(comment->text(), "");
    EXPECT_TRUE(comment->imgCountLbl()->isHidden());
    EXPECT_EQ(comment->imgPickerView()->imageHintLbl()->text(), QStringLiteral("已选0张，还可以添加3张"));
}

TEST_F(CommentKeyBoardTest, LooksUpTheColourKeysOfItsLayoutsAndFollowsTheTheme)
{
    CommentKeyBoard *comment = commentKeyBoard();
    CommentKeyBoard *signature = keep(CommentKeyBoard::userSingerkeyBoard());
    struct Case {
        const char *desc;
        QString key;
        QString expected;
    };
    // The keys are read while the table is built, before either keyboard is opened. That matters
    // for the cancel button, whose key changes from T3 to T5 once editing starts.
    const Case cases[] = {
        {"keyboard", kxconfig::configBackground(comment), "B13"},
        {"bar", kxconfig::configBackground(comment->inputBGView()), "B13"},
        {"hairline", kxconfig::configBackground(comment->line()), "L1"},
        {"badge text", kxconfig::configText(comment->imgCountLbl()), "T4"},
        {"signature keyboard", kxconfig::configBackground(signature), "B2"},
        {"signature area", kxconfig::configBackground(signature->inputBGView()), "B13"},
        {"signature title", kxconfig::configText(signature->titleLbl()), "T3"},
        {"cancel before editing", kxconfig::configNText(signature->cancelBtn()), "T3"},
        {"confirm", kxconfig::configNText(signature->confirmBTN()), "T5"},
        {"counter", kxconfig::configText(signature->commentWordsCntLbl()), "T2"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.key, c.expected) << c.desc;
    EXPECT_EQ(comment->inputTextView()->textColor(), KXAppEngine::colorForColorKey("T2"));
    // A fixed colour, not a theme key, so it is compared directly.
    EXPECT_EQ(comment->imgCountLbl()->backgroundColor(), QColor("#d74d1e"));
    EXPECT_EQ(signature->coverColor(), KXAppEngine::colorForColorKey("B14"));
    // An invalid colour means that none was set: the signature layout tints its cover, the comment
    // layout does not.
    EXPECT_FALSE(comment->coverColor().isValid());

    showOnKeyboard(signature);
    EXPECT_EQ(kxconfig::configNText(signature->cancelBtn()), "T5");
    EXPECT_EQ(signature->inputTextView()->textColor(), KXAppEngine::colorForColorKey("T3"));
    EXPECT_EQ(ui::Font::pointSize(signature->inputTextView()->font()), 16);
    signature->dismiss();

    // A theme switch re-applies the keys (and drops a keyboard that went).
    QPointer<CommentKeyBoard> gone = keep(CommentKeyBoard::keyBoard());
    delete gone.data();
    manager->switchToTheme(KXThemeTypeNight);
    // The expected colours are looked up after the switch, so they are the night values; a
    // keyboard still holding its day colours fails wherever the two differ.
    EXPECT_EQ(comment->inputTextView()->textColor(), KXAppEngine::colorForColorKey("T2"));
    EXPECT_EQ(comment->inputBGView()->backgroundColor(), KXAppEngine::colorForColorKey("B13"));
    EXPECT_EQ(signature->coverColor(), KXAppEngine::colorForColorKey("B14"));
    EXPECT_EQ(comment->faceBTN()->image(ui::ControlStateNormal), ui::imageNamed("表情"));
}
