/*
 * Checks a panel of face keys through its public calls, simulated taps and one rendered picture.
 * The behaviour tests share a fixture that puts the panel and a text view on one window, binds the
 * two and makes a listener the panel's delegate. A face then travels from the board into the text,
 * past the panel's length cap, and on to the listener. Sending uses a separate delegate and leaves
 * the text alone. The picture test builds its own panel and runs once for each theme.
 */
#include "comment/FaceBoard.h"
#include "comment/FaceBoardDelegate.h"
#include "comment/FaceButton.h"
#include "comment/KXFaceBoardDelegate.h"
#include "comment/KXFaceboard.h"

#include "../widgets/ThemeShotFixture.h"

#include "core/KXThemeManager.h"
#include "core/kxconfig.h"
#include "core/KXLineView.h"

#include "ui/Window.h"
#include "ui/controls/Button.h"
#include "ui/controls/TextView.h"
#include "ui/scroll/ScrollView.h"
#include "ui/testing/Rendering.h"
#include "ui/testing/TouchInput.h"
#include "ui/testing/ViewFinder.h"

#include <QImage>
#include <QObject>
#include <QString>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Hears the panel's text changes, with the text's length at each.
class KXFaceboardTestListener : public QObject, public FaceBoardDelegate {
public:
    // Stores the length at the moment of the call, because trimming can make several calls for one
    // key and the text has moved on by the time the test looks. A null view is stored as -1, which
    // no real length can be.
    void textViewDidChange(ui::TextView *textView) override
    {
        views.push_back(textView);
        lengths.push_back(textView ? int(textView->text().size()) : -1);
    }
    std::vector<ui::TextView *> views;
    std::vector<int> lengths;
};

// The panel takes its send delegate as a QObject; the second base is what makes this one answer,
// unlike the bare QObject in the send test.
class KXFaceboardTestSender : public QObject, public KXFaceBoardDelegate {
public:
    void KXFaceBoardSend() override { ++sends; }
    int sends = 0;
};

// Looks through the direct subviews of the board's face view, skips those that are not face keys
// and returns the first with the code. Without a match the test is marked as failed but runs on,
// and the caller gets null.
FaceButton *kxFaceboardTestKey(KXFaceboard *panel, const QString &code)
{
    for (ui::View *view : panel->faceBoard()->faceView()->subviews())
        if (auto *key = dynamic_cast<FaceButton *>(view); key && key->faceCode() == code)
            return key;
    ADD_FAILURE() << "no key for " << code.toStdString();
    return nullptr;
}

// One corner pixel stands for the whole image, which is enough for a fill of a single colour. A
// null image gives an invalid QColor, which equals no valid table colour, so a missing fill fails
// the comparison.
QColor kxFaceboardTestFill(const ui::Image &image)
{
    return image.isNull() ? QColor() : image.qimage().pixelColor(0, 0);
}

// A panel at the bottom of a phone screen, bound to a text view, with the
// theme manager of the bundle's colour tables.
class KXFaceboardTest : public ThemeFixture {
protected:
    void SetUp() override
    {
        ThemeFixture::SetUp();
        host.show();
        window = new ui::Window(&host);
        window->makeKeyAndVisible();
        textView = new ui::TextView(ui::Rect(10, 80, 355, 100));
        window->addSubview(textView);
        panel = KXFaceboard::faceboard();
        panel->setFrame(ui::Rect(0, 667 - KXFaceboard::Height, 375, KXFaceboard::Height));
        window->addSubview(panel);
        panel->setInputTextView(textView);
        panel->setDelegate(&listener);
    }
    void TearDown() override
    {
        delete window;
        ui::View::deleteUnclaimedViews();
        ThemeFixture::TearDown();
    }

    // Types the face into the text with the caret at `caret`.
    void typeFace(const QString &text, int caret, const QString &code)
    {
        // Text and caret are set before the records are cleared, so a call caused by this
        // preparation is not counted. The key is then handed straight to the board without a
        // touch, so its place on screen does not matter.
        textView->setText(text);
        panel->faceBoard()->setSelectRange(ui::TextRange(caret, 0));
        listener.views.clear();
        listener.lengths.clear();
        panel->faceBoard()->faceButton(kxFaceboardTestKey(panel, code));
    }

    ui::Window *window = nullptr;
    ui::TextView *textView = nullptr;
    KXFaceboard *panel = nullptr;
    KXFaceboardTestListener listener;
};

} // namespace

TEST_F(KXFaceboardTest, ThePanelIsABoardOverAStripWithTheFaceTabSelected)
{
    std::unique_ptr<KXFaceboard> fresh(KXFaceboard::faceboard());
    EXPECT_EQ(fresh->bounds(), ui::Rect(0, 0, 375, 221));
    EXPECT_EQ(fresh->maxLength(), 140);
    EXPECT_EQ(fresh->faceBoard()->frame(), ui::Rect(0, 0, 375, 177));
    EXPECT_EQ(fresh->faceBoard()->type(), 0);
    EXPECT_FALSE(fresh->faceBoard()->isHidden());
    EXPECT_EQ(fresh->faceBoard()->delegate(), fresh.get());
    EXPECT_EQ(fresh->bottomView()->frame(), ui::Rect(0, 177, 375, 44));

    ui::Button *tab = fresh->faceBtn();
    EXPECT_EQ(tab->tag(), KXFaceboard::FaceTabTag);
    EXPECT_EQ(fresh->bottomView()->viewWithTag(1000), tab);
    EXPECT_EQ(tab->frame(), ui::Rect(0, 0, 80, 44));
    EXPECT_TRUE(tab->isSelected());
    EXPECT_FALSE(tab->image(ui::ControlStateNormal).isNull()) << "the face tab's picture";
    EXPECT_EQ(fresh->tabButtons(), std::vector<ui::Button *>({tab}));
    ui::Button *send = fresh->sendBtn();
    EXPECT_EQ(send->frame(), ui::Rect(295, 0, 80, 44));
    EXPECT_EQ(send->title(ui::ControlStateNormal), "发送");
    auto *line = ui::test::findViewOfType<KXLineView>(fresh->bottomView());
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->frame(), ui::Rect(0, 0, 375, 1));
    EXPECT_EQ(kxconfig::configBackground(line), "L3");

    // The tab shows set 0 again after another set was loaded.
    fresh->faceBoard()->setType(1);
    // With the board hidden and the tab deselected as well, the one call below has to put back
    // three states, not just the set.
    fresh->faceBoard()->setHidden(true);
    tab->setSelected(false);
    fresh->onChangeInputBoard(tab);
    EXPECT_EQ(fresh->faceBoard()->type(), 0);
    EXPECT_EQ(fresh->faceBoard()->faceMap().size(), 33);
    EXPECT_FALSE(fresh->faceBoard()->isHidden());
    EXPECT_TRUE(tab->isSelected());
}

TEST_F(KXFaceboardTest, TheStripFollowsTheSizeTheOwnerGivesThePanel)
{
    // The board keeps its height of 177 and the strip takes the rest, 300 - 177 = 123. The buttons
    // stay 80 wide and stretch to that height, with send held at the right edge: 320 - 80 = 240.
    panel->setFrame(ui::Rect(0, 300, 320, 300));
    EXPECT_EQ(panel->bottomView()->frame(), ui::Rect(0, 177, 320, 123));
    EXPECT_EQ(panel->sendBtn()->frame(), ui::Rect(240, 0, 80, 123));
    EXPECT_EQ(panel->faceBtn()->frame(), ui::Rect(0, 0, 80, 123));
    EXPECT_EQ(ui::test::findViewOfType<KXLineView>(panel->bottomView())->frame(), ui::Rect(0, 0, 320, 1));
}

TEST_F(KXFaceboardTest, ASendTapReachesOnlyASendDelegateThatAnswersIt)
{
    textView->setText("草稿");
    // None, then an object that does not answer: nothing happens.
    ui::test::tap(panel->sendBtn());
    // A plain QObject can be set as the delegate but has no send method, so the panel has to find
    // out what it holds before it calls.
    QObject deaf;
    panel->setSendDelegate(&deaf);
    ui::test::tap(panel->sendBtn());
    EXPECT_EQ(textView->text(), "草稿") << "the panel leaves the text alone";

    auto sender = std::make_unique<KXFaceboardTestSender>();
    panel->setSendDelegate(sender.get());
    ui::test::tap(panel->sendBtn());
    ui::test::tap(panel->sendBtn());
    EXPECT_EQ(sender->sends, 2);
    EXPECT_EQ(textView->text(), "草稿");
    EXPECT_TRUE(listener.views.empty()) << "sending is no text change";

    // Kept weakly: a sender that went is not called.
    sender.reset();
    // Nobody told the panel that the sender was deleted, so a null here shows that the panel
    // follows the object's life by itself.
    EXPECT_EQ(panel->sendDelegate(), nullptr);
    ui::test::tap(panel->sendBtn());
}

// While the text is over the cap, the panel deletes backwards from the caret until the text fits
// or nothing is left before the caret. The listener hears of each deletion and once more at the
// end. A face code goes as one step, not character by character.
TEST_F(KXFaceboardTest, AFaceThatMakesTheTextTooLongIsTakenBackBeforeTheCaret)
{
    const QString a139(139, QLatin1Char('a'));
    const QString digitsThenZ = "0123456789" + QString(132, QLatin1Char('z')); // 142 units
    const QString z150(150, QLatin1Char('z'));
    const QString a200(200, QLatin1Char('a'));
    // The code is four units long. In the fourth case 142 + 4 = 146 is over 140, so the code goes
    // (142), then the 9 (141), then the 8 (140), and the closing call repeats 140. In the fifth,
    // 154 falls to 150 when the code goes; the caret is then at 0, so the text stays over the cap.
    const struct {
        const char *desc;
        int maxLength;
        QString text;
        int caret;
        QString left;
        int location;
        std::vector<int> told; // the text's length at each call the delegate heard
    } cases[] = {
        {"139 and a code of four: the code goes", 140, a139, 139, a139, 139, {139, 139}},
        {"the caret inside: the code before it goes", 140, a139, 20, a139, 20, {139, 139}},
        {"a code that fits stays", 140, QString(136, QLatin1Char('a')), 0, "[微笑]" + QString(136, QLatin1Char('a')),
         4, {140}},
        {"a text already too long loses what is before the caret, one step at a time", 140, digitsThenZ, 10,
         "01234567" + QString(132, QLatin1Char('z')), 8, {142, 141, 140, 140}},
        {"trimming stops with nothing before the caret", 140, z150, 0, z150, 0, {150, 150}},
        {"a cap of 100000 never trims", 100000, a200, 200, a200 + "[微笑]", 204, {204}},
    };
    for (const auto &c : cases) {
        panel->setMaxLength(c.maxLength);
        typeFace(c.text, c.caret, "[微笑]");
        EXPECT_EQ(textView->text(), c.left) << c.desc;
        EXPECT_EQ(panel->faceBoard()->selectRange().location, c.location) << c.desc;
        EXPECT_EQ(listener.lengths, c.told) << c.desc;
        EXPECT_EQ(listener.views, std::vector<ui::TextView *>(c.told.size(), textView)) << c.desc;
    }
}

TEST_F(KXFaceboardTest, AThemeSwitchRecoloursTheSendButtonAndTheSelectedTab)
{
    const std::pair<ui::ControlStates, const char *> states[] = {
        {ui::ControlStateNormal, "BT1_normal"},
        {ui::ControlStateHighlighted, "BT1_highlighted"},
        {ui::ControlStateSelected, "BT1_selected"},
        {ui::ControlStateDisabled, "BT1_disabled"},
    };
    // Day comes twice, so the colours must also return after night instead of changing just once.
    for (const bool night : {false, true, false}) {
        manager->switchToTheme(night ? KXThemeTypeNight : KXThemeTypeDay);
        const char *theme = night ? "night" : "day";
        for (const auto &[state, key] : states) {
            const ui::Image fill = panel->sendBtn()->backgroundImage(state);
            EXPECT_EQ(kxFaceboardTestFill(fill), tableColor(night, key)) << theme << " " << key;
            EXPECT_FALSE(fill.isStretchable()) << "a plain fill, no rounded corners";
        }
        EXPECT_EQ(kxFaceboardTestFill(panel->faceBtn()->backgroundImage(ui::ControlStateSelected)),
                  tableColor(night, "B3"))
            << theme;
        EXPECT_EQ(panel->sendBtn()->titleColor(ui::ControlStateNormal), tableColor(night, "T4")) << theme;
        EXPECT_EQ(panel->backgroundColor(), tableColor(night, "B3")) << theme;
        EXPECT_EQ(panel->bottomView()->backgroundColor(), tableColor(night, "B13")) << theme;
    }
    // A panel that went is no longer told.
    delete panel;
    panel = nullptr;
    // The loop above ended in day, so both switches are real changes and would reach the deleted
    // panel if the manager still held it.
    manager->switchToTheme(KXThemeTypeNight);
    manager->switchToTheme(KXThemeTypeDay);
}

namespace {

class KXFaceboardShotTest : public ThemeShotFixture {
protected:
    // As the screen shows a colour, under the night cover when it is on.
    QColor onScreen(const QColor &c) const { return night() ? widgetshots::mix(c, Qt::black, 0.5) : c; }
};

constexpr double kKXFaceboardShotScale = 2;
constexpr double kKXFaceboardShotTop = 667 - 221;

} // namespace

INSTANTIATE_TEST_SUITE_P(Themes, KXFaceboardShotTest, ::testing::Values(int(KXThemeTypeDay), int(KXThemeTypeNight)),
                         widgetshots::themeName);

TEST_P(KXFaceboardShotTest, TheFacePanelAtTheBottomOfTheScreen)
{
    host.show();
    auto *panel = KXFaceboard::faceboard();
    panel->setFrame(ui::Rect(0, kKXFaceboardShotTop, 375, 221));
    window->addSubview(panel);
    window->layoutIfNeeded();

    const QImage image = keep(ui::test::renderHost(&host, kKXFaceboardShotScale), "faceboard");
    ASSERT_EQ(image.size(), QSize(750, 1334));
    // Points of the panel.
    const auto at = [&](double x, double y) {
        // Turns points counted from the panel's top left into image pixels: (2, 100) becomes (2 *
        // 2, (446 + 100) * 2) = (4, 1092).
        return image.pixelColor(int(x * kKXFaceboardShotScale), int((kKXFaceboardShotTop + y) * kKXFaceboardShotScale));
    };
    const QColor face("#f7c948");
    EXPECT_TRUE(widgetshots::drawnAs(at(2, 100), onScreen(color("B3")))) << "the panel behind the keys";
    EXPECT_TRUE(widgetshots::drawnAs(at(12, 25), onScreen(face))) << "the first face, beside its glyph";
    EXPECT_TRUE(widgetshots::drawnAs(at(333, 72), onScreen(face))) << "the last face of the second row";
    EXPECT_TRUE(widgetshots::drawnAs(at(340, 149), onScreen(QColor(night() ? "#5d5e66" : "#b5b5bf"))))
        << "the delete key";
    EXPECT_TRUE(widgetshots::drawnAs(at(160, 177.5), onScreen(color("L3")))) << "the strip's hairline";
    EXPECT_TRUE(widgetshots::drawnAs(at(160, 200), onScreen(color("B13")))) << "the strip";
    EXPECT_TRUE(widgetshots::drawnAs(at(4, 215), onScreen(color("B3")))) << "the selected face tab";
    // The strip's middle height is 177 + 22 = 199, where the picture sits; the probe before it
    // stays near the tab's corner, where the fill shows.
    EXPECT_TRUE(widgetshots::drawnAs(at(30, 199), onScreen(face))) << "the face tab's picture";
    EXPECT_TRUE(widgetshots::drawnAs(at(300, 215), onScreen(color("BT1_normal")))) << "the send button";
    // The title "发送" lighter than the fill in the button's middle.
    const QColor fill = onScreen(color("BT1_normal"));
    // The area is 40 by 18 points around the button's centre at (335, 199). Letter shapes depend
    // on the font, so pixels that differ from the fill beyond a tolerance of 20 are counted
    // instead of probing one point.
    const int title = widgetshots::countPixels(image, ui::Rect(315, kKXFaceboardShotTop + 190, 40, 18),
                                               kKXFaceboardShotScale, [&](const QColor &seen) {
                                                   return !widgetshots::isDrawnAs(seen, fill, 20);
                                               });
    EXPECT_GT(title, 30) << "the send title";
}
