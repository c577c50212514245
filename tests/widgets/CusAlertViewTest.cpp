#include "../core/ThemeFixture.h"

#include "widgets/CusAlertView.h"
#include "widgets/CusAlertViewNib.h"

#include "core/KXThemeWindow.h"
#include "core/kxcolor.h"
#include "ui/controllers/Application.h"
#include "ui/controls/ImageView.h"
#include "ui/controls/TextField.h"
#include "ui/testing/EventLoop.h"
#include "ui/testing/TouchInput.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTest>

#include <vector>

namespace {

const QString kGrin = QString::fromUtf8("\xF0\x9F\x98\x80"); // two UTF-16 units

void compose(QLineEdit *editor, const QString &preedit, const QString &commit = {})
{
    QInputMethodEvent event(preedit, {});
    if (!commit.isNull())
        event.setCommitString(commit);
    QApplication::sendEvent(editor, &event);
}

void paste(QLineEdit *editor, const QString &text)
{
    QApplication::clipboard()->setText(text);
    QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
}

class CusAlertViewTest : public ThemeFixture {
protected:
    void SetUp() override
    {
        ThemeFixture::SetUp();
        KXThemeWindow::shareInstance()->makeKeyAndVisible();
    }
    void TearDown() override
    {
        ui::Application::sharedApplication()->setStatusBarOrientation(ui::InterfaceOrientation::Portrait);
        ui::View::deleteUnclaimedViews();
        ThemeFixture::TearDown();
    }

    CusAlertView *shownAlert(const QString &nib = CusAlertViewNib::OneField)
    {
        auto *alert = new CusAlertView(ui::Rect(0, 0, 375, 667), nib);
        alert->show();
        return alert;
    }
    static bool onScreen(CusAlertView *alert) { return alert->superview() == KXThemeWindow::shareInstance(); }
    // Types at the end of the first field.
    static QLineEdit *endOf(ui::TextField *field)
    {
        field->setSelectedRange({int(field->text().size()), 0});
        return field->editor();
    }
};

} // namespace

TEST_F(CusAlertViewTest, EachLayoutConnectsItsViewsAndTakesTheAlertsLook)
{
    struct Case {
        QString nib;
        bool secondField;
        int frames;
    } const cases[] = {{CusAlertViewNib::OneField, false, 1},
                       {CusAlertViewNib::TwoFields, true, 2},
                       {CusAlertViewNib::ChangePassword, false, 3}};
    for (const Case &c : cases) {
        CusAlertView alert(ui::Rect(0, 0, 320, 568), c.nib);
        EXPECT_EQ(alert.mNibName(), c.nib);
        ASSERT_NE(alert.mainView(), nullptr) << c.nib.toStdString();
        EXPECT_EQ(alert.mainView()->frame(), ui::Rect(0, 0, 320, 568)) << "stretched over the alert";
        ASSERT_NE(alert.textField(), nullptr);
        EXPECT_EQ(alert.textField2() != nullptr, c.secondField) << c.nib.toStdString();
        EXPECT_EQ((alert.inputBg() != nullptr) + (alert.inputBg2() != nullptr) + (alert.inputBg3() != nullptr),
                  c.frames);
        EXPECT_EQ(alert.backgroundColor().alpha(), 0);
        EXPECT_EQ(alert.contentView()->backgroundColor(), kxcolor::kx_colorWithHexString("F5F5F5"));
        EXPECT_DOUBLE_EQ(alert.contentView()->cornerRadius(), 4);
        EXPECT_TRUE(alert.contentView()->clipsToBounds());
        for (ui::Button *button : {alert.cancelBtn(), alert.OKBtn()}) {
            EXPECT_EQ(button->titleColor(ui::ControlStateNormal), QColor(0x15, 0x7e, 0xfb));
            EXPECT_EQ(button->titleColor(ui::ControlStateHighlighted), QColor(0x15, 0x7e, 0xfb));
            EXPECT_TRUE(button->backgroundImage(ui::ControlStateHighlighted).isStretchable());
        }
        EXPECT_TRUE(alert.OKBtn()->titleLabel()->adjustsFontSizeToFitWidth());
        EXPECT_DOUBLE_EQ(alert.longSplite()->frame().height(), 0.5);
        EXPECT_DOUBLE_EQ(alert.shortSplite()->frame().width(), 0.5);
        EXPECT_EQ(alert.longSplite()->backgroundColor(), QColor(0xab, 0xab, 0xab));
        EXPECT_TRUE(alert.inputBg()->image().isStretchable());
        EXPECT_EQ(alert.inputBg()->image().capInsets().left, 5);
        EXPECT_EQ(alert.inputBg()->image().capInsets().top, 5);
        EXPECT_EQ(alert.maxLength(), CusAlertView::NoLimit) << "text can be typed when nobody sets a limit";
    }
    CusAlertView unknown(ui::Rect(0, 0, 320, 568), "NoSuchLayout");
    EXPECT_EQ(unknown.mainView(), nullptr);
    unknown.onOKBtnPressed();
    EXPECT_TRUE(unknown.subviews().empty()) << "an alert without a layout shows and hides nothing";
}

TEST_F(CusAlertViewTest, ShowingPopsTheCardInWithTheKeyboardOnTheFirstField)
{
    ui::Animation::setCompleteImmediately(false);
    CusAlertView *alert = shownAlert();
    QObject keeper;
    alert->setOwner(&keeper);
    EXPECT_TRUE(onScreen(alert));
    EXPECT_TRUE(alert->textField()->isFirstResponder());
    EXPECT_TRUE(alert->contentView()->hasAnimation(CusAlertView::PopupAnimationKey));
    alert->setPlaceHoder("昵称");
    EXPECT_EQ(alert->textField()->placeholder(), "昵称");
    alert->hide();
    EXPECT_FALSE(alert->textField()->isFirstResponder());
    EXPECT_TRUE(onScreen(alert)) << "still fading";
    ASSERT_TRUE(ui::test::runUntil([&] { return !onScreen(alert); }));
    EXPECT_TRUE(alert->isHidden());
}

TEST_F(CusAlertViewTest, AButtonWithAnActionLeavesTheAlertUpAndOneWithoutHidesIt)
{
    CusAlertView *alert = shownAlert();
    std::vector<CusAlertView *> confirmed;
    alert->setRightButtonAction([&](CusAlertView *from) { confirmed.push_back(from); });
    ui::test::tap(alert->OKBtn());
    EXPECT_EQ(confirmed, (std::vector<CusAlertView *>{alert}));
    EXPECT_TRUE(onScreen(alert)) << "the action decides when to hide";
    EXPECT_FALSE(alert->textField()->isFirstResponder());

    alert->setLeftButtonAction(nullptr);
    ui::test::tap(alert->cancelBtn());
    EXPECT_FALSE(onScreen(alert)) << "no action: hidden";
    EXPECT_FALSE(alert->rightButtonAction()) << "hiding drops both actions";
    alert->onOKBtnPressed();
    EXPECT_EQ(confirmed.size(), 1u) << "a press during the fade only hides again";
}

TEST_F(CusAlertViewTest, AnActionMayHideTheAlertItself)
{
    CusAlertView *alert = shownAlert();
    alert->setRightButtonAction([](CusAlertView *from) {
        if (from->textField()->text() == "ok")
            from->hide();
    });
    alert->textField()->setText("no");
    alert->onOKBtnPressed();
    EXPECT_TRUE(onScreen(alert));
    alert->textField()->setText("ok");
    alert->onOKBtnPressed();
    EXPECT_FALSE(onScreen(alert));
}

TEST_F(CusAlertViewTest, TypingStopsAtTheLimitWithoutCuttingACharacterInHalf)
{
    struct Case {
        const char *desc;
        QString before;
        std::function<void(QLineEdit *)> edit;
        QString after;
    } const cases[] = {
        {"typing within the limit", "abc", [](QLineEdit *e) { QTest::keyClicks(e, "de"); }, "abcde"},
        {"typing past the limit", "abcde", [](QLineEdit *e) { QTest::keyClick(e, Qt::Key_F); }, "abcde"},
        {"a paste fills up to the limit, at the end", "abc", [](QLineEdit *e) { paste(e, "1234"); }, "abc12"},
        {"a paste never splits an emoji", "abcd", [](QLineEdit *e) { paste(e, kGrin); }, "abcd"},
        {"an emoji that fits", "abc", [](QLineEdit *e) { paste(e, kGrin + "x"); }, "abc" + kGrin},
        {"a deletion on a full field", "abcde", [](QLineEdit *e) { QTest::keyClick(e, Qt::Key_Backspace); },
         "abcd"},
        {"text set from code past the limit is cut at the next edit", "abcdefg",
         [](QLineEdit *e) { QTest::keyClick(e, Qt::Key_Backspace); }, "abcde"},
    };
    CusAlertView *alert = shownAlert();
    alert->setMaxLength(5);
    for (const Case &c : cases) {
        alert->textField()->setText(c.before);
        c.edit(endOf(alert->textField()));
        EXPECT_EQ(alert->textField()->text(), c.after) << c.desc;
    }
}

TEST_F(CusAlertViewTest, ComposedTextCountsOnceCommittedAndIsCutOnWholeCharacters)
{
    CusAlertView *alert = shownAlert(CusAlertViewNib::TwoFields);
    alert->setMaxLength(4);
    for (ui::TextField *field : {alert->textField(), alert->textField2()}) {
        field->setText("ab");
        QLineEdit *editor = endOf(field);
        compose(editor, "nihao");
        EXPECT_EQ(field->text(), "abnihao") << "no limit while composing";
        compose(editor, "", QString::fromUtf8("你好吗"));
        EXPECT_EQ(field->text(), QString::fromUtf8("ab你好")) << "cut once committed";

        field->setText("abc");
        compose(endOf(field), "", kGrin);
        EXPECT_EQ(field->text(), "abc") << "an emoji that does not fit goes whole";
    }
}

TEST_F(CusAlertViewTest, TheLimitLeavesOtherScreensFieldsAlone)
{
    auto *elsewhere = new ui::TextField(ui::Rect(10, 10, 200, 30));
    KXThemeWindow::shareInstance()->insertSubviewAtIndex(elsewhere, 0);
    CusAlertView *alert = shownAlert();
    alert->setMaxLength(3);
    elsewhere->setText("abcdef");
    QTest::keyClick(endOf(elsewhere), Qt::Key_G);
    EXPECT_EQ(elsewhere->text(), "abcdefg");
    alert->hide();
}

TEST_F(CusAlertViewTest, TheReturnKeyClosesTheKeyboard)
{
    CusAlertView *alert = shownAlert();
    ASSERT_TRUE(alert->textField()->isFirstResponder());
    QTest::keyClick(alert->textField()->editor(), Qt::Key_Return);
    EXPECT_FALSE(alert->textField()->isFirstResponder());
    EXPECT_TRUE(alert->textFieldShouldReturn(alert->textField()));
}

TEST_F(CusAlertViewTest, InLandscapeTheCardMovesToTheTopUnrotated)
{
    ui::Application::sharedApplication()->setStatusBarOrientation(ui::InterfaceOrientation::LandscapeLeft);
    CusAlertView *alert = shownAlert();
    EXPECT_TRUE(alert->clipsToBounds());
    EXPECT_TRUE(alert->transform().isIdentity()) << "not rotated on current systems";
    EXPECT_EQ(alert->frame(), ui::Rect(0, 0, 375, 667));
    EXPECT_EQ(alert->mainView()->frame(), ui::Rect(0, 0, 375, 667));
    EXPECT_DOUBLE_EQ(alert->contentView()->frame().y(), 20);

    ui::Application::sharedApplication()->setStatusBarOrientation(ui::InterfaceOrientation::Portrait);
    CusAlertView *upright = shownAlert();
    EXPECT_FALSE(upright->clipsToBounds());
    EXPECT_GT(upright->contentView()->frame().y(), 20);
}
