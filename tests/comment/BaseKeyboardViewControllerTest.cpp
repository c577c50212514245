#include "BaseKeyboardScreenFixture.h"

#include "post/PostScreens.h"
#include "post/VZDynamicPublish.h"

#include "ui/Screen.h"
#include "ui/controls/Button.h"
#include "ui/controls/TextView.h"
#include "ui/testing/TouchInput.h"

#include <QPointer>

#include <functional>
#include <memory>

namespace {

using BaseKeyboardScreenMaker = std::function<BaseKeyboardRecordingScreen *(BaseKeyboardScreenFixture &)>;

class BaseKeyboardViewControllerTest : public BaseKeyboardScreenFixture {
protected:
    template <class Screen>
    BaseKeyboardScreenMaker maker()
    {
        return [](BaseKeyboardScreenFixture &fixture) -> BaseKeyboardRecordingScreen * {
            return static_cast<BaseKeyboardViewControllerTest &>(fixture).open<Screen>();
        };
    }

    std::shared_ptr<CommentViewModel> countedRecord(const QString &placeholder = QStringLiteral("P"))
    {
        auto record = std::make_shared<CommentViewModel>();
        record->likeCnt = "11";
        record->unLikeCnt = "22";
        record->commentCnt = "33";
        record->btnState = 2;
        record->placeholder = placeholder;
        return record;
    }
};

TEST_F(BaseKeyboardViewControllerTest, EachBarTypeBuildsItsBarAndKeyboardAndShowsItsValues)
{
    struct Case {
        const char *desc;
        BaseKeyboardScreenMaker make;
        bool bar;
        bool onTheBottom;
        int keyboardType;
        int maxLength;
        QString defaultPlaceholder;
        // Which of the record's values reach the bar: like, dislike, comment, state.
        bool like, unlike, comment, state;
    };
    const Case cases[] = {
        {"type 1, news", maker<BaseKeyboardBarScreen<1>>(), true, false, 1, 200, "请输入评论", true, true, true, true},
        {"type 2", maker<BaseKeyboardBarScreen<2>>(), true, false, 0, 200, "请输入评论", true, false, true, true},
        {"type 3, comment list", maker<BaseKeyboardBarScreen<3>>(), true, true, 1, 140, "请输入评论", false, false,
         false, false},
        {"type 4", maker<BaseKeyboardBarScreen<4>>(), true, false, 0, 200, "请输入评论", true, true, true, true},
        {"type 5", maker<BaseKeyboardBarScreen<5>>(), true, false, 0, 200, "请输入评论", true, true, true, true},
        {"type 6, post", maker<BaseKeyboardBarScreen<6>>(), true, false, 0, 200, "请输入评论", false, false, false,
         true},
        {"another number", maker<BaseKeyboardBarScreen<7>>(), false, false, 0, 200, "请输入评论", false, false,
         false, false},
        {"no showComment", maker<BaseKeyboardPlainScreen>(), false, false, 0, 200, "", false, false, false, false},
    };
    for (const Case &c : cases) {
        BaseKeyboardRecordingScreen *screen = c.make(*this);
        ASSERT_NE(screen, nullptr) << c.desc;
        CommentKeyBoard *keyboard = screen->keyboard();
        ASSERT_NE(keyboard, nullptr) << c.desc;
        EXPECT_EQ(keyboard->delegate(), screen) << c.desc;
        EXPECT_EQ(keyboard->type(), c.keyboardType) << c.desc;
        EXPECT_EQ(keyboard->maxLength(), c.maxLength) << c.desc;
        EXPECT_EQ(keyboard->placeHolder(), "说点什么吧...") << c.desc;
        EXPECT_EQ(screen->defaultPlaceholder(), c.defaultPlaceholder) << c.desc;
        EXPECT_EQ(screen->commentViewdata()->placeholder, c.defaultPlaceholder) << c.desc;
        EXPECT_EQ(screen->showOnTheBottom(), c.onTheBottom) << c.desc;
        EXPECT_EQ(keyboard->alwaysShow(), c.onTheBottom) << c.desc;
        EXPECT_EQ(keyboard->superview() == screen->view(), c.onTheBottom)
            << c.desc << ": only the bottom keyboard lives in the screen's view";

        YJCommentView *bar = screen->yjCommentView();
        ASSERT_EQ(bar != nullptr, c.bar) << c.desc;
        if (!bar)
            continue;
        EXPECT_EQ(bar->delegate(), screen) << c.desc;
        EXPECT_EQ(bar->superview(), screen->view()) << c.desc;
        EXPECT_EQ(bar->isHidden(), c.onTheBottom) << c.desc;
        EXPECT_DOUBLE_EQ(bar->frame().width(), ui::Screen::bounds().width()) << c.desc;
        EXPECT_DOUBLE_EQ(bar->frame().maxY(), screen->view()->bounds().height()) << c.desc;

        const QString like = bar->likeCnt(), unlike = bar->unlikeCnt(), comment = bar->commentCnt();
        const int state = bar->btnState();
        keyboard->setText("unsent");
        screen->setCommentViewdata(countedRecord());
        EXPECT_EQ(keyboard->text(), "") << c.desc << ": a new record discards the unsent text";
        EXPECT_EQ(bar->likeCnt(), c.like ? "11" : like) << c.desc;
        EXPECT_EQ(bar->unlikeCnt(), c.unlike ? "22" : unlike) << c.desc;
        EXPECT_EQ(bar->commentCnt(), c.comment ? "33" : comment) << c.desc;
        EXPECT_EQ(bar->btnState(), c.state ? 2 : state) << c.desc;
        EXPECT_EQ(screen->defaultPlaceholder(), "P") << c.desc;
        EXPECT_EQ(keyboard->placeHolder(), "P") << c.desc;
    }
}

TEST_F(BaseKeyboardViewControllerTest, ARecordWithAnEmptyPlaceholderLeavesTheKeyboardWithout)
{
    BaseKeyboardRecordingScreen *screen = open<BaseKeyboardBarScreen<1>>();
    screen->setCommentViewdata(countedRecord(""));
    EXPECT_EQ(screen->keyboard()->placeHolder(), "");
    EXPECT_EQ(screen->defaultPlaceholder(), "");
}

TEST_F(BaseKeyboardViewControllerTest, TheResizeViewEndsWhereTheBarBegins)
{
    BaseKeyboardRecordingScreen *screen = open<BaseKeyboardBarScreen<1>>();
    auto *content = new ui::View(ui::Rect(0, 64, 375, 900));
    screen->view()->addSubview(content);
    screen->setResizeView(content);
    EXPECT_DOUBLE_EQ(content->frame().maxY(), screen->yjCommentView()->frame().y());
    EXPECT_DOUBLE_EQ(content->frame().y(), 64);

    BaseKeyboardRecordingScreen *plain = open<BaseKeyboardPlainScreen>();
    auto *alone = new ui::View(ui::Rect(0, 64, 375, 900));
    plain->view()->addSubview(alone);
    plain->setResizeView(alone);
    EXPECT_DOUBLE_EQ(alone->frame().height(), 900) << "without a bar the layout stays";
}

TEST_F(BaseKeyboardViewControllerTest, TheReplyOpeningClearsTheTextOnlyForANewTarget)
{
    using Id = std::optional<QString>;
    struct Target {
        Id topic, user, post;
    };
    struct Case {
        const char *desc;
        Target before, after;
        bool cleared;
    };
    const Case cases[] = {
        {"same target", {"t1", "u1", "r1"}, {"t1", "u1", "r1"}, false},
        {"another user", {"t1", "u1", "r1"}, {"t1", "u2", "r1"}, true},
        {"another reply", {"t1", "u1", "r1"}, {"t1", "u1", "r2"}, true},
        {"another topic", {"t1", "u1", "r1"}, {"t2", "u1", "r1"}, true},
        {"the user absent both times", {"t1", std::nullopt, "r1"}, {"t1", std::nullopt, "r1"}, true},
        {"an empty user both times", {"t1", "", "r1"}, {"t1", "", "r1"}, false},
        {"absent after empty", {"t1", "", "r1"}, {"t1", std::nullopt, "r1"}, true},
    };
    BaseKeyboardRecordingScreen *screen = open<BaseKeyboardBarScreen<6>>();
    CommentKeyBoard *keyboard = screen->keyboard();
    for (const Case &c : cases) {
        screen->showCommentKeyboardWithPlaceHolderTopicIDParentIDToUserIDPreIDPostIDMaxComment(
            "回复A", c.before.topic, "p1", c.before.user, "pre1", c.before.post, 100);
        keyboard->setText("unsent");
        screen->showCommentKeyboardWithPlaceHolderTopicIDParentIDToUserIDPreIDPostIDMaxComment(
            "回复B", c.after.topic, "p2", c.after.user, "pre2", c.after.post, 120);
        EXPECT_EQ(keyboard->text(), c.cleared ? "" : "unsent") << c.desc;
        const CommentViewModel &record = *screen->commentViewdata();
        EXPECT_EQ(record.topicID, c.after.topic) << c.desc;
        EXPECT_EQ(record.parentID, Id("p2")) << c.desc;
        EXPECT_EQ(record.toUserID, c.after.user) << c.desc;
        EXPECT_EQ(record.preID, Id("pre2")) << c.desc;
        EXPECT_EQ(record.toPostID, c.after.post) << c.desc;
        EXPECT_TRUE(keyboard->isShow()) << c.desc;
        EXPECT_EQ(keyboard->placeHolder(), "回复B") << c.desc;
        EXPECT_EQ(screen->currentPlaceholder(), "回复B") << c.desc;
        EXPECT_EQ(keyboard->maxLength(), 120) << c.desc;
    }
}

TEST_F(BaseKeyboardViewControllerTest, TheFloorOpeningNeverClearsAndKeepsTheReplyAnswered)
{
    BaseKeyboardRecordingScreen *screen = open<BaseKeyboardBarScreen<6>>();
    CommentKeyBoard *keyboard = screen->keyboard();
    screen->showCommentKeyboardWithPlaceHolderTopicIDParentIDToUserIDPreIDPostIDMaxComment("A", "t1", "p1", "u1",
                                                                                           "x", "r1", 200);
    keyboard->setText("unsent");
    screen->showCommentKeyboardWithPlaceHolderTopicIDParentIDToUserIDPreIDMaxComment("B", "t2", std::nullopt, "u2",
                                                                                     std::nullopt, 50);
    EXPECT_EQ(keyboard->text(), "unsent");
    const CommentViewModel &record = *screen->commentViewdata();
    EXPECT_EQ(record.topicID, std::optional<QString>("t2"));
    EXPECT_EQ(record.parentID, std::nullopt) << "absent stays absent, not the empty text";
    EXPECT_EQ(record.toUserID, std::optional<QString>("u2"));
    EXPECT_EQ(record.preID, std::nullopt);
    EXPECT_EQ(record.toPostID, std::optional<QString>("r1"));
    EXPECT_TRUE(keyboard->isShow());
    EXPECT_EQ(keyboard->placeHolder(), "B");
    EXPECT_EQ(keyboard->maxLength(), 50);
}

TEST_F(BaseKeyboardViewControllerTest, TheNewsOpeningClearsTheTextOnANewTopicOrParent)
{
    using Id = std::optional<QString>;
    struct Case {
        const char *desc;
        Id topic, parent;
        bool cleared;
    };
    const Case cases[] = {
        {"same topic and parent", "n1", "p1", false},
        {"new topic", "n2", "p1", true},
        {"new parent", "n1", "p2", true},
        {"no parent either time", "n1", std::nullopt, true},
    };
    BaseKeyboardRecordingScreen *screen = open<BaseKeyboardBarScreen<1>>();
    CommentKeyBoard *keyboard = screen->keyboard();
    for (const Case &c : cases) {
        const Id firstParent = c.parent ? Id("p1") : std::nullopt;
        screen->showNewsCommentKeyboardWithPlaceHolder("评论", "n1", firstParent, 200);
        keyboard->setText("unsent");
        screen->showNewsCommentKeyboardWithPlaceHolder("回复", c.topic, c.parent, 90);
        EXPECT_EQ(keyboard->text(), c.cleared ? "" : "unsent") << c.desc;
        EXPECT_EQ(screen->commentViewdata()->topicID, c.topic) << c.desc;
        EXPECT_EQ(screen->commentViewdata()->parentID, c.parent) << c.desc;
        EXPECT_TRUE(keyboard->isShow()) << c.desc;
        EXPECT_EQ(keyboard->placeHolder(), "回复") << c.desc;
        EXPECT_EQ(screen->currentPlaceholder(), "回复") << c.desc;
        EXPECT_EQ(keyboard->maxLength(), 90) << c.desc;
    }
}

TEST_F(BaseKeyboardViewControllerTest, PicturesNeedATopicId)
{
    struct Case {
        const char *desc;
        std::optional<QString> topic;
        bool pictures;
    };
    const Case cases[] = {{"absent", std::nullopt, false},
                          {"empty", "", false},
                          {"a null marker", "(null)", false},
                          {"blanks", "  ", false},
                          {"an id", "t9", true}};
    BaseKeyboardRecordingScreen *screen = open<BaseKeyboardBarScreen<6>>();
    for (const Case &c : cases) {
        screen->showNewsCommentKeyboardWithPlaceHolder("", c.topic, "p", 200);
        EXPECT_EQ(screen->keyboard()->needPic(), c.pictures) << c.desc << " (news opening)";
        screen->showCommentKeyboardWithPlaceHolderTopicIDParentIDToUserIDPreIDMaxComment("", c.topic, "p", "u", "x",
                                                                                         200);
        EXPECT_EQ(screen->keyboard()->needPic(), c.pictures) << c.desc << " (floor opening)";
    }
}

TEST_F(BaseKeyboardViewControllerTest, ClosingEmptyDropsOnlyTheUserAndReplyAnswered)
{
    BaseKeyboardRecordingScreen *screen = open<BaseKeyboardBarScreen<6>>();
    CommentKeyBoard *keyboard = screen->keyboard();
    screen->showCommentKeyboardWithPlaceHolderTopicIDParentIDToUserIDPreIDPostIDMaxComment("回复u1", "t1", "p1", "u1",
                                                                                           "x1", "r1", 200);
    keyboard->setText("half a reply");
    keyboard->dismiss();
    const CommentViewModel &record = *screen->commentViewdata();
    EXPECT_EQ(record.toUserID, std::optional<QString>("u1")) << "closed with text: the target survives";
    EXPECT_EQ(record.toPostID, std::optional<QString>("r1"));
    EXPECT_EQ(keyboard->placeHolder(), "回复u1");

    screen->onBtnClicked(0);
    EXPECT_EQ(keyboard->text(), "half a reply") << "the write button reopens the same reply";
    EXPECT_EQ(record.toUserID, std::optional<QString>("u1"));
    EXPECT_EQ(record.toPostID, std::optional<QString>("r1"));

    keyboard->setText("");
    keyboard->dismiss();
    EXPECT_EQ(record.toUserID, std::optional<QString>("")) << "emptied, not made absent";
    EXPECT_EQ(record.toPostID, std::optional<QString>(""));
    EXPECT_EQ(record.topicID, std::optional<QString>("t1"));
    EXPECT_EQ(record.parentID, std::optional<QString>("p1"));
    EXPECT_EQ(record.preID, std::optional<QString>("x1"));
    EXPECT_EQ(keyboard->placeHolder(), "说点什么吧...");
}

TEST_F(BaseKeyboardViewControllerTest, TheBarsButtonsEndTheirEventsAndReachTheHooks)
{
    BaseKeyboardRecordingScreen *screen = open<BaseKeyboardBarScreen<1>>();
    CommentKeyBoard *keyboard = screen->keyboard();
    keyboard->setPlaceHolder("old");
    for (const int code : {1, 2, 3, 9})
        screen->onBtnClicked(code);
    EXPECT_EQ(recorded("eventEnd"), (QStringList{"topic_up", "topic_down", "topic_comment"}));
    EXPECT_EQ(screen->calls, (QStringList{"like", "unlike", "comment"}));
    EXPECT_FALSE(keyboard->isShow());

    screen->onBtnClicked(0);
    EXPECT_EQ(screen->calls.last(), "willShow(closed)") << "the hook runs before the keyboard opens";
    EXPECT_TRUE(keyboard->isShow());
    EXPECT_EQ(keyboard->placeHolder(), "");
}

TEST_F(BaseKeyboardViewControllerTest, HooksAScreenDoesNotAnswerAreSkipped)
{
    class SilentScreen : public BaseKeyboardViewController, public BaseKeyboardShowComment {
    public:
        int showComment() override { return 1; }
    };
    SilentScreen *screen = open<SilentScreen>();
    for (const int code : {0, 1, 2, 3})
        screen->onBtnClicked(code);
    EXPECT_EQ(recorded("eventEnd").size(), 3);
    EXPECT_TRUE(screen->keyboard()->isShow());
}

TEST_F(BaseKeyboardViewControllerTest, TheBarsWriteButtonOpensTheKeyboardForALoggedInUser)
{
    logIn();
    BaseKeyboardRecordingScreen *screen = open<BaseKeyboardBarScreen<1>>();
    ui::Button *write = screen->yjCommentView()->writeCommentBtn();
    ASSERT_NE(write, nullptr);
    ui::test::tap(write);
    EXPECT_TRUE(ui::test::runUntil([screen] { return screen->keyboard()->isShow(); }));
    EXPECT_TRUE(screen->calls.contains("willShow(closed)"));
}

TEST_F(BaseKeyboardViewControllerTest, TheFullScreenEditorIsPushedWithTheTargetTextAndPictures)
{
    BaseKeyboardRecordingScreen *screen = open<BaseKeyboardBarScreen<6>>();
    CommentKeyBoard *keyboard = screen->keyboard();
    screen->showCommentKeyboardWithPlaceHolderTopicIDParentIDToUserIDPreIDMaxComment("", "t5", "p5", "u5",
                                                                                     std::nullopt, 200);
    keyboard->setText("长评论");
    const photos::AssetPtr first = pickedPhoto("a.jpg", Qt::red), second = pickedPhoto("b.jpg", Qt::blue);
    keyboard->setImgsArray(photos::makeAssetList({first, second}));

    // The editor is the post library's, made by the name it registers.
    ASSERT_TRUE(PostScreens::registerAll());
    screen->commentKeyboard_fullScreenButtonClickInKeyboard(keyboard);
    auto *editor = dynamic_cast<VZDynamicPublish *>(navigation->topViewController());
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(ui::test::runUntil([editor] { return editor->appearance() == ui::ViewController::Appearance::Appeared; }));
    EXPECT_EQ(editor->parentID(), "p5");
    EXPECT_EQ(editor->topicID(), "t5");
    EXPECT_EQ(editor->toUserID(), "u5");
    EXPECT_EQ(editor->textView()->text(), "长评论");
    EXPECT_EQ(editor->imageArray(), (photos::AssetList{first, second}));

    ASSERT_TRUE(editor->sendSuccessBlock());
    editor->sendSuccessBlock()();
    EXPECT_EQ(screen->calls.count("refresh"), 1);
}

TEST_F(BaseKeyboardViewControllerTest, TheKeyboardHidesWhileTheScreenIsAwayAndComesToTheFront)
{
    BaseKeyboardRecordingScreen *screen = open<BaseKeyboardBarScreen<3>>();
    CommentKeyBoard *keyboard = screen->keyboard();
    ui::View *root = screen->view();
    EXPECT_EQ(root->subviews().back(), keyboard) << "the keyboard on top, then the bar";
    EXPECT_EQ(root->subviews().at(root->subviews().size() - 2), screen->yjCommentView());
    EXPECT_FALSE(keyboard->isHidden());

    auto *next = new ui::ViewController;
    navigation->pushViewController(next, false);
    EXPECT_TRUE(ui::test::runUntil([next] { return next->appearance() == ui::ViewController::Appearance::Appeared; }));
    EXPECT_TRUE(keyboard->isHidden());

    root->addSubview(new ui::View(ui::Rect(0, 0, 10, 10)));
    navigation->popViewControllerAnimated(false);
    EXPECT_TRUE(ui::test::runUntil([screen] { return screen->appearance() == ui::ViewController::Appearance::Appeared; }));
    EXPECT_FALSE(keyboard->isHidden());
    EXPECT_EQ(root->subviews().back(), keyboard) << "in front of what the screen added meanwhile";
}

TEST_F(BaseKeyboardViewControllerTest, TheKeyboardGoesWithItsScreen)
{
    BaseKeyboardRecordingScreen *screen = open<BaseKeyboardBarScreen<1>>();
    screen->onBtnClicked(0);
    QPointer<CommentKeyBoard> keyboard = screen->keyboard();
    ASSERT_TRUE(keyboard);
    ASSERT_NE(keyboard->superview(), screen->view()) << "shown over the window";
    window->setRootViewController(nullptr);
    EXPECT_TRUE(ui::test::runUntil([&keyboard] { return keyboard.isNull(); }));
    navigation = nullptr;
}

} // namespace
