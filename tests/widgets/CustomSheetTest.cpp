#include "../core/ThemeFixture.h"

#include "widgets/CustomSheet.h"
#include "core/LineView.h"

#include "core/KXThemeWindow.h"
#include "core/kxcolor.h"
#include "core/kxthemecolor.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/testing/TouchInput.h"
#include "ui/text/Label.h"

#include <vector>

namespace {

const QString kIcon = QStringLiteral("返回"); // 22 x 22

class CustomSheetTest : public ThemeFixture {
protected:
    void SetUp() override
    {
        ThemeFixture::SetUp();
        KXThemeWindow::shareInstance()->makeKeyAndVisible();
    }
    void TearDown() override
    {
        ui::View::deleteUnclaimedViews();
        ThemeFixture::TearDown();
    }

    static QStringList names(int n, const QString &stem)
    {
        QStringList out;
        for (int i = 0; i < n; ++i)
            out << stem + QString::number(i);
        return out;
    }
    static ui::Button *cancelRow(CustomSheet *sheet)
    {
        for (ui::View *child : sheet->contentView()->subviews())
            if (auto *b = dynamic_cast<ui::Button *>(child); b && b->title(ui::ControlStateNormal) == "取消")
                return b;
        return nullptr;
    }
    static bool shown(CustomSheet *sheet) { return sheet->superview() == KXThemeWindow::shareInstance(); }
};

} // namespace

TEST_F(CustomSheetTest, ItemsFillUpToFourColumnsAndTheCancelRowFollowsTheLastRow)
{
    struct Case {
        int items;
        double columnWidth;
        double cancelY;
    } const cases[] = {{0, 0, 0}, {1, 375, 80}, {3, 125, 80}, {4, 93.75, 80}, {5, 93.75, 160}, {9, 93.75, 240}};
    for (const Case &c : cases) {
        CustomSheet sheet(names(c.items, "icon"), names(c.items, "title"), {});
        EXPECT_EQ(sheet.frame(), ui::Rect(0, 0, 375, 667));
        ASSERT_EQ(sheet.btnsArray().size(), size_t(c.items));
        for (int i = 0; i < c.items; ++i) {
            const int columns = c.items > 3 ? 4 : c.items;
            EXPECT_EQ(sheet.btnsArray()[size_t(i)]->frame(),
                      ui::Rect(c.columnWidth * (i % columns), (i / columns) * 80, c.columnWidth, 80))
                << c.items << " items, item " << i;
            EXPECT_EQ(sheet.btnsArray()[size_t(i)]->tag(), i);
        }
        EXPECT_EQ(sheet.lineView()->frame(), ui::Rect(0, c.cancelY, 375, 1)) << c.items;
        ASSERT_NE(cancelRow(&sheet), nullptr);
        EXPECT_EQ(cancelRow(&sheet)->frame(), ui::Rect(0, c.cancelY, 375, 50)) << c.items;
        EXPECT_EQ(sheet.contentView()->frame(), ui::Rect(0, 0, 375, c.cancelY + 50)) << c.items;
    }
}

TEST_F(CustomSheetTest, ShorterListsLeaveTheirPartEmpty)
{
    CustomSheet sheet({kIcon}, {"一", "二", "三"}, {});
    ASSERT_EQ(sheet.btnsArray().size(), 3u);
    EXPECT_FALSE(sheet.btnsArray()[0]->image(ui::ControlStateNormal).isNull());
    EXPECT_TRUE(sheet.btnsArray()[2]->image(ui::ControlStateNormal).isNull());
    EXPECT_EQ(sheet.btnsArray()[2]->title(ui::ControlStateNormal), "三");
    EXPECT_EQ(sheet.buttonTitleAtIndex(1), "二");
    EXPECT_TRUE(sheet.buttonTitleAtIndex(3).isNull()) << "an index equal to the count";
    EXPECT_TRUE(sheet.buttonTitleAtIndex(-1).isNull());
    EXPECT_EQ(sheet.imageNameAtIndex(0), kIcon);
    EXPECT_TRUE(sheet.imageNameAtIndex(1).isNull());

    CustomSheet pictures({kIcon, kIcon}, {}, {});
    EXPECT_EQ(pictures.btnsArray().size(), 2u);
    EXPECT_TRUE(pictures.btnsArray()[1]->title(ui::ControlStateNormal).isEmpty());
}

TEST_F(CustomSheetTest, AnItemShowsItsPictureCentredAndItsTitleUnderIt)
{
    CustomSheet sheet({kIcon, kIcon, kIcon}, {"分享", "收藏", "举报"}, {});
    ui::Button *item = sheet.btnsArray()[1];
    item->layoutIfNeeded();
    const ui::Rect picture = item->imageView()->frame();
    const ui::Rect title = item->titleLabel()->frame();
    EXPECT_EQ(picture.size, ui::Size(22, 22));
    EXPECT_NEAR(picture.midX(), 125 / 2.0, 0.5) << "centred in the column";
    EXPECT_NEAR(picture.y(), (80 - (22 + 13 + 10)) / 2.0, 0.5);
    EXPECT_NEAR(title.midX(), 125 / 2.0, 1) << "the title centred under the picture";
    EXPECT_NEAR(title.y(), (22 + 80 + 10 - 13) / 2.0, 0.5);
    EXPECT_EQ(item->titleColor(ui::ControlStateNormal), kxcolor::kx_colorWithHexString("4d4d4d"));
    EXPECT_FALSE(item->backgroundImage(ui::ControlStateHighlighted).isNull());
    EXPECT_EQ(sheet.backgroundColor(), kxcolor::kx_colorWithHexString("ededed"));
    EXPECT_EQ(sheet.bgView()->backgroundColor(), kxthemecolor::coverBgColor());
    EXPECT_EQ(sheet.bgView()->frame(), sheet.frame());
}

TEST_F(CustomSheetTest, AnItemTapReportsItsIndexOnceAndCloses)
{
    std::vector<qint64> told;
    auto *sheet = new CustomSheet({kIcon, kIcon}, {"一", "二"}, [&](qint64 index, CustomSheet *from) {
        told.push_back(index);
        EXPECT_NE(from, nullptr);
    });
    sheet->show();
    ASSERT_TRUE(shown(sheet));
    const double bottom = KXThemeWindow::shareInstance()->bounds().height();
    EXPECT_EQ(sheet->contentView()->frame().maxY(), bottom) << "slid up to the bottom edge";
    EXPECT_DOUBLE_EQ(sheet->bgView()->alpha(), 1);

    const QPointer<CustomSheet> guard(sheet);
    ui::test::tap(sheet->btnsArray()[1]);
    EXPECT_EQ(told, (std::vector<qint64>{1}));
    EXPECT_FALSE(sheet->finish()) << "reported once";
    EXPECT_EQ(sheet->contentView()->frame().y(), bottom) << "slid down again";
    EXPECT_FALSE(shown(sheet));
    ui::View::deleteUnclaimedViews();
    EXPECT_TRUE(guard.isNull()) << "nothing keeps a closed sheet";
}

TEST_F(CustomSheetTest, TheBackgroundAndTheCancelRowCloseWithoutAReport)
{
    for (const bool viaBackground : {true, false}) {
        int told = 0;
        auto *sheet = new CustomSheet({kIcon}, {"一"}, [&](qint64, CustomSheet *) { ++told; });
        sheet->show();
        if (viaBackground)
            ui::test::tap(sheet->bgView(), ui::Point(100, 100));
        else
            ui::test::tap(cancelRow(sheet));
        EXPECT_FALSE(shown(sheet)) << viaBackground;
        EXPECT_EQ(told, 0) << viaBackground;
        ui::View::deleteUnclaimedViews();
    }
}

TEST_F(CustomSheetTest, LineAndTextColoursReachEveryRowOfThePanel)
{
    CustomSheet sheet({kIcon, kIcon}, {"一", "二"}, {});
    sheet.setLineColor(Qt::green);
    sheet.setTextColor(Qt::magenta);
    sheet.setBackgroundColor(Qt::cyan);
    EXPECT_EQ(sheet.backgroundColor(), QColor(Qt::cyan));
    EXPECT_EQ(sheet.contentView()->backgroundColor(), QColor(Qt::cyan));
    EXPECT_EQ(sheet.ui::View::backgroundColor().alpha(), 0) << "the sheet itself stays clear";
    std::vector<ui::Button *> rows = sheet.btnsArray();
    rows.push_back(cancelRow(&sheet));
    for (ui::Button *row : rows) {
        EXPECT_EQ(row->titleColor(ui::ControlStateNormal), QColor(Qt::magenta));
        EXPECT_EQ(row->backgroundImage(ui::ControlStateHighlighted).qimage().pixelColor(0, 0), QColor(Qt::green));
    }
    EXPECT_EQ(sheet.lineColor(), QColor(Qt::green));
}

TEST_F(CustomSheetTest, ACustomViewSitsAboveTheCancelRowAndItsButtonsClose)
{
    auto *custom = new ui::View(ui::Rect(30, 40, 100, 120));
    auto *choice = new ui::Button(ui::Rect(0, 0, 100, 60));
    custom->addSubview(choice);
    auto *sheet = new CustomSheet(custom);
    EXPECT_EQ(custom->frame(), ui::Rect(0, 0, 375, 120));
    EXPECT_EQ(sheet->lineView()->frame().y(), 120);
    EXPECT_EQ(cancelRow(sheet)->frame(), ui::Rect(0, 120, 375, 50));
    EXPECT_FALSE(cancelRow(sheet)->backgroundImage(ui::ControlStateHighlighted).isNull());
    sheet->show();
    ui::test::tap(choice);
    EXPECT_FALSE(shown(sheet));
}
