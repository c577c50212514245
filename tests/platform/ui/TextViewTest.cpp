#include "ControlsTestSupport.h"

#include "foundation/NotificationCenter.h"
#include "ui/controls/TextLengthLimit.h"
#include "ui/controls/TextView.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"
#include "ui/testing/TouchInput.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetricsF>
#include <QImage>

#include <cmath>
#include <map>
#include <QInputMethodEvent>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>

using namespace ui;

namespace {

class TextViewTest : public ::testing::Test {
protected:
    controls_test::ScreenFixture screen;
    TextView *view = screen.add(new TextView(Rect(20, 100, 300, 120)));
    QPlainTextEdit *editor = view->editor();
};

TEST_F(TextViewTest, AReturnCanBeRefusedAsANewlineReplacement)
{
    view->setText("hello");
    view->setSelectedRange({5, 0});
    int sends = 0;
    view->setShouldChangeText(nullptr, [&](TextRange range, const QString &replacement) {
        if (replacement == "\n") {
            EXPECT_EQ(range, TextRange(5, 0));
            ++sends;
            return false;
        }
        return true;
    });
    int changes = 0;
    view->setDidChange(nullptr, [&] { ++changes; });
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(sends, 1);
    EXPECT_EQ(view->text(), "hello");
    EXPECT_EQ(view->selectedRange(), TextRange(5, 0));
    EXPECT_EQ(changes, 0);
    QTest::keyClicks(editor, " you");
    EXPECT_EQ(view->text(), "hello you");
    EXPECT_EQ(changes, 4);
}

TEST_F(TextViewTest, ADeletionInTheMiddleIsAskedWithItsRange)
{
    view->setText("abcdef");
    view->setSelectedRange({2, 2});
    TextRange asked;
    QString replacement = "unset";
    view->setShouldChangeText(nullptr, [&](TextRange r, const QString &s) {
        asked = r;
        replacement = s;
        return true;
    });
    QTest::keyClick(editor, Qt::Key_Delete);
    EXPECT_EQ(asked, TextRange(2, 2));
    EXPECT_EQ(replacement, "");
    EXPECT_EQ(view->text(), "abef");
}

TEST_F(TextViewTest, MarkedTextCountsOnlyOnceCommitted)
{
    view->setText("ab");
    view->setSelectedRange({2, 0});
    int announced = 0;
    fnd::NotificationCenter::defaultCenter().addObserver(view, TextView::TextDidChangeNotification,
                                                         QVariant::fromValue<QObject *>(view), nullptr,
                                                         [&](const fnd::Notification &) { ++announced; });
    QInputMethodEvent composing("zhong", {});
    QApplication::sendEvent(editor, &composing);
    EXPECT_EQ(view->text(), "abzhong");
    EXPECT_EQ(view->markedTextRange(), TextRange(2, 5));
    EXPECT_FALSE(TextLengthLimit::enforce(*view, 3));
    QInputMethodEvent commit("", {});
    commit.setCommitString(QString::fromUtf8("中文"));
    QApplication::sendEvent(editor, &commit);
    EXPECT_EQ(view->text(), QString::fromUtf8("ab中文"));
    EXPECT_TRUE(view->markedTextRange().isEmpty());
    EXPECT_TRUE(TextLengthLimit::enforce(*view, 3));
    EXPECT_EQ(view->text(), QString::fromUtf8("ab中"));
    EXPECT_EQ(announced, 2);
}

TEST_F(TextViewTest, ItsContentGrowsWithTheLines)
{
    view->setText("one");
    const double one = view->contentSize().height;
    view->setText("one\ntwo\nthree");
    const double three = view->contentSize().height;
    EXPECT_GT(three, one * 2);
    EXPECT_EQ(view->sizeThatFits({300, 0}).height, three);
    // Narrower, a long line wraps.
    const QString longLine(60, 'x');
    view->setText(longLine);
    EXPECT_GT(view->sizeThatFits({100, 0}).height, view->sizeThatFits({1000, 0}).height);
}

TEST_F(TextViewTest, TheMeasuredHeightFollowsEachChangeOfTextFontWidthAndInset)
{
    // Asked twice in a row, each change must still be measured anew.
    view->setText(QString(40, 'x'));
    const double narrow = view->sizeThatFits({100, 0}).height;
    EXPECT_EQ(view->sizeThatFits({100, 0}).height, narrow);
    EXPECT_LT(view->sizeThatFits({1000, 0}).height, narrow) << "a new width";
    view->setFont(ui::Font::systemFont(30));
    EXPECT_GT(view->sizeThatFits({100, 0}).height, narrow) << "a new font";
    view->setFont(ui::Font::systemFont(12));
    EXPECT_EQ(view->sizeThatFits({100, 0}).height, narrow) << "the first font again";
    view->setTextContainerInset({8, 40, 8, 0});
    EXPECT_GT(view->sizeThatFits({100, 0}).height, narrow) << "a wider inset leaves less room";
    view->setTextContainerInset({8, 0, 8, 0});
    view->setText(QString(40, 'y'));
    view->setText(QStringLiteral("x"));
    EXPECT_LT(view->sizeThatFits({100, 0}).height, narrow) << "a new text";
}

TEST_F(TextViewTest, ATapBeginsEditingAndTheNotificationsSayIt)
{
    QStringList names;
    for (const char *name : {TextView::TextDidBeginEditingNotification, TextView::TextDidEndEditingNotification})
        fnd::NotificationCenter::defaultCenter().addObserver(view, QString::fromLatin1(name), {}, nullptr,
                                                             [&](const fnd::Notification &n) { names << n.name; });
    test::tap(view);
    EXPECT_TRUE(view->isFirstResponder());
    EXPECT_TRUE(screen.window->endEditing(false));
    EXPECT_FALSE(view->isEditing());
    EXPECT_EQ(names, QStringList({TextView::TextDidBeginEditingNotification, TextView::TextDidEndEditingNotification}));

    view->setEditable(false);
    test::tap(view);
    EXPECT_FALSE(view->isFirstResponder());
}

// The colour most pixels of the rectangle have besides the background.
QColor textViewInk(const QImage &image, const QRect &area, const QColor &background)
{
    std::map<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb pixel = image.pixel(x, y) & 0xffffff;
            if (pixel != (background.rgb() & 0xffffff))
                ++counts[pixel];
        }
    QRgb best = background.rgb();
    int most = 0;
    for (const auto &[pixel, count] : counts)
        if (count > most)
            most = count, best = pixel;
    return QColor(best);
}

bool textViewNear(const QColor &a, const QColor &b)
{
    return std::abs(a.red() - b.red()) < 60 && std::abs(a.green() - b.green()) < 60
        && std::abs(a.blue() - b.blue()) < 60;
}

TEST_F(TextViewTest, ThePlaceholderShowsInItsColourOnlyWhileNothingIsWritten)
{
    const QColor grey(0x11, 0xaa, 0x33);
    view->setFont(Font::systemFont(30));
    view->setPlaceholder("说点什么吧...");
    view->setPlaceholderColor(grey);
    Label *label = view->placeholderLabel();
    ASSERT_NE(label, nullptr);
    EXPECT_FALSE(label->isHidden());
    EXPECT_EQ(label->text(), "说点什么吧...");
    const QRect firstLine(25, 108, 200, 30);
    EXPECT_TRUE(textViewNear(textViewInk(screen.screen(), firstLine, Qt::white), grey))
        << "the placeholder is drawn in its own colour where the text would start";

    view->setText("a");
    EXPECT_TRUE(label->isHidden()) << "text from code";
    view->setText("");
    EXPECT_FALSE(label->isHidden());
    QInputMethodEvent composing("zh", {});
    QApplication::sendEvent(editor, &composing);
    EXPECT_TRUE(label->isHidden()) << "marked text is text";
    QInputMethodEvent cancel("", {});
    QApplication::sendEvent(editor, &cancel);
    EXPECT_FALSE(label->isHidden());
    QTest::keyClicks(editor, "x");
    EXPECT_TRUE(label->isHidden()) << "typed text";
    const QImage typed = screen.screen();
    EXPECT_FALSE(textViewNear(textViewInk(typed, firstLine, Qt::white), grey));
}

TEST_F(TextViewTest, AnAttributedTextColoursItsRunsAndKeepsTheSelection)
{
    view->setFont(Font::systemFont(30));
    view->setTextColor(Qt::black);
    view->setText("aaaaaaaaaaaa");
    view->setSelectedRange({3, 2});
    AttributedString styled(QStringLiteral("MMMMMMMMMMMM"), {.foregroundColor = QColor(Qt::blue)});
    styled.addAttributes({.foregroundColor = QColor(Qt::red)}, {0, 4});
    view->setAttributedText(styled);
    EXPECT_EQ(view->text(), "MMMMMMMMMMMM");
    EXPECT_EQ(view->selectedRange(), TextRange(3, 2)) << "a new text of the same length keeps the selection";
    const AttributedString back = view->attributedText();
    ASSERT_EQ(back.string(), styled.string());
    EXPECT_EQ(back.attributesAt(1).foregroundColor, QColor(Qt::red));
    EXPECT_EQ(back.attributesAt(6).foregroundColor, QColor(Qt::blue));
    EXPECT_EQ(back.attributesAt(6).font->pointSizeF(), Font::systemFont(30).pointSizeF())
        << "a run without a font takes the view's";

    // The pixels say it too: red over the first runs, blue after.
    view->setSelectedRange({12, 0});
    const QImage image = screen.screen();
    const int lineTop = 108;
    const double split = 25 + QFontMetricsF(Font::systemFont(30)).horizontalAdvance("MMMM");
    EXPECT_TRUE(textViewNear(textViewInk(image, QRect(26, lineTop, int(split) - 30, 28), Qt::white), Qt::red));
    EXPECT_TRUE(textViewNear(textViewInk(image, QRect(int(split) + 4, lineTop, 60, 28), Qt::white), Qt::blue));

    // A shorter text: the selection is cut to it; a plain setText drops the runs.
    view->setSelectedRange({10, 2});
    view->setAttributedText(AttributedString("MMM", {.foregroundColor = QColor(Qt::red)}));
    EXPECT_EQ(view->selectedRange(), TextRange(3, 0));
    view->setText("MMM");
    EXPECT_EQ(view->attributedText().attributesAt(0).foregroundColor, QColor(Qt::black));
}

TEST_F(TextViewTest, TextChangedFollowsEveryChangeOnceWithTheOldText)
{
    QSignalSpy spy(view, &TextView::textChanged);
    view->setText("from code");
    view->setText("from code");
    ASSERT_EQ(spy.size(), 1) << "the same text again is no change";
    EXPECT_EQ(spy.at(0).at(0).toString(), "from code");
    EXPECT_EQ(spy.at(0).at(1).toString(), "");

    view->setSelectedRange({9, 0});
    QTest::keyClicks(editor, "!");
    ASSERT_EQ(spy.size(), 2);
    EXPECT_EQ(spy.at(1).at(0).toString(), "from code!");

    // A refused edit puts the old text back: nothing changed in the end.
    view->setShouldChangeText(nullptr, [](TextRange, const QString &) { return false; });
    QTest::keyClicks(editor, "?");
    EXPECT_EQ(view->text(), "from code!");
    EXPECT_EQ(spy.size(), 2);
    view->setShouldChangeText(nullptr, {});

    view->setAttributedText(AttributedString("styled"));
    ASSERT_EQ(spy.size(), 3);
    EXPECT_EQ(spy.at(2).at(1).toString(), "from code!");
    QInputMethodEvent composing("ni", {});
    QApplication::sendEvent(editor, &composing);
    ASSERT_EQ(spy.size(), 4);
    EXPECT_EQ(spy.at(3).at(0).toString(), view->text());
}

} // namespace

// A view nobody has touched yet (no editor asked for) looks, measures and
// answers as one whose editor is made, and a tap, text or a selection from
// code works on it as on that one.
TEST_F(TextViewTest, AnUntouchedViewLooksAndBehavesAsOneWithItsEditor)
{
    const auto style = [](TextView *v) {
        v->setFont(Font::systemFont(30));
        v->setTextColor(Qt::darkBlue);
        v->setPlaceholder("说点什么吧...");
        v->setTextContainerInset({12, 4, 6, 2});
    };
    style(view); // the fixture's view: its editor is made
    TextView *fresh = screen.add(new TextView(Rect(20, 300, 300, 120)));
    style(fresh);

    const QImage image = screen.screen();
    EXPECT_EQ(image.copy(QRect(20, 300, 300, 120)), image.copy(QRect(20, 100, 300, 120)))
        << "the same pixels, the placeholder included";
    EXPECT_EQ(fresh->sizeThatFits(Size(300, 0)), view->sizeThatFits(Size(300, 0)));
    EXPECT_EQ(fresh->contentSize(), view->contentSize());
    EXPECT_EQ(fresh->text(), view->text());
    EXPECT_EQ(fresh->selectedRange(), view->selectedRange());
    EXPECT_EQ(fresh->attributedText().string(), QString());

    // Text and a selection from code on views that have no editor yet.
    for (TextView *v : {view, screen.add(new TextView(Rect(20, 440, 300, 120)))}) {
        v->setText("hello");
        EXPECT_EQ(v->text(), "hello");
        EXPECT_EQ(v->selectedRange(), TextRange(5, 0)) << "the caret after the text";
        v->setSelectedRange({1, 2});
        EXPECT_EQ(v->selectedRange(), TextRange(1, 2));
    }

    // A tap on the untouched one edits it, the typing going where the tap put the focus.
    QApplication::setActiveWindow(screen.host.get());
    int changes = 0;
    fresh->setDidChange(nullptr, [&] { ++changes; });
    test::tap(fresh);
    ASSERT_TRUE(fresh->isFirstResponder());
    ASSERT_EQ(QApplication::focusWidget(), fresh->editor());
    QTest::keyClicks(QApplication::focusWidget(), "ab");
    EXPECT_EQ(fresh->text(), "ab");
    EXPECT_EQ(changes, 2);
    EXPECT_TRUE(fresh->placeholderLabel()->isHidden());
}
