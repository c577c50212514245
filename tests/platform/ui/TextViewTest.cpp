#include "ControlsTestSupport.h"

#include "foundation/NotificationCenter.h"
#include "ui/controls/TextLengthLimit.h"
#include "ui/controls/TextView.h"
#include "ui/testing/TouchInput.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QInputMethodEvent>
#include <QPlainTextEdit>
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

} // namespace
