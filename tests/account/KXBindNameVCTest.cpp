/*
 * Opens the nickname screen over the fixture's root and checks what it shows, accepts and stores.
 * Test and screen hold the same dictionary through a shared_ptr, so a name that onSend takes over
 * can be read from info without asking the screen. Length is checked at two points: the field
 * refuses edits past ten units, and onSend turns down names under three. Closing the screen and
 * reporting the result belong to delayDismiss, not to onSend, and are tested apart.
 */
#include "PeripheryScreenFixture.h"

#include "account/KXBindNameVC.h"

#include "core/BZInteractiveNavigationController.h"
#include "core/kxcolor.h"

#include "foundation/ClassRegistry.h"

namespace {

class KXBindNameVCTest : public accounttest::PeripheryScreenFixture {
protected:
    // EXPECT rather than ASSERT, as gtest's ASSERT macros return without a value and can't be used
    // here; a failed presentation is recorded and the screen still returned.
    KXBindNameVC *open(bool nickEnable, const std::shared_ptr<QVariantMap> &info)
    {
        auto *screen = new KXBindNameVC(nickEnable, info);
        EXPECT_TRUE(present(new BZInteractiveNavigationController(screen)));
        return screen;
    }
};

} // namespace

TEST_F(KXBindNameVCTest, ItShowsTheOfferedNameAndTheErrorOnlyWhenTheNameIsTaken)
{
    std::unique_ptr<ui::ViewController> byName = fnd::ClassRegistry::create<ui::ViewController>("KXBindNameVC");
    ASSERT_NE(dynamic_cast<KXBindNameVC *>(byName.get()), nullptr);

    // The flag handed to the screen is also the expected hidden state: a free name hides the error
    // label, a taken one shows it.
    for (const bool free : {true, false}) {
        auto info = std::make_shared<QVariantMap>(QVariantMap{{"name", "老玩家"}});
        KXBindNameVC *screen = open(free, info);
        EXPECT_EQ(screen->title(), "介绍自己");
        EXPECT_EQ(screen->textField()->text(), "老玩家");
        EXPECT_EQ(screen->errorLbl()->isHidden(), free);
        EXPECT_EQ(screen->view()->backgroundColor(), kxcolor::kx_colorWithHexString("ededed"));
        EXPECT_TRUE(screen->imgBg()->image().isStretchable());
        EXPECT_FALSE(screen->imgBg()->image().isNull()) << "whiteCellBackground is in the bundle";
        root->dismissViewControllerAnimated(false);
        ASSERT_TRUE(ui::test::runUntil([&] { return dismissed(); }));
    }
}

TEST_F(KXBindNameVCTest, TheFieldKeepsToTenUnitsAndPastesThatPassAreRefusedWhole)
{
    KXBindNameVC *screen = open(true, std::make_shared<QVariantMap>());
    const QString emoji = QString::fromUtf8("😀");
    // Units are UTF-16 code units, as QString counts them: 😀 is a surrogate pair and takes two.
    // After nine letters it would make 11 and is refused, after eight it makes exactly 10. Typed
    // text goes in letter by letter, so of eleven the first ten stay, while a paste is one edit
    // that is taken or refused whole.
    const struct {
        const char *desc;
        std::function<void(ui::TextField *)> steps;
        QString text;
    } cases[] = {
        {"an eleventh character is refused", [](ui::TextField *f) { type(f, "abcdefghijk"); }, "abcdefghij"},
        {"a paste past the limit is refused whole",
         [](ui::TextField *f) {
             type(f, "abcdefgh");
             paste(f, "xyz");
         },
         "abcdefgh"},
        {"a paste that fits goes in", [](ui::TextField *f) { paste(f, "abc"); }, "abc"},
        {"an emoji takes two units",
         [emoji](ui::TextField *f) {
             type(f, "abcdefghi");
             paste(f, emoji);
         },
         "abcdefghi"},
        {"an emoji fits into two free units",
         [emoji](ui::TextField *f) {
             type(f, "abcdefgh");
             paste(f, emoji);
         },
         "abcdefgh" + emoji},
    };
    for (const auto &c : cases) {
        screen->textField()->setText({});
        c.steps(screen->textField());
        EXPECT_EQ(screen->textField()->text(), c.text) << c.desc;
    }
}

TEST_F(KXBindNameVCTest, SendingChecksTheLengthAndStoresANameThatFits)
{
    auto info = std::make_shared<QVariantMap>(QVariantMap{{"name", "旧名字"}, {"sex", "1"}});
    KXBindNameVC *screen = open(true, info);
    // The rows share one dictionary, so stored carries over from row to row and their order
    // matters: the second "ab" must leave "a😀" in place. 😀 alone counts two and is too short, "a😀"
    // counts three and fits; the last name has ten.
    const struct {
        QString name;
        QString toast;
        QString stored;
    } cases[] = {
        {"", "没有昵称怎么一起玩耍", "旧名字"},
        {"ab", "昵称3~10个字符", "旧名字"},
        {QString::fromUtf8("😀"), "昵称3~10个字符", "旧名字"},
        {QString::fromUtf8("a😀"), {}, QString::fromUtf8("a😀")},
        {"ab", "昵称3~10个字符", QString::fromUtf8("a😀")},
        {"abc", {}, "abc"},
        {"新的名字新的名字新的", {}, "新的名字新的名字新的"},
    };
    for (const auto &c : cases) {
        screen->textField()->setText(c.name);
        ui::Toast::dismiss();
        screen->onSend();
        if (c.toast.isEmpty()) {
            EXPECT_EQ(ui::Toast::kind(), ui::Toast::Kind::None) << c.name.toStdString();
        } else {
            EXPECT_TRUE(toastShows(ui::Toast::Kind::Info, c.toast)) << c.name.toStdString();
        }
        EXPECT_EQ(info->value("name").toString(), c.stored) << c.name.toStdString();
    }
    EXPECT_EQ(info->value("sex").toString(), "1") << "the rest of the account stays";
    ui::test::runFor(50);
    EXPECT_TRUE(server().requests().isEmpty()) << "nothing is sent";
    EXPECT_FALSE(dismissed()) << "and nothing navigates";
}

TEST_F(KXBindNameVCTest, DelayDismissClosesThenReportsAndAPendingOneDiesWithTheScreen)
{
    KXBindNameVC *screen = open(true, std::make_shared<QVariantMap>());
    int reports = 0;
    bool wasDismissed = false;
    screen->setResult([&](bool ok) {
        // true adds 1 and false 0, so reports reaching 1 also proves that the result was a yes.
        // Whether the screen was gone is noted inside the block, since afterwards the order
        // couldn't be told.
        reports += ok;
        wasDismissed = dismissed();
    });
    screen->delayDismiss();
    ASSERT_TRUE(ui::test::runUntil([&] { return reports == 1; }));
    EXPECT_TRUE(wasDismissed) << "the result comes after the dismissal";

    KXBindNameVC *second = open(true, std::make_shared<QVariantMap>());
    int late = 0;
    second->setResult([&](bool) { ++late; });
    // The run below lasts twice this delay, so a call that survived would have shown up in late.
    second->scheduleDelayDismiss(300);
    // Covered by another screen, it is still alive but about to disappear.
    second->navigationController()->pushViewController(new ui::ViewController(), false);
    ui::test::runFor(600);
    EXPECT_EQ(late, 0) << "disappearing cancelled the pending call";
    EXPECT_FALSE(dismissed());
}

TEST_F(KXBindNameVCTest, ThePicturesShowTheFixedGreyAndTheFramedField)
{
    forEachLook<KXBindNameVC>("KXBindNameVC",
                              [] { return new KXBindNameVC(false, std::make_shared<QVariantMap>(QVariantMap{{"name", "老玩家"}})); },
                              [this](KXBindNameVC *screen, const QImage &image, bool night) {
        const ui::Rect below = screen->sendButton()->frame();
        EXPECT_TRUE(near(colorAt(image, screen->view(), {10, below.origin.y + below.size.height + 40}),
                         onScreen(kxcolor::kx_colorWithHexString("ededed"), night)))
            << "the screen's own grey";
        ui::ImageView *field = screen->imgBg();
        // The field changes its fill at night, while the screen's grey starts from the same hex in
        // both looks.
        const QColor fill = night ? QColor("#2a2b30") : QColor("#ffffff");
        EXPECT_TRUE(near(colorAt(image, field, {field->bounds().width() - 8, field->bounds().height() / 2}),
                         onScreen(fill, night)))
            << "the field's frame";
        EXPECT_FALSE(screen->errorLbl()->isHidden());
    });
}
