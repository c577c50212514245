// The editor's modes, its control bar and boards with the keyboard, the
// geometry of each state (frames and pixels), leaving, and the picture
// strip with its badge and hint; pictures of the modes in both themes at
// two screen widths.
#include "PostEditFixture.h"

#include "../widgets/ThemeShotFixture.h"

#include "comment/DynamicsImageView.h"
#include "comment/PhotoTableViewController.h"

#include "ui/Screen.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/keyboard/Keyboard.h"
#include "ui/testing/Rendering.h"

#include <map>
#include <vector>

namespace {

// Pixels per point. The renders and the conversion in pixel() must use the same value, or the
// samples land in the wrong place.
constexpr double kShotScale = 2;

// Reads the editor's state through its views: frames for the layout, rendered pixels for the
// colours, and tags for the boards and picture cells. Frames are read after keyboardUp() or
// keyboardDown() where the keyboard moves, since they change while it does.
class VZDynamicPublishBoardsTest : public PostEditFixture {
protected:
    // The theme and screen size are put back here and not at the end of a test, because TearDown
    // also runs after an ASSERT has cut the test short. It comes before the base class takes its
    // own fixture down.
    void TearDown() override
    {
        manager->switchToTheme(KXThemeTypeDay);
        host.setScreenSize(ui::HostWindow::defaultSize());
        PostEditFixture::TearDown();
    }
    // Focus and visibility can both be true while the views are still moving, so the wait also
    // needs every animation to have ended.
    static bool keyboardUp(VZDynamicPublish *editor)
    {
        return ui::test::runUntil([editor] {
            return editor->textView()->isFirstResponder() && ui::Keyboard::shared().isVisible()
                && ui::Animation::runningCount() == 0;
        }, 10000);
    }
    // Says nothing about focus, and returns at once when the keyboard is already down and nothing
    // moves.
    static bool keyboardDown()
    {
        return ui::test::runUntil([] { return !ui::Keyboard::shared().isVisible() && ui::Animation::runningCount() == 0; },
                                  10000);
    }
    // The colour drawn at a point of the editor's view.
    static QColor pixel(const QImage &shot, double x, double y)
    {
        // Points become pixels by cutting off the fraction: 340.5 points is pixel 681.
        return shot.pixelColor(int(x * kShotScale), int(y * kShotScale));
    }
    // Hands pictures over through the notification the editor listens to, so a test needs no open
    // picker.
    void postPictures(const photos::AssetList &pictures)
    {
        fnd::NotificationCenter::defaultCenter().post(PhotoTableViewController::PhotoNotification,
                                                      QVariant::fromValue(photos::makeAssetList(pictures)));
    }
    // Finds a cell by its tag, counted from zero, whether it holds a picture, is the add cell or
    // is hidden. A wrong index gives null.
    static DynamicsImageView *cell(VZDynamicPublish *editor, int index)
    {
        return dynamic_cast<DynamicsImageView *>(
            editor->imageScroll()->viewWithTag(VZDynamicPublish::PictureCellTagBase + index));
    }
};

TEST_F(VZDynamicPublishBoardsTest, EachWayOfMakingItGivesItsButtonsAndTitles)
{
    // An ASSERT inside signIn() only leaves signIn(); this wrapper makes its failure end the test
    // too.
    ASSERT_NO_FATAL_FAILURE(signIn());
    const struct {
        const char *desc;
        // A function and not a ready editor, so each one is built only when its turn comes.
        std::function<VZDynamicPublish *()> make;
        QStringList buttons;
        QString title, send;
        bool topicLabel;
    } cases[] = {
        {"a post on the square", [] { return new VZDynamicPublish(true); }, {"表情", "图片", "话题"}, "发表动态", "发表", false},
        {"a post in the older root", [] { return new VZDynamicPublish(); }, {"表情", "图片"}, "发表动态", "发表", false},
        {"a post in a topic", [] { return new VZDynamicPublish(topic("301", "晨星")); }, {"表情", "图片", "话题"},
         "发表动态", "发表", true},
        {"a reply to a post", [] { return new VZDynamicPublish("p1", "6001", "u2", "", {}); }, {"表情", "图片"}, "回复",
         "回复", false},
        {"a reply without its post", [] { return new VZDynamicPublish("p1", "", "u2", "", {}); }, {"表情"}, "回复",
         "回复", false},
    };
    const double w = ui::Screen::bounds().width();
    for (const auto &c : cases) {
        // Every case gets a new root and navigation controller from push(), so nothing carries
        // over from the editor before.
        VZDynamicPublish *editor = push(c.make());
        EXPECT_EQ(editor->btnarray(), c.buttons) << c.desc;
        EXPECT_EQ(editor->title(), c.title) << c.desc;
        EXPECT_EQ(editor->rightbutton()->title(ui::ControlStateNormal), c.send) << c.desc;
        // Nothing is written or picked yet, so there is nothing to send.
        EXPECT_FALSE(editor->rightbutton()->isEnabled()) << c.desc;
        EXPECT_TRUE(editor->navigationItem()->hidesBackButton()) << c.desc;
        for (int i = 0; i < c.buttons.size(); ++i) {
            ui::Button *button = editor->controlButton(c.buttons.at(i));
            ASSERT_NE(button, nullptr) << c.desc;
            // Buttons are tagged from 1000 in the order of btnarray(), so the same title can have
            // another tag in another mode.
            EXPECT_EQ(button->tag(), 1000 + i) << c.desc;
            EXPECT_EQ(button->frame(), ui::Rect(60 * i, 0, 60, 45)) << c.desc;
            // A button's board has the button's index on top of 2000, but 话题 has none. On the
            // square, 2000 and 2001 exist and 2002 does not.
            EXPECT_EQ(editor->view()->viewWithTag(2000 + i) != nullptr, c.buttons.at(i) != "话题") << c.desc;
        }
        EXPECT_EQ(editor->topicLabel() != nullptr, c.topicLabel) << c.desc;
        if (c.topicLabel) {
            EXPECT_EQ(editor->topicLabel()->text(), "#晨星#") << c.desc;
            // The label's height is a share of the screen's width: about 44 at a width of 375. The
            // text view then starts where the label ends.
            EXPECT_EQ(editor->topicLabel()->frame(), ui::Rect(11.25, 0, 351, 0.117333 * w)) << c.desc;
            EXPECT_EQ(editor->textView()->frame().y(), 0.117333 * w) << c.desc << ": the text starts under it";
        } else {
            // Without the label only a small margin is left above the text: 15 at a width of 375.
            EXPECT_EQ(editor->textView()->frame().y(), 0.04 * w) << c.desc;
        }
        // Takes the editor off the window before the next case puts its own there.
        window->setRootViewController(nullptr);
    }
}

// One editor is taken through all its states in order, so each step starts from where the one
// before left it.
TEST_F(VZDynamicPublishBoardsTest, TheGeometryFollowsTheKeyboardAndTheBoards)
{
    VZDynamicPublish *editor = push(new VZDynamicPublish(true));
    // The positions have two bases: with the keyboard up they count from the view's own height v,
    // with a board or nothing up from the screen's height h less 64.
    const double w = ui::Screen::bounds().width(), h = ui::Screen::bounds().height();
    const double v = editor->view()->bounds().height();
    const QColor bar = KXAppEngine::colorForColorKey("B13");
    const QColor board = KXAppEngine::colorForColorKey("B3");
    // If the two colours were the same, the pixel checks couldn't tell the bar from a board.
    ASSERT_NE(bar, board);
    // The text view takes 93 percent of the width and is centred: 348.75 wide at x 13.125 on a
    // 375-wide screen.
    EXPECT_EQ(editor->textView()->frame().x(), (w - 0.93 * w) / 2);
    EXPECT_EQ(editor->textView()->frame().width(), 0.93 * w);
    EXPECT_TRUE(editor->navigationController() && interactive->pan() && !interactive->pan()->isEnabled())
        << "no swipe back while shown";

    ASSERT_TRUE(keyboardUp(editor)) << "the keyboard opens at once";
    const double k = ui::Keyboard::Height;
    // The bar, 45 high, stands directly on the keyboard.
    EXPECT_EQ(editor->controlView()->frame(), ui::Rect(0, v - k - 45, w, 45));
    EXPECT_EQ(editor->textView()->frame().height(), v - 45 - k - 46.875);
    QImage shot = ui::test::render(editor->view(), kShotScale);
    // Ten points from the right edge and halfway down the bar, well past the three 60-point
    // buttons, so only the bar's own colour is there.
    EXPECT_TRUE(widgetshots::drawnAs(pixel(shot, w - 10, v - k - 45 + 22), bar)) << "the bar on the keyboard";

    // The emoji board comes up in the keyboard's place.
    ui::test::tap(editor->controlButton("表情"));
    // The board replaces the keyboard, so the frames below are final only once the keyboard is
    // gone.
    ASSERT_TRUE(keyboardDown());
    EXPECT_TRUE(editor->isSelectFaceBoard());
    EXPECT_TRUE(editor->controlButton("表情")->isSelected());
    // While the board is up the button shows the keyboard picture, since another tap brings the
    // keyboard back.
    EXPECT_EQ(editor->controlButton("表情")->image(ui::ControlStateSelected), ui::imageNamed("keyboardIcon"));
    // On a screen 667 high the board starts at 386 and the bar above it at 341.
    EXPECT_EQ(editor->controlView()->frame().y(), h - 64 - 217 - 45);
    ui::View *emoji = editor->view()->viewWithTag(2000);
    EXPECT_FALSE(emoji->isHidden());
    EXPECT_EQ(emoji->frame(), ui::Rect(0, h - 64 - 217, w, 217));
    EXPECT_EQ(editor->textView()->frame().height(), h - 217 - 84 - 63.75 + 15);
    // A render is a picture of one moment, so each state needs a new one.
    shot = ui::test::render(editor->view(), kShotScale);
    EXPECT_TRUE(widgetshots::drawnAs(pixel(shot, w - 10, h - 64 - 217 - 45 + 22), bar));

    // A tap outside with the board up: everything down.
    editor->touchesBegan({}, ui::Event(0, {}, nullptr));
    ASSERT_TRUE(keyboardDown());
    EXPECT_FALSE(editor->isSelectFaceBoard());
    EXPECT_EQ(editor->controlView()->frame().y(), h - 64 - 45);
    // The emoji board and the picture container (tag 1999) are both moved to the bottom edge,
    // right under the bar.
    EXPECT_EQ(emoji->frame().y(), h - 64);
    EXPECT_EQ(editor->view()->viewWithTag(1999)->frame().y(), h - 64);
    // Differs from the height after the keyboard alone has closed: on a screen 667 high it is
    // 462.875 here and 312.25 at the end of this test. The two must not be merged into one
    // expectation.
    EXPECT_EQ(editor->textView()->frame().height(), h - 74 - 45 - 37.5 - 47.625);
    shot = ui::test::render(editor->view(), kShotScale);
    EXPECT_TRUE(widgetshots::drawnAs(pixel(shot, w - 10, h - 64 - 45 + 22), bar)) << "the bar at the bottom";

    // The emoji button twice: the board, then the keyboard again.
    ui::test::tap(editor->controlButton("表情"));
    // The second tap means "back to the keyboard" only if the first one really opened the board.
    ASSERT_TRUE(editor->isSelectFaceBoard());
    ui::test::tap(editor->controlButton("表情"));
    ASSERT_TRUE(keyboardUp(editor));
    EXPECT_FALSE(editor->isSelectFaceBoard());
    EXPECT_FALSE(editor->controlButton("表情")->isSelected());
    // The board is hidden when the keyboard takes over, not just moved under it.
    EXPECT_TRUE(emoji->isHidden());
    EXPECT_EQ(editor->controlView()->frame().y(), v - k - 45);

    // The keyboard up and down again with no board: the keyboard-down heights.
    editor->textView()->resignFirstResponder();
    // No board was open this time, so the editor takes its keyboard-down path and not the one of a
    // touch outside.
    ASSERT_TRUE(keyboardDown());
    EXPECT_EQ(editor->controlView()->frame().y(), h - 64 - 45);
    EXPECT_EQ(editor->textView()->frame().height(), h - 217 - 74 - 63.75);

    // Back with nothing written leaves at once; swipe-back is on again.
    editor->onBack();
    // No alert, as there is no text or picture to lose.
    EXPECT_EQ(alert(), nullptr);
    ASSERT_TRUE(appeared(root));
    // The swipe was switched off while the editor showed; leaving has to give it back to the
    // screens below.
    EXPECT_TRUE(interactive->pan()->isEnabled());
}

// Nine is the limit, and the strip has exactly nine places, so at the limit no place is left for
// the add cell.
TEST_F(VZDynamicPublishBoardsTest, NinePicturesFillTheStripAndRemovingOneBringsTheAddCellBack)
{
    VZDynamicPublish *editor = push(new VZDynamicPublish(true));
    ui::test::tap(editor->controlButton("图片"));
    // The picker comes in a navigation controller of its own, presented over the one that holds
    // the editor.
    auto *picker = dynamic_cast<BZInteractiveNavigationController *>(navigation->presentedViewController());
    ASSERT_NE(picker, nullptr) << "no picture yet: the picker opens";
    EXPECT_NE(dynamic_cast<PhotoTableViewController *>(picker->topViewController()), nullptr);
    bool gone = false;
    // The dismissal reports through its callback, so the test waits for the flag before it touches
    // the editor again.
    navigation->dismissViewControllerAnimated(false, [&gone] { gone = true; });
    ASSERT_TRUE(ui::test::runUntil([&gone] { return gone; }));

    // Nine files with hues 40 apart, so no two pictures are alike.
    photos::AssetList nine;
    for (int i = 0; i < 9; ++i)
        nine << pickedPhoto(QStringLiteral("p%1.jpg").arg(i), QColor::fromHsv(40 * i, 200, 220));
    postPictures(nine);
    EXPECT_EQ(editor->imageArray(), nine);
    EXPECT_EQ(editor->imageCountLbl()->title(ui::ControlStateNormal), "9");
    EXPECT_FALSE(editor->imageCountLbl()->isHidden());
    EXPECT_EQ(editor->imageHintLbl()->text(), "已选9张，还可以添加0张");
    for (int i = 0; i < 9; ++i) {
        EXPECT_FALSE(cell(editor, i)->isHidden()) << i;
        EXPECT_FALSE(cell(editor, i)->delBtn()->isHidden()) << i << ": a picture, no add cell";
        EXPECT_NE(cell(editor, i)->img()->image(), ui::imageNamed("动态-添加图片")) << i;
        // Cells follow each other every 92.625 points after a margin of 12.375: the first is at
        // 12.375, the ninth at 753.375.
        EXPECT_EQ(cell(editor, i)->frame().x(), 12.375 + 92.625 * i) << i;
    }
    // Nine steps and the margin make 846, so the strip scrolls on a phone's width.
    EXPECT_EQ(editor->imageScroll()->contentSize().width, 92.625 * 9 + 12.375);
    EXPECT_TRUE(editor->rightbutton()->isEnabled());

    // Removing the fourth: the add cell comes back at 8, and is reachable.
    ui::test::tap(cell(editor, 3)->delBtn(), std::nullopt);
    ASSERT_EQ(editor->imageArray().size(), 8);
    // The pictures after the removed one move up: the old fifth is now the fourth.
    EXPECT_EQ(editor->imageArray().at(3), nine.at(4));
    EXPECT_EQ(editor->imageCountLbl()->title(ui::ControlStateNormal), "8");
    EXPECT_EQ(editor->imageHintLbl()->text(), "已选8张，还可以添加1张");
    // Eight pictures fill the cells 0 to 7, so the add cell is the one at 8.
    DynamicsImageView *add = cell(editor, 8);
    EXPECT_FALSE(add->isHidden());
    EXPECT_TRUE(add->delBtn()->isHidden());
    EXPECT_EQ(add->img()->image(), ui::imageNamed("动态-添加图片"));
    // The strip must still be wide enough to scroll to the add cell, although only eight pictures
    // are left.
    EXPECT_GE(editor->imageScroll()->contentSize().width, add->frame().maxX());
    // p3.jpg is the picture just removed: it leaves the list, but not the disk.
    EXPECT_TRUE(QFile::exists(*KXPickedPhoto::pathForFileName("p3.jpg"))) << "the file stays until the screen goes";
    // A picture's tile does nothing; the add cell opens the picker with the eight chosen.
    ui::test::tap(editor->controlButton("图片"));
    // The board has to be up and the keyboard gone before the cells can be tapped.
    ASSERT_TRUE(keyboardDown());
    ui::test::tap(cell(editor, 0)->img());
    EXPECT_EQ(navigation->presentedViewController(), nullptr);
    EXPECT_TRUE(editor->isSelectImgBoard()) << "a touch inside the board is no touch outside";
    EXPECT_EQ(editor->view()->viewWithTag(1999)->frame().y(), ui::Screen::bounds().height() - 217 - 64);
    // Scrolls to the far end first: the ninth cell starts at 753.375, outside a 375-wide strip,
    // and a tap needs it in sight.
    editor->imageScroll()->setContentOffset(
        ui::Point(editor->imageScroll()->contentSize().width - editor->imageScroll()->bounds().width(), 0));
    ui::test::tap(cell(editor, 8)->img());
    BZInteractiveNavigationController *again = nullptr;
    // The condition stores the controller it finds, so the pointer is ready to use when the wait
    // succeeds.
    ASSERT_TRUE(ui::test::runUntil([&] {
        again = dynamic_cast<BZInteractiveNavigationController *>(navigation->presentedViewController());
        return again != nullptr;
    }, 10000));
    auto *albums = dynamic_cast<PhotoTableViewController *>(again->topViewController());
    ASSERT_NE(albums, nullptr);
    // The picker starts from the eight pictures the editor still has; the nine in the next line is
    // not the number already chosen.
    EXPECT_EQ(*albums->preArray(), editor->imageArray());
    EXPECT_EQ(albums->postImageCount(), 9);
    // Still true from the first dismissal; without this the wait below would end at once.
    gone = false;
    navigation->dismissViewControllerAnimated(false, [&gone] { gone = true; });
    ASSERT_TRUE(ui::test::runUntil([&gone] { return gone; }));

    // With pictures the button shows the board and closes the keyboard.
    ui::test::tap(editor->controlButton("图片"));
    // The same button opened the picker at the start of this test; with pictures in the post it
    // opens the board.
    EXPECT_EQ(navigation->presentedViewController(), nullptr);
    EXPECT_TRUE(editor->isSelectImgBoard());
    ui::View *container = editor->view()->viewWithTag(1999);
    EXPECT_FALSE(container->isHidden());
    // The container has come up from the bottom edge: at a screen height of 667 it starts at 386.
    EXPECT_EQ(container->frame().y(), ui::Screen::bounds().height() - 217 - 64);
    EXPECT_FALSE(editor->textView()->isFirstResponder());
}

// The way down from one picture to none, and then leaving with text.
TEST_F(VZDynamicPublishBoardsTest, RemovingTheOnlyPictureOfAnEmptyPostDisablesSending)
{
    VZDynamicPublish *editor = push(new VZDynamicPublish(true));
    postPictures({pickedPhoto("only.jpg", Qt::red)});
    // A picture without text is enough to send, so removing it must switch the button off again.
    EXPECT_TRUE(editor->rightbutton()->isEnabled());
    EXPECT_EQ(editor->imageHintLbl()->text(), "已选1张，还可以添加8张");
    // The delete button sits on the picture board, so the board is opened first.
    ui::test::tap(editor->controlButton("图片"));
    ui::test::tap(cell(editor, 0)->delBtn());
    EXPECT_TRUE(editor->imageArray().isEmpty());
    EXPECT_FALSE(editor->rightbutton()->isEnabled());
    EXPECT_TRUE(editor->imageCountLbl()->isHidden());
    // With no pictures left the first cell turns into the add cell, and the second is not needed
    // at all.
    EXPECT_EQ(cell(editor, 0)->img()->image(), ui::imageNamed("动态-添加图片"));
    EXPECT_TRUE(cell(editor, 1)->isHidden());

    // Back with text asks first; "放弃" leaves.
    type(editor, "有字");
    editor->onBack();
    // The alert is used through its pointer from here on, so a missing one ends the test.
    ASSERT_NE(alert(), nullptr);
    EXPECT_EQ(alert()->titleLabel()->text(), "放弃发表后已输入的内容会丢失哦~");
    EXPECT_EQ(alert()->buttons().at(0)->title(ui::ControlStateNormal), "取消");
    EXPECT_EQ(alert()->buttons().at(1)->title(ui::ControlStateNormal), "放弃");
    // The second button, at index 1, leaves; the first would keep the editor open.
    ui::test::tap(alert()->buttons().at(1));
    EXPECT_TRUE(appeared(root));
}

// Draws four modes in two themes at two widths, sixteen pictures, and checks a few places in each
// by colour.
TEST_F(VZDynamicPublishBoardsTest, TheModesInBothThemesAtTwoWidths)
{
    const QString folder = sandbox.root() + "/shots";
    // One colour per picture, listed by theme. Widths and modes come in the same order for both
    // themes, so the same index means the same screen: index 5 is the root mode at 375.
    std::map<bool, std::vector<QColor>> backgrounds;
    for (const double width : {320.0, 375.0}) {
        // The size and theme are set before an editor is made, so it is built under them.
        host.setScreenSize(ui::Size(width, width == 320 ? 568 : 667));
        for (const bool night : {false, true}) {
            manager->switchToTheme(night ? KXThemeTypeNight : KXThemeTypeDay);
            const QColor bar = testcolors::bundleTableColor(night, "B13");
            const QColor tag = testcolors::bundleTableColor(night, "T18");
            // The reply here has no post id, so it has just the emoji button; the square and the
            // topic have three and the root two.
            const struct {
                const char *name;
                std::function<VZDynamicPublish *()> make;
            } modes[] = {
                {"square", [] { return new VZDynamicPublish(true); }},
                {"root", [] { return new VZDynamicPublish(); }},
                {"topic", [] { return new VZDynamicPublish(topic("301", "晨星")); }},
                {"reply", [] { return new VZDynamicPublish("p1", "", "u2", "回复", {}); }},
            };
            for (const auto &m : modes) {
                const std::string desc = std::string(m.name) + (night ? " night " : " day ") + std::to_string(int(width));
                VZDynamicPublish *editor = push(m.make());
                // A touch outside puts the keyboard away, so the bar is at the bottom for every
                // picture.
                editor->touchesBegan({}, ui::Event(0, {}, nullptr));
                ASSERT_TRUE(keyboardDown()) << desc;
                const double h = ui::Screen::bounds().height();
                const QImage shot = widgetshots::keepShot(ui::test::render(editor->view(), kShotScale), folder,
                                                          QStringLiteral("editor-%1-%2").arg(m.name).arg(int(width)), night);
                ASSERT_EQ(shot.width(), int(width * kShotScale)) << desc;
                EXPECT_TRUE(widgetshots::drawnAs(pixel(shot, width - 5, h - 64 - 45 + 22), bar)) << desc;
                // A point near the right edge, a third of the way down, where no text is drawn; it
                // is compared between the themes at the end.
                backgrounds[night].push_back(pixel(shot, width - 5, h / 3));
                const int buttons = int(editor->btnarray().size());
                // Each button's picture shows inside its 60-point slot, none beyond the last.
                for (int i = 0; i < 4; ++i) {
                    // The box leaves 10 points free at each side of the slot, so a neighbour's
                    // picture isn't counted: slot 1 is searched from 70 to 110.
                    const int inked = widgetshots::countPixels(shot, ui::Rect(60 * i + 10, h - 64 - 40, 40, 35),
                                                               kShotScale, [&](const QColor &c) {
                                                                   // Counts what is not the bar's colour, so the check
                                                                   // works for any picture and either theme.
                                                                   return !widgetshots::isDrawnAs(c, bar, 12);
                                                               });
                    // Works both ways: a slot with a button must show something, and one past the
                    // last must show nothing. The fourth slot is empty in every mode.
                    EXPECT_EQ(inked > 0, i < buttons) << desc << " button " << i;
                }
                if (std::string(m.name) == "topic") {
                    const int tagged = widgetshots::countPixels(
                        shot, ui::Rect(11.25, 0, 100, 0.117333 * width), kShotScale,
                        [&](const QColor &c) { return widgetshots::isDrawnAs(c, tag, 40); });
                    // Only some pixels have the pure text colour, as the edges of the letters
                    // blend with the background, so a small count is enough.
                    EXPECT_GT(tagged, 20) << desc << ": the topic's tag in T18";
                }
                window->setRootViewController(nullptr);
                // Lets the event loop turn once between two editors.
                ui::test::runFor(0);
            }
        }
    }
    // The loop below reads both lists with one index, so they must be equally long.
    ASSERT_EQ(backgrounds[false].size(), backgrounds[true].size());
    for (size_t i = 0; i < backgrounds[false].size(); ++i)
        EXPECT_FALSE(widgetshots::isDrawnAs(backgrounds[false][i], backgrounds[true][i], 12)) << i << ": the themes differ";
}

// Covers the order where the content comes before the editor is on any screen.
TEST_F(VZDynamicPublishBoardsTest, TextAndPicturesHandedOverLaterShowAtOnce)
{
    auto *editor = new VZDynamicPublish(true);
    const photos::AssetPtr first = pickedPhoto("later1.jpg", Qt::red), second = pickedPhoto("later2.jpg", Qt::blue);
    editor->setContentImageArray("交给编辑器", {first, second});
    EXPECT_TRUE(editor->isViewLoaded()) << "handing over builds the view";
    // The push comes after the hand-over and must keep what was set.
    push(editor);
    EXPECT_EQ(editor->textView()->text(), "交给编辑器");
    EXPECT_EQ(editor->imageArray(), (photos::AssetList{first, second}));
    EXPECT_EQ(editor->imageHintLbl()->text(), "已选2张，还可以添加7张");
    EXPECT_EQ(editor->imageCountLbl()->title(ui::ControlStateNormal), "2");
    // The two pictures take the cells 0 and 1, so the add cell follows at 2.
    EXPECT_EQ(cell(editor, 2)->img()->image(), ui::imageNamed("动态-添加图片"));
    EXPECT_TRUE(editor->rightbutton()->isEnabled());

    // An empty text and no pictures change nothing.
    editor->setContentImageArray("", {});
    // Empty arguments mean "nothing to hand over", not "clear", so the text and both pictures
    // stay.
    EXPECT_EQ(editor->textView()->text(), "交给编辑器");
    EXPECT_EQ(editor->imageArray().size(), 2);
}

} // namespace
