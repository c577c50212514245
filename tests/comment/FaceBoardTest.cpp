/*
 * Drives a FaceBoard by direct calls and simulated touches, and checks its key grid, its editing
 * of a bound text view or text field, the limit on faces and the paging. The usual path is to set
 * a text and the board's own caret, tap a key or call its handler, then compare the text, the
 * caret and what the listener heard. Carets count UTF-16 units, so "[微笑]" is four long. Toast and
 * animation settings are shared by the whole process, so the fixture sets them before a case and
 * puts them back after it.
 */
#include "comment/FaceBoard.h"
#include "comment/FaceBoardDelegate.h"
#include "comment/FaceButton.h"

#include "foundation/Bundle.h"
#include "support/TempSandbox.h"
#include "ui/Animation.h"
#include "ui/HostWindow.h"
#include "ui/Window.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/PageControl.h"
#include "ui/controls/TextField.h"
#include "ui/controls/TextView.h"
#include "ui/overlays/Toast.h"
#include "ui/scroll/ScrollView.h"
#include "ui/testing/EventLoop.h"
#include "ui/testing/TouchInput.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

std::string faceBoardTestText(const QString &text)
{
    return text.toStdString();
}

// Hears the board's text changes with the text as it was then.
class FaceBoardTestListener : public QObject, public FaceBoardDelegate {
public:
    void textViewDidChange(ui::TextView *textView) override
    {
        views.push_back(textView);
        texts << (textView ? textView->text() : QString());
    }
    std::vector<ui::TextView *> views;
    QStringList texts;
};

// A phone screen with a board at the bottom and a text view above it; the
// board types into the text view and tells the listener.
class FaceBoardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        host.show();
        window = new ui::Window(&host);
        window->setBackgroundColor(Qt::white);
        window->makeKeyAndVisible();
        textView = new ui::TextView(ui::Rect(10, 80, 355, 100));
        window->addSubview(textView);
        // The size passed here does not last, as the board makes itself 375 by 177. The y of 490
        // is 667 - 177, which puts the finished board at the bottom of the screen.
        board = new FaceBoard(ui::Rect(0, 490, 100, 50));
        window->addSubview(board);
        board->setInputTextView(textView);
        board->setDelegate(&listener);
        // A dismissed toast goes at once, so each case starts without one.
        ui::Toast::setMinimumDisplayTime(0);
        ui::Toast::dismiss();
        ui::Animation::setCompleteImmediately(true);
    }
    // Puts back the toast and animation settings, which would otherwise reach the next test. The
    // host and the listener are members, so they are still alive when the window is deleted.
    void TearDown() override
    {
        ui::Toast::dismiss();
        ui::Toast::resetDefaults();
        ui::Animation::setCompleteImmediately(false);
        delete window;
        ui::View::deleteUnclaimedViews();
    }

    // Collects the face keys in the order of the page view's subviews, passing over views of other
    // types. Some cases index the result and need that order to be the order of the pictures:
    // entry 21 is the first key of the second page.
    std::vector<FaceButton *> keys() const
    {
        std::vector<FaceButton *> found;
        for (ui::View *view : board->faceView()->subviews())
            if (auto *key = dynamic_cast<FaceButton *>(view))
                found.push_back(key);
        return found;
    }
    // Returns the first key with this code. If there is none, it adds a failure but does not stop
    // the test, so the caller gets a null pointer and goes on with it unless it checks.
    FaceButton *key(const QString &code) const
    {
        for (FaceButton *each : keys())
            if (each->faceCode() == code)
                return each;
        ADD_FAILURE() << "no key for " << faceBoardTestText(code);
        return nullptr;
    }
    // Puts the caret in the board, not in the text view, and does not compare it with the text's
    // length, so a case can pass 5 for "abc". The listener is cleared last, which leaves it just
    // the messages that come after the setup.
    void type(const QString &text, int caret)
    {
        textView->setText(text);
        board->setSelectRange(ui::TextRange(caret, 0));
        listener.views.clear();
        listener.texts.clear();
    }

    ui::HostWindow host{ui::Size(375, 667)};
    ui::Window *window = nullptr;
    ui::TextView *textView = nullptr;
    FaceBoard *board = nullptr;
    FaceBoardTestListener listener;
};

} // namespace

// Walks through both sets, then an unknown number, then a rebuild of the first set. The order
// matters: the unknown number is tried while set 1 is loaded, so 16 keys are what has to remain.
TEST_F(FaceBoardTest, EachSetFillsPagesOfTwentyOneKeysInTheOrderOfItsPictures)
{
    const struct {
        int type;
        int pages;
        std::vector<int> keysPerPage;
        QStringList firstCodes; // the first key of each page
        QString lastCode;
    } cases[] = {
        {0, 2, {21, 12}, {"[尴尬]", "[喷嚏]"}, "[开心]"},
        {1, 1, {16}, {"[大笑2]"}, "[元宝]"},
    };
    for (const auto &c : cases) {
        board->setType(c.type);
        EXPECT_EQ(board->type(), c.type);
        EXPECT_EQ(board->facePageControl()->numberOfPages(), c.pages) << c.type;
        EXPECT_EQ(board->faceView()->contentSize(), ui::Size(c.pages * 375.0, 375 * 0.59375)) << c.type;
        EXPECT_TRUE(board->faceView()->isPagingEnabled());
        const std::vector<FaceButton *> all = keys();
        std::vector<int> perPage(c.pages, 0);
        // The page of a key follows from its left edge: x 326 gives 0 and x 380 gives 1. A key
        // beyond the expected pages makes at() throw instead of counting past the end.
        for (FaceButton *each : all)
            ++perPage.at(int(each->frame().x() / 375));
        EXPECT_EQ(perPage, c.keysPerPage) << c.type;
        for (int page = 0; page < int(c.firstCodes.size()); ++page)
            EXPECT_EQ(all.at(page * FaceBoard::FacesPerPage)->faceCode(), c.firstCodes[page]) << c.type;
        EXPECT_EQ(all.back()->faceCode(), c.lastCode) << c.type;
    }
    // A number of no set keeps the pictures on the keys.
    board->setType(7);
    EXPECT_EQ(board->type(), 7);
    EXPECT_EQ(keys().size(), 16u);
    EXPECT_EQ(board->faceMap().size(), 16);
    // Rebuilding leaves one page view, one indicator and one delete key.
    board->setType(0);
    board->reloadData();
    int pagers = 0;
    int dots = 0;
    for (ui::View *view : board->subviews()) {
        pagers += dynamic_cast<ui::ScrollView *>(view) != nullptr;
        dots += dynamic_cast<ui::PageControl *>(view) != nullptr;
    }
    EXPECT_EQ(pagers, 1);
    EXPECT_EQ(dots, 1);
    EXPECT_EQ(keys().size(), 33u);
}

// Seven keys of 44 points and 5 points at both edges leave 375 - 308 - 10 = 57 points for six
// gaps. That is 9.5 a gap and a step of 53.5 from key to key.
TEST_F(FaceBoardTest, KeysSitOnTheGridOfTheScreenWidth)
{
    // x = p * 375 + 5 + c * 53.5, y = 3 + 47 r for the square face pictures.
    const struct {
        int index;
        ui::Rect frame;
    } cases[] = {
        {0, {5, 3, 44, 44}},       {1, {58.5, 3, 44, 44}},   {6, {326, 3, 44, 44}},
        {7, {5, 50, 44, 44}},      {13, {326, 50, 44, 44}},  {14, {5, 97, 44, 44}},
        {20, {326, 97, 44, 44}},   {21, {380, 3, 44, 44}},   {29, {433.5, 50, 44, 44}},
        {32, {594, 50, 44, 44}},
    };
    const std::vector<FaceButton *> all = keys();
    ASSERT_EQ(all.size(), 33u);
    for (const auto &c : cases)
        EXPECT_EQ(all.at(c.index)->frame(), c.frame) << "key " << c.index;
    EXPECT_EQ(board->faceView()->frame(), ui::Rect(0, 0, 375, 375 * 0.61375));
    EXPECT_EQ(board->delBTN()->frame(), ui::Rect(332, 141, 38, 28));
    EXPECT_FALSE(board->delBTN()->image(ui::ControlStateNormal).isNull());
    const ui::Rect dots = board->facePageControl()->frame();
    EXPECT_DOUBLE_EQ(dots.x(), 375 * 0.34375);
    // Adds up to about 150.287, from 132 + 11.906 + 6.381. It takes 375.0, because 375 / 7 in
    // integers would give 53 and shift the result.
    EXPECT_DOUBLE_EQ(dots.y(), 132 + 375 * 0.03175 + (375.0 / 7 - 44) / 0.75 * 0.5);
    EXPECT_EQ(dots.size, ui::Size(100, 20));
}

TEST_F(FaceBoardTest, AKeyKeepsItsPicturesAspectCentredInItsRow)
{
    // A bundle whose first face is twice as wide as high.
    testsupport::TempSandbox sandbox;
    const QString previous = fnd::Bundle::path();
    const QString picture = sandbox.root() + "/bundle/images/emoji1.png";
    QDir().mkpath(QFileInfo(picture).path());
    QImage wide(60, 30, QImage::Format_ARGB32);
    wide.fill(Qt::red);
    ASSERT_TRUE(wide.save(picture));
    fnd::Bundle::setPath(sandbox.root() + "/bundle");
    // The image cache is emptied on both sides of the rebuild: before it, so the usual first
    // picture is not taken from memory, and after it, so the wide one does not turn up in a later
    // test.
    ui::clearImageCache();
    board->reloadData();
    fnd::Bundle::setPath(previous);
    ui::clearImageCache();

    FaceButton *first = key("[尴尬]");
    ASSERT_NE(first, nullptr);
    // A width of 44 at 2 to 1 gives a height of 22. The other 22 points of the 44-point row are
    // split in half, so the key starts 11 below the row's top at 3.
    EXPECT_EQ(first->frame(), ui::Rect(5, 3 + 11, 44, 22));
    EXPECT_EQ(first->image(ui::ControlStateNormal).size(), ui::Size(30, 15));
}

TEST_F(FaceBoardTest, AnyFrameEndsAsWideAsTheScreenAnd177High)
{
    const ui::Rect frames[] = {{0, 0, 0, 0}, {0, 490, 100, 50}, {10, 20, 600, 300}, {0, 0, 375, 500}};
    for (const ui::Rect &frame : frames) {
        FaceBoard made(frame);
        EXPECT_EQ(made.frame().size, ui::Size(375, 177)) << frame.width() << "x" << frame.height();
        // The size is compared after setType(), not between the two calls, so the check covers the
        // pair: a foreign frame followed by a change of set.
        made.setFrame(frame);
        made.setType(1);
        EXPECT_EQ(made.frame().size, ui::Size(375, 177)) << "after setType";
        EXPECT_TRUE(made.limitFaceNum());
        EXPECT_EQ(made.type(), 1);
    }
    FaceBoard screenWide;
    EXPECT_EQ(screenWide.frame(), ui::Rect(0, 0, 375, 177));
    EXPECT_EQ(screenWide.faceMap().size(), 33);
}

// The caret advances by the code's length, from 2 to 6 and then to 10. The second tap follows
// without a new caret, so it lands behind the first face because the board moved its own.
TEST_F(FaceBoardTest, FacesGoInAtTheCaretAndTheNextGoesBehindIt)
{
    type("你好世界", 2);
    ui::test::tap(key("[生气]"));
    EXPECT_EQ(textView->text(), "你好[生气]世界");
    EXPECT_EQ(board->selectRange().location, 6);
    ui::test::tap(key("[可爱]"));
    EXPECT_EQ(textView->text(), "你好[生气][可爱]世界");
    EXPECT_EQ(board->selectRange().location, 10);
    EXPECT_EQ(listener.texts, QStringList({"你好[生气]世界", "你好[生气][可爱]世界"}));
    EXPECT_EQ(listener.views, std::vector<ui::TextView *>({textView, textView}));

    // At the end the face is appended and the caret follows the end.
    type("ab", 2);
    board->faceButton(key("[开心]"));
    EXPECT_EQ(textView->text(), "ab[开心]");
    EXPECT_EQ(board->selectRange().location, 6);
    // Into an empty text at the start.
    type("", 0);
    board->faceButton(key("[哭]"));
    EXPECT_EQ(textView->text(), "[哭]");
    EXPECT_EQ(listener.texts, QStringList({"[哭]"}));
}

// The caret of 5 lies behind the 3 characters, so the insertion is refused and the caret is left
// as it was, not pulled back to 3.
TEST_F(FaceBoardTest, ACaretPastTheEndInsertsNothing)
{
    type("abc", 5);
    board->faceButton(key("[微笑]"));
    EXPECT_EQ(textView->text(), "abc");
    EXPECT_EQ(board->selectRange().location, 5);
    EXPECT_TRUE(listener.texts.isEmpty()) << "nothing changed, nothing told";

    // A text field gets the code at its end wherever the text view's caret is.
    ui::TextField field(ui::Rect(0, 0, 200, 30));
    field.setText("x");
    board->setInputTextField(&field);
    board->faceButton(key("[微笑]"));
    EXPECT_EQ(field.text(), "x[微笑]");
    EXPECT_EQ(textView->text(), "abc");
    board->setInputTextField(nullptr);
}

// The limit counts the codes already in the text before a new one goes in: seven let the eighth
// through, eight refuse the ninth. "[元宝]" counts although it belongs to the set that is not loaded
// here.
TEST_F(FaceBoardTest, TheNinthFaceIsRefusedWithAToastOnlyUnderTheLimit)
{
    const QString eight = "[微笑][可爱][顶][踩]a[汗][哭][元宝][红包]";
    const struct {
        const char *desc;
        QString text;
        bool limit;
        bool typed;
    } cases[] = {
        {"eight codes, the limit on", eight, true, false},
        {"eight codes, no limit (the chat input)", eight, false, true},
        {"seven codes", "[微笑][可爱][顶][踩][汗][哭][元宝]", true, true},
        {"runs that are no codes do not count", "[微笑][可爱][顶][踩][汗][哭][元宝][好][a]", true, true},
        {"a face's name without brackets is no code", "开心[微笑][可爱][顶][踩][汗][哭][元宝]", true, true},
        {"a name after a stray bracket is no code", "[微笑][可爱][顶][踩][汗][哭][元宝]]开心]", true, true},
        {"nine codes", eight + "[鞭炮]", true, false},
    };
    for (const auto &c : cases) {
        ui::Toast::dismiss();
        ASSERT_EQ(ui::Toast::kind(), ui::Toast::Kind::None);
        board->setLimitFaceNum(c.limit);
        type(c.text, int(c.text.size()));
        board->faceButton(key("[开心]"));
        EXPECT_EQ(textView->text(), c.typed ? c.text + "[开心]" : c.text) << c.desc;
        EXPECT_EQ(listener.texts.size(), c.typed ? 1 : 0) << c.desc;
        if (c.typed) {
            EXPECT_EQ(ui::Toast::kind(), ui::Toast::Kind::None) << c.desc;
        } else {
            EXPECT_EQ(ui::Toast::kind(), ui::Toast::Kind::Info) << c.desc;
            EXPECT_EQ(ui::Toast::status(), "最多能输入8个表情") << c.desc;
        }
    }
}

// A code goes as one piece if it ends at the caret and belongs to the loaded set; otherwise one
// visible character goes, however many UTF-16 units it takes. The joined family is three surrogate
// pairs and two joiners, 8 units, so the caret falls from 9 to 1.
TEST_F(FaceBoardTest, DeleteTakesALoadedCodeWholeAndAnythingElseOneCharacterAtATime)
{
    const struct {
        const char *desc;
        int type;
        QString text;
        int caret;
        QString left;
        int location;
    } cases[] = {
        {"a face at the end", 0, "abc[微笑]", 7, "abc", 3},
        {"a caret past the end deletes at the end", 0, "abc[微笑]", 40, "abc", 3},
        {"a face before the caret", 0, "a[微笑]b", 5, "ab", 1},
        {"plain text", 0, "[微笑]x", 5, "[微笑]", 4},
        {"a bracket alone", 0, "ab]", 3, "ab", 2},
        {"a name without its opening bracket", 0, "a微笑]", 4, "a微笑", 3},
        {"a code of the other set", 0, "a[元宝]", 5, "a[元宝", 4},
        {"a face while the pictures are loaded", 1, "a[微笑]", 5, "a[微笑", 4},
        {"a picture while the pictures are loaded", 1, "a[元宝]", 5, "a", 1},
        {"a character outside the basic plane", 0, QString::fromUtf8("a\xF0\x9F\x98\x80"), 3, "a", 1},
        {"a keycap", 0, QString::fromUtf8("a1\xEF\xB8\x8F\xE2\x83\xA3"), 4, "a", 1},
        {"a variation sequence", 0, QString::fromUtf8("a\xE2\x9D\xA4\xEF\xB8\x8F"), 3, "a", 1},
        {"a joined family",
         0,
         QString::fromUtf8("a\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7"),
         9,
         "a",
         1},
        {"a skin tone", 0, QString::fromUtf8("a\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD" "b"), 5, "ab", 1},
        {"an accent that combines", 0, QString::fromUtf8("ae\xCC\x81"), 3, "a", 1},
    };
    for (const auto &c : cases) {
        // The set is loaded before the text goes in, as it decides whether "[微笑]" or "[元宝]" is
        // removed whole.
        board->setType(c.type);
        type(c.text, c.caret);
        board->backFace();
        EXPECT_EQ(textView->text(), c.left) << c.desc;
        EXPECT_EQ(board->selectRange().location, c.location) << c.desc;
        EXPECT_EQ(listener.texts, QStringList({c.left})) << c.desc;
    }
}

// The caret stays where it was, even at 3 in an empty text. With a filled text a caret past the
// end is brought back to the end first.
TEST_F(FaceBoardTest, DeleteDoesNothingWithNothingBeforeTheCaret)
{
    const struct {
        const char *desc;
        QString text;
        int caret;
    } cases[] = {{"the caret at the start", "abc", 0}, {"an empty text", "", 0}, {"an empty text, caret past it", "", 3}};
    for (const auto &c : cases) {
        type(c.text, c.caret);
        board->backFace();
        EXPECT_EQ(textView->text(), c.text) << c.desc;
        EXPECT_EQ(board->selectRange().location, c.caret) << c.desc;
        EXPECT_TRUE(listener.texts.isEmpty()) << c.desc;
    }
}

// The first tap removes the four units of the face, the second a plain "k". Both go through the
// delete key and not through backFace(), so the key's wiring is covered too.
TEST_F(FaceBoardTest, TheDeleteKeyEditsATextFieldWithoutATextView)
{
    ui::TextField field(ui::Rect(0, 0, 200, 30));
    field.setText("ok[微笑]");
    board->setInputTextView(nullptr);
    board->setInputTextField(&field);
    board->setSelectRange(ui::TextRange(6, 0));
    ui::test::tap(board->delBTN());
    EXPECT_EQ(field.text(), "ok");
    ui::test::tap(board->delBTN());
    EXPECT_EQ(field.text(), "o");
    EXPECT_TRUE(listener.texts.isEmpty()) << "only text view changes are told";
    board->setInputTextField(nullptr);
}

// The board takes over the selected range when a text view ends editing, bound or not. That caret
// then decides where the next face goes: 1 in "bound" gives "b[生气]ound".
TEST_F(FaceBoardTest, TheCaretComesFromAnyTextViewThatEndsEditing)
{
    auto *other = new ui::TextView(ui::Rect(10, 200, 355, 60));
    window->addSubview(other);
    other->setText("another text");
    ASSERT_TRUE(other->becomeFirstResponder());
    other->setSelectedRange(ui::TextRange(3, 2));
    ASSERT_TRUE(other->resignFirstResponder());
    EXPECT_EQ(board->selectRange(), ui::TextRange(3, 2)) << "the unbound view's caret as well";

    textView->setText("bound");
    ASSERT_TRUE(textView->becomeFirstResponder());
    textView->setSelectedRange(ui::TextRange(1, 0));
    ASSERT_TRUE(textView->resignFirstResponder());
    EXPECT_EQ(board->selectRange(), ui::TextRange(1, 0));
    ui::test::tap(key("[生气]"));
    EXPECT_EQ(textView->text(), "b[生气]ound");

    // A board that is gone hears nothing more.
    delete board;
    // Keeps a stale pointer out of the fixture. The text views are still in the window, so one can
    // end editing again with no board left to hear it.
    board = nullptr;
    ASSERT_TRUE(other->becomeFirstResponder());
    EXPECT_TRUE(other->resignFirstResponder());
}

TEST_F(FaceBoardTest, ThePageIndicatorTurnsThePagesAndFollowsAScroll)
{
    ui::PageControl *dots = board->facePageControl();
    ui::ScrollView *pages = board->faceView();
    ASSERT_EQ(dots->numberOfPages(), 2);
    // A tap right of the current dot turns to the next page.
    ui::test::tap(dots, ui::Point(95, 10));
    EXPECT_EQ(dots->currentPage(), 1);
    // The dot changes at once but the pages slide, so the offset is compared after the slide has
    // ended.
    ASSERT_TRUE(ui::test::runUntil([&] { return !pages->isScrollAnimating(); }));
    EXPECT_EQ(pages->contentOffset(), ui::Point(375, 0));

    // A swipe back moves the dot with it.
    ui::test::pan(pages, ui::Point(60 + 375, 60), ui::Point(300 + 375, 60), 0.15, 8);
    ASSERT_TRUE(ui::test::runUntil([&] { return !pages->isDecelerating() && !pages->isDragging(); }));
    EXPECT_EQ(pages->contentOffset(), ui::Point(0, 0));
    EXPECT_EQ(dots->currentPage(), 0);
    ui::test::pan(pages, ui::Point(300, 60), ui::Point(60, 60), 0.15, 8);
    ASSERT_TRUE(ui::test::runUntil([&] { return !pages->isDecelerating() && !pages->isDragging(); }));
    EXPECT_EQ(pages->contentOffset(), ui::Point(375, 0));
    EXPECT_EQ(dots->currentPage(), 1);
}
