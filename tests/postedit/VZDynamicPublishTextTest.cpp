// The editor's text: the 800-unit rules every edit meets, typed, pasted,
// deleted and composed through the real text view; the topic tags
// coloured; a picked topic put in at the cursor; the send button.
#include "PostEditFixture.h"

#include "post/FeedRanggeModel.h"

#include "comment/FaceBoard.h"
#include "comment/FaceButton.h"

#include "ui/text/AttributedString.h"
#include "ui/text/Font.h"

#include <QApplication>
#include <QInputMethodEvent>

#include <vector>

namespace {

// Shown when an edit is undone for passing the limit. Edits that are refused or cut before they go
// in show no message, so the tests check for its absence as well.
const QString kTooLong = QStringLiteral("最多输入800字");

// Shorter results are prefixes of longer ones, and the letter shows the position modulo ten, so
// text lost or moved by an edit shows up in a comparison. There is no "#" in it, so no part is
// taken for a topic tag.
QString textOf(int length)
{
    QString text;
    while (text.size() < length)
        text += QStringLiteral("abcdefghij");
    return text.left(length);
}

// The indexes drawn in the colour of the key.
std::vector<int> unitsInColor(const ui::AttributedString &text, const QColor &color)
{
    std::vector<int> units;
    for (int i = 0; i < text.length(); ++i)
        if (text.attributesAt(i).foregroundColor == color)
            units.push_back(i);
    return units;
}

// Flattens runs into single indexes for comparison with the colours. Neighbouring runs merge: {0,
// 3} and {3, 3} give 0 to 5, the same as one run of six. The topic test therefore compares the
// runs themselves as well.
std::vector<int> unitsOfRuns(const std::vector<std::pair<int, int>> &runs)
{
    std::vector<int> units;
    for (const auto &[start, length] : runs)
        for (int i = start; i < start + length; ++i)
            units.push_back(i);
    return units;
}

// Edits are sent as Qt events to the plain text editor inside the text view, so they pass through
// the same checks as a user's input.
class VZDynamicPublishTextTest : public PostEditFixture {
protected:
    VZDynamicPublish *openWithText(const QString &text)
    {
        VZDynamicPublish *editor = push(new VZDynamicPublish(true));
        editor->textView()->setText(text);
        // As after an edit: the accepted text and its colours.
        editor->textViewDidChange(editor->textView());
        // A message caused by the preparation must not be mistaken for one from the edit under
        // test.
        ui::Toast::dismiss();
        return editor;
    }
    // Delivers the whole string as one insertion in place of the selection, which is how the tests
    // stand in for a paste as well as for the end of a composition. The event is handled before
    // the call returns.
    static void commit(QPlainTextEdit *editor, const QString &text)
    {
        QInputMethodEvent event(QString(), {});
        event.setCommitString(text);
        QApplication::sendEvent(editor, &event);
    }
    // Sends composing text without committing it. Each call replaces the composition before it, so
    // "n" followed by "ni" leaves "ni".
    static void compose(QPlainTextEdit *editor, const QString &preedit)
    {
        QInputMethodEvent event(preedit, {});
        QApplication::sendEvent(editor, &event);
    }
};

// What goes in is limited by the room left: 790 units leave 10, and 795 with 5 selected also leave
// 10. At 797 there is room for 3, but an emoji takes 2 units, so one fits and the text ends at
// 799. In the rows that are cut, cursor plus insertion passes 800 (780 + 30 = 810). In the last
// row that sum is 30, and the whole edit is undone with the message.
TEST_F(VZDynamicPublishTextTest, EveryEditMeetsTheLimitRules)
{
    enum class Kind { Type, Paste, Delete };
    struct Case {
        const char *desc;
        int length;              // L, the text before the edit
        ui::TextRange selection; // (location, length) replaced
        Kind kind;
        QString replacement; // r: typed or pasted
        QString expected;    // the text afterwards
        ui::TextRange after; // the selection afterwards
        bool toast;
    };
    const QString x30(30, 'X');
    const Case cases[] = {
        {"a character typed under the limit", 10, {10, 0}, Kind::Type, "x", textOf(10) + "x", {11, 0}, false},
        {"a deletion of two or more at the limit", 800, {100, 5}, Kind::Delete, "",
         textOf(800).remove(100, 5), {100, 0}, false},
        {"a deletion of one at the limit", 800, {799, 1}, Kind::Delete, "", textOf(799), {799, 0}, false},
        {"a character typed at 800 is taken back with the message", 800, {800, 0}, Kind::Type, "x", textOf(800),
         {800, 0}, true},
        {"a paste at 800 is refused without a message", 800, {800, 0}, Kind::Paste, "xy", textOf(800), {800, 0}, false},
        {"one character over a selection at 800, not composing, is refused", 800, {0, 3}, Kind::Paste, "x",
         textOf(800), {0, 3}, false},
        {"30 pasted after 790 keep their first 10", 790, {790, 0}, Kind::Paste, x30, textOf(790) + QString(10, 'X'),
         {800, 0}, false},
        {"what fits goes in at the cursor, not at the end", 790, {780, 0}, Kind::Paste, x30,
         textOf(780) + QString(10, 'X') + textOf(790).mid(780), {790, 0}, false},
        {"what fits takes the selection's place", 795, {790, 5}, Kind::Paste, x30, textOf(790) + QString(10, 'X'), {800, 0},
         false},
        {"a cut never splits a character", 797, {797, 0}, Kind::Paste, QStringLiteral("😀😀"),
         textOf(797) + QStringLiteral("😀"), {799, 0}, false},
        {"a paste early in the text that would pass 800 is taken back", 790, {0, 0}, Kind::Paste, x30, textOf(790), {790, 0},
         true},
    };
    // One editor serves all the rows, so each row has to set its text, accepted text, toast and
    // selection again.
    VZDynamicPublish *editor = openWithText(QString());
    QPlainTextEdit *input = editor->textView()->editor();
    for (const Case &c : cases) {
        editor->textView()->setText(textOf(c.length));
        // Makes this row's text the accepted one. Without it, an edit that is undone could return
        // to the text of the row before.
        editor->textViewDidChange(editor->textView());
        ui::Toast::dismiss();
        // Set last, so that nothing in the preparation can move the cursor before the edit.
        editor->textView()->setSelectedRange(c.selection);
        // Typing sends one key event per character and a paste arrives in one piece. The rules
        // treat the two differently at 800: a typed character goes in and is taken back with the
        // message, while the paste is refused silently.
        if (c.kind == Kind::Type)
            QTest::keyClicks(input, c.replacement);
        else if (c.kind == Kind::Paste)
            commit(input, c.replacement);
        else
            QTest::keyClick(input, Qt::Key_Backspace);
        EXPECT_EQ(editor->textView()->text(), c.expected) << c.desc;
        EXPECT_LE(editor->textView()->text().size(), VZDynamicPublish::TextLimit) << c.desc;
        EXPECT_EQ(editor->textView()->selectedRange(), c.after) << c.desc;
        // Compared in both directions, so a row that expects no message fails if one appears.
        EXPECT_EQ(toastIs(ui::Toast::Kind::Info, kTooLong), c.toast) << c.desc << ": " << ui::Toast::status().toStdString();
        EXPECT_EQ(editor->olderText(), c.expected) << c.desc << ": the next roll-back returns here";
    }
}

// The limit is applied to the committed text and not to the composition. At 799, "ni" makes 801
// for a moment and is allowed; the single character that replaces it gives exactly 800 and stays.
TEST_F(VZDynamicPublishTextTest, ComposingTextComesThroughAndIsJudgedOnceCommitted)
{
    VZDynamicPublish *editor = openWithText(textOf(799));
    QPlainTextEdit *input = editor->textView()->editor();
    editor->textView()->setSelectedRange({799, 0});
    compose(input, "n");
    compose(input, "ni");
    EXPECT_EQ(editor->textView()->text(), textOf(799) + "ni") << "the composition may pass the limit for a while";
    EXPECT_FALSE(toastIs(ui::Toast::Kind::Info, kTooLong));
    commit(input, QStringLiteral("你"));
    EXPECT_EQ(editor->textView()->text(), textOf(799) + QStringLiteral("你"));
    EXPECT_FALSE(toastIs(ui::Toast::Kind::Info, kTooLong));

    // At 800 a composition is let in and the committed character taken back.
    compose(input, "h");
    // This commit would make 801, so the text returns to the last accepted 800 units.
    commit(input, QStringLiteral("好"));
    EXPECT_EQ(editor->textView()->text(), textOf(799) + QStringLiteral("你"));
    EXPECT_TRUE(toastIs(ui::Toast::Kind::Info, kTooLong));
}

// Marks are used up in pairs: one opens a tag, the next closes it, and a closing mark does not
// open another. A tag needs something between its marks, so in "##a#" the first mark is passed
// over and the run starts at 1 with length 3.
TEST_F(VZDynamicPublishTextTest, TopicTagsAreColouredAndTheSelectionStays)
{
    const struct {
        const char *desc;
        QString text;
        std::vector<std::pair<int, int>> runs; // start, length
    } cases[] = {
        {"the mark after a tag opens nothing", "#a#b#", {{0, 3}}},
        {"a doubled mark opens at the second", "##a#", {{1, 3}}},
        {"two marks alone make no tag", "a##", {}},
        {"two tags side by side", "#a##b#", {{0, 3}, {3, 3}}},
        {"an open mark at the end", "#话题#和#未完", {{0, 4}}},
        {"the full-width sign is no mark", QStringLiteral("＃a＃#b#"), {{3, 3}}},
        {"no marks", "plain", {}},
    };
    VZDynamicPublish *editor = openWithText(QString());
    const QColor plain = KXAppEngine::colorForColorKey("T3");
    const QColor topic = KXAppEngine::colorForColorKey("T18");
    // With equal colours, the checks below could not tell a tag from ordinary text.
    ASSERT_NE(plain, topic);
    for (const auto &c : cases) {
        std::vector<FeedRanggeModel> expectedRuns;
        for (const auto &[start, length] : c.runs)
            expectedRuns.emplace_back(start, length);
        EXPECT_EQ(FeedRanggeModel::runsInText(c.text), expectedRuns) << c.desc;

        editor->textView()->setText(c.text);
        // Placed before the change call because that call recolours the text and must keep the
        // selection. The shortest text has three units, so this range is valid in every case.
        editor->textView()->setSelectedRange({1, 1});
        editor->textViewDidChange(editor->textView());
        const ui::AttributedString shown = editor->textView()->attributedText();
        ASSERT_EQ(shown.string(), c.text) << c.desc;
        EXPECT_EQ(unitsInColor(shown, topic), unitsOfRuns(c.runs)) << c.desc;
        // Tag units and plain units must add up to the whole text, so a unit left in some third
        // colour is noticed.
        EXPECT_EQ(unitsInColor(shown, plain).size() + unitsOfRuns(c.runs).size(), size_t(c.text.size())) << c.desc;
        EXPECT_EQ(shown.attributesAt(0).font->pointSizeF(), ui::Font::systemFont(16).pointSizeF()) << c.desc;
        EXPECT_EQ(editor->textView()->selectedRange(), ui::TextRange(1, 1)) << c.desc << ": recolouring keeps it";
    }

    // Typing keeps colouring: a tag closed by a typed mark turns T18.
    editor->textView()->setText("#abc");
    editor->textViewDidChange(editor->textView());
    // The cursor goes behind the "c", so the typed mark lands at index 4 and closes the tag over
    // units 0 to 4.
    editor->textView()->setSelectedRange({4, 0});
    type(editor, "#");
    EXPECT_EQ(unitsInColor(editor->textView()->attributedText(), topic), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(editor->textView()->selectedRange(), ui::TextRange(5, 0));
}

// An expected cursor of -1 means directly behind the inserted tag, worked out from its length once
// the title is known. At 795 just the first five units of the tag fit, so the cursor ends at 800.
TEST_F(VZDynamicPublishTextTest, APickedTopicGoesInAtTheCursorAndTheTextStaysWithinTheLimit)
{
    const struct {
        const char *desc;
        QString text;
        int cursor;
        int expectedCursor;
    } cases[] = {
        {"in the middle", "开黑来人", 2, -1},
        {"into an empty text", "", 0, -1},
        {"at 795 the text is cut to 800", textOf(795), 795, 800},
    };
    for (const auto &c : cases) {
        server().reset();
        VZDynamicPublish *editor = openWithText(c.text);
        editor->textView()->setSelectedRange({c.cursor, 0});
        ui::Button *button = editor->controlButton(VZDynamicPublish::TopicButton);
        ASSERT_NE(button, nullptr) << c.desc;
        ui::test::tap(button);
        auto *picker = dynamic_cast<HotTopicListVC *>(navigation->topViewController());
        ASSERT_NE(picker, nullptr) << c.desc;
        // The flag is set while the picker is open and must be cleared on return, as checked
        // further down.
        EXPECT_TRUE(editor->pushToTopic()) << c.desc;
        EXPECT_FALSE(editor->textView()->isFirstResponder()) << c.desc;
        ASSERT_TRUE(appeared(picker)) << c.desc;
        // The topics load from the server, and the cell can be fetched only once they are there
        // and the table has been laid out.
        ASSERT_TRUE(ui::test::runUntil([picker] { return picker->hotTopicArray().size() == 20; }, 10000)) << c.desc;
        picker->tableView()->layoutIfNeeded();
        auto *cell = dynamic_cast<HotTopicCell *>(picker->tableView()->cellForRow(ui::IndexPath::forRow(1, 0)));
        ASSERT_NE(cell, nullptr) << c.desc;
        // Rows hold two topics each, so the right button of row 1 is index 1 * 2 + 1 = 3. The
        // title is read before the tap, because the picker may be gone afterwards.
        const QString title = picker->hotTopicArray().at(3)->title;
        ui::test::tap(cell->rightBgBtn());

        EXPECT_TRUE(appeared(editor)) << c.desc;
        EXPECT_EQ(navigation->topViewController(), editor) << c.desc;
        const QString tag = "#" + title + "#";
        const QString whole = c.text.left(c.cursor) + tag + c.text.mid(c.cursor);
        EXPECT_EQ(editor->textView()->text(), whole.left(VZDynamicPublish::TextLimit)) << c.desc;
        const int cursor = c.expectedCursor >= 0 ? c.expectedCursor : c.cursor + int(tag.size());
        EXPECT_EQ(editor->textView()->selectedRange(), ui::TextRange(cursor, 0)) << c.desc;
        EXPECT_TRUE(editor->textView()->isFirstResponder()) << c.desc << ": the keyboard comes back";
        EXPECT_FALSE(editor->pushToTopic()) << c.desc;
        const std::vector<int> coloured =
            unitsInColor(editor->textView()->attributedText(), KXAppEngine::colorForColorKey("T18"));
        // A tag cut at the limit may have lost its closing mark and then is no tag to colour, so
        // the count is checked just for the uncut cases.
        if (c.expectedCursor < 0)
            EXPECT_EQ(coloured.size(), size_t(tag.size())) << c.desc;
        EXPECT_TRUE(recorded("event").contains("publish_topic")) << c.desc;
        window->setRootViewController(nullptr);
    }
}

// Any character enables the button, even a space; content made of spaces alone is left for the
// server to refuse.
TEST_F(VZDynamicPublishTextTest, TheSendButtonFollowsTheTextAndThePictures)
{
    VZDynamicPublish *editor = openWithText(QString());
    EXPECT_FALSE(editor->rightbutton()->isEnabled()) << "nothing written";
    type(editor, " ");
    EXPECT_TRUE(editor->rightbutton()->isEnabled()) << "a single space";
    QTest::keyClick(editor->textView()->editor(), Qt::Key_Backspace);
    EXPECT_FALSE(editor->rightbutton()->isEnabled());
    // No change call follows here, unlike in the other tests: the button has to follow text set
    // from code without it.
    editor->textView()->setText("from code");
    EXPECT_TRUE(editor->rightbutton()->isEnabled()) << "text set from code";
    editor->textView()->setText("");
    EXPECT_FALSE(editor->rightbutton()->isEnabled());
    EXPECT_FALSE(editor->textView()->placeholderLabel()->isHidden());
    EXPECT_EQ(editor->textView()->placeholder(), VZDynamicPublish::Placeholder);
}

// Faces are inserted by the board and not by the keyboard, so this checks that they still reach
// the same limit and the same accepted text.
TEST_F(VZDynamicPublishTextTest, AFaceFromTheEmojiBoardMeetsTheSameLimit)
{
    VZDynamicPublish *editor = openWithText(QString());
    ASSERT_NE(editor->faceBoard(), nullptr);
    FaceButton *key = nullptr;
    // Takes the first key that carries a code, since a key without one would insert nothing to
    // measure.
    for (ui::View *view : editor->faceBoard()->faceBoard()->faceView()->subviews())
        if (auto *face = dynamic_cast<FaceButton *>(view); face && !key && !face->faceCode().isEmpty())
            key = face;
    ASSERT_NE(key, nullptr);
    const QString code = key->faceCode();
    // Leaves room for one face and one unit more. With a code of 4 units the start is 795, the
    // first face makes 799, and the second would make 803.
    const QString start = textOf(VZDynamicPublish::TextLimit - int(code.size()) - 1);
    editor->textView()->setText(start);
    editor->textViewDidChange(editor->textView());
    // The board is called directly and has its own insertion range, so the cursor position has to
    // be given to it before each press.
    editor->faceBoard()->faceBoard()->setSelectRange(ui::TextRange(int(start.size()), 0));
    editor->faceBoard()->faceBoard()->faceButton(key);
    EXPECT_EQ(editor->textView()->text(), start + code);
    EXPECT_FALSE(toastIs(ui::Toast::Kind::Info, kTooLong));
    EXPECT_EQ(editor->olderText(), start + code);

    editor->faceBoard()->faceBoard()->setSelectRange(ui::TextRange(int(start.size() + code.size()), 0));
    editor->faceBoard()->faceBoard()->faceButton(key);
    // The second face is removed whole; cutting it at 800 would leave a piece of its code in the
    // text.
    EXPECT_EQ(editor->textView()->text(), start + code) << "past 800 the face is taken back";
    EXPECT_TRUE(toastIs(ui::Toast::Kind::Info, kTooLong));
}

} // namespace
