// The hero grid cell: which prices the two lines show (or the price text),
// the type icon it loads for an unfiltered and a filtered list (pictures from
// the development server), and that a reused cell keeps nothing of the hero
// before.

#include "herodb/model/HeroInfoData.h"
#include "herodb/HeroListCell.h"
#include "herodb/model/HeroTypeData.h"
#include "herodb/model/ModelDataManager.h"

#include "HeroCellFixture.h"

#include "core/kxconfig.h"
#include "support/DevServer.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/testing/EventLoop.h"
#include "ui/text/Label.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The tests hand hero records to one cell and read the outcome from its subviews. Prices are
// strings in which "0" means no price, while an empty string still counts as one. The fixture
// registers two type records with the shared manager before any hero is set, because the cell
// finds its icon through them. Icons arrive asynchronously, so the icon checks run the event loop
// before they look.
std::shared_ptr<HeroInfoData> heroListCellHero(const QString &gold, const QString &diamond, const QString &coupon,
                                               const QString &text = QString())
{
    auto hero = std::make_shared<HeroInfoData>();
    hero->name = QStringLiteral("程咬金");
    hero->herotype = QStringLiteral("3,5");
    hero->price_gold = gold;
    hero->price_diamond = diamond;
    hero->price_countout = coupon;
    hero->price_text = text;
    return hero;
}

// type_ossdata holds the address the icon is loaded from, and name is what a filtered list is
// matched by.
std::shared_ptr<HeroTypeData> heroListCellType(const QString &id, const QString &name, const QString &icon)
{
    auto type = std::make_shared<HeroTypeData>();
    type->id = id;
    type->name = name;
    type->type_ossdata = icon;
    return type;
}

class HeroListCellTest : public HeroCellFixture {
protected:
    void SetUp() override
    {
        // The base has to go first: it resets the shared manager, which would wipe types
        // registered earlier, and installs the picture loader.
        HeroCellFixture::SetUp();
        const QString images = testsupport::DevServer::shared().baseUrl() + "/files/images/";
        // The map is keyed by type id, the same ids that herotype lists in "3,5". The two records
        // have different pictures, so the colour shown tells which type was picked.
        ModelDataManager::shareManager().setAllHeroTypes(ModelDataManager::HeroTypeMap{
            {"3", heroListCellType("3", "坦克", images + "green.jpg")},
            {"5", heroListCellType("5", "法师", images + "halves.png")},
        });
        cell = new HeroListCell();
        window->addSubview(cell);
    }
    // The colour at the middle of the type icon once a picture has come; invalid when none comes.
    QColor typeIconAfterLoad()
    {
        // The result of the wait is ignored on purpose: after a timeout the image is still null
        // and the method returns an invalid colour.
        ui::test::runUntil([&] { return !cell->heroTypeImage()->image().isNull(); }, 5000);
        // A reused cell may already hold a picture, which ends the first wait at once. The extra
        // 200 ms give a newer one time to replace it.
        ui::test::runFor(200);
        const QImage pixels = cell->heroTypeImage()->image().qimage();
        // Samples a quarter of the way in from the left at half height, so pixel (25, 40) of a 100
        // by 80 picture. For halves.png that falls in the left half.
        return pixels.isNull() ? QColor() : pixels.pixelColor(pixels.width() / 4, pixels.height() / 2);
    }

    HeroListCell *cell = nullptr;
};

} // namespace

TEST_F(HeroListCellTest, PriceLinesShowTheFirstAndTheLastPriceOrElseThePriceText)
{
    const struct {
        const char *what;
        QString gold, diamond, coupon, text;
        QString line1, image1, line2, image2; // an empty image name: the line is hidden
        bool word;
    } cases[] = {
        {"gold and diamonds", "13888", "588", "0", "", "13888", "列表金币", "588", "列表钻石", false},
        {"gold and coupons", "8888", "0", "388", "", "8888", "列表金币", "388", "列表点券", false},
        {"all three: the diamonds are left out", "18888", "688", "588", "", "18888", "列表金币", "588", "列表点券", false},
        {"an empty price is a price", "", "0", "0", "", "", "列表金币", "", "", false},
        {"an empty gold and a coupon price", "", "0", "288", "", "", "列表金币", "288", "列表点券", false},
        {"one price: line 1 only", "0", "0", "588", "", "588", "列表点券", "", "", false},
        {"no price at all", "0", "0", "0", "", "", "", "", "", false},
        {"a price text hides every price", "18888", "588", "0", "限时免费", "", "", "", "", true},
        {"a blank null marker is no text", "8888", "0", "0", " (null) ", "8888", "列表金币", "", "", false},
    };
    // One cell for every case, as a grid reuses it.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        cell->setData(heroListCellHero(c.gold, c.diamond, c.coupon, c.text), QStringLiteral("全部"));
        EXPECT_EQ(cell->word()->isHidden(), !c.word);
        if (c.word)
            EXPECT_EQ(cell->word()->text(), c.text);
        const bool line1 = !QString(c.image1).isEmpty();
        const bool line2 = !QString(c.image2).isEmpty();
        EXPECT_EQ(cell->gold()->isHidden(), !line1);
        EXPECT_EQ(cell->goldImage()->isHidden(), !line1);
        EXPECT_EQ(cell->diamond()->isHidden(), !line2);
        EXPECT_EQ(cell->diamondImage()->isHidden(), !line2);
        if (line1) {
            EXPECT_EQ(cell->gold()->text(), c.line1);
            EXPECT_EQ(cell->goldImage()->image(), ui::imageNamed(c.image1));
            // The comparison above does not prove that the named picture exists, so null is ruled
            // out separately.
            EXPECT_FALSE(cell->goldImage()->image().isNull()) << "the currency picture is in the bundle";
        }
        if (line2) {
            EXPECT_EQ(cell->diamond()->text(), c.line2);
            EXPECT_EQ(cell->diamondImage()->image(), ui::imageNamed(c.image2));
        }
    }
}

TEST_F(HeroListCellTest, TheNameAndTheTwoPriceLinesFitTheGridItemWithoutOverlapping)
{
    cell->setData(heroListCellHero("8888", "0", "388"), QStringLiteral("全部"));
    // No layout pass runs between setData and these reads, so the parts must already have their
    // frames by now.
    EXPECT_EQ(cell->frame().size, ui::Size(76, 97));
    EXPECT_EQ(cell->heroName()->text(), "程咬金");
    EXPECT_EQ(kxconfig::configText(cell->heroName()), "T6");
    EXPECT_EQ(kxconfig::configBackground(cell), "B5");
    EXPECT_EQ(cell->heroName()->textAlignment(), ui::TextAlignment::Center);
    const ui::Rect box = cell->bounds();
    // The price text is left out because it overlaps the price lines by design; its place is
    // checked at the end.
    const ui::View *parts[] = {cell->heroBackgroundImage(), cell->heroName(), cell->goldImage(),
                               cell->gold(), cell->diamondImage(), cell->diamond()};
    for (const ui::View *a : parts) {
        EXPECT_TRUE(box.contains(a->frame())) << "inside the item";
        // A view intersects itself, hence the a == b exception. Frames that merely touch are
        // allowed.
        for (const ui::View *b : parts)
            EXPECT_TRUE(a == b || !a->frame().intersects(b->frame())) << "no part covers another";
    }
    EXPECT_LE(cell->heroName()->frame().maxY(), cell->gold()->frame().minY());
    EXPECT_LE(cell->gold()->frame().maxY(), cell->diamond()->frame().minY());
    // 38 is half of the item's width of 76.
    EXPECT_TRUE(cell->word()->frame().contains(ui::Point(38, cell->gold()->frame().midY())))
        << "the price text takes the place of the lines";
}

TEST_F(HeroListCellTest, TheTypeIconIsTheFirstTypeUnfilteredTheChosenOneFilteredAndNoneWithoutARecord)
{
    const QColor green = QColor(0, 128, 0);
    const QColor red = QColor(255, 0, 0);
    // Compares only red and green, with room for lossy pictures. The two references differ by 255
    // in red and 128 in green, so neither can pass for the other, and an invalid colour fails
    // outright.
    const auto near = [](const QColor &a, const QColor &b) {
        return a.isValid() && std::abs(a.green() - b.green()) < 60 && std::abs(a.red() - b.red()) < 60;
    };

    cell->setData(heroListCellHero("8888", "0", "0"), QStringLiteral("全部"));
    EXPECT_TRUE(near(typeIconAfterLoad(), green)) << "type 3, the first of \"3,5\"";

    // The filter's name leads to record 5 and its picture halves.png, expected to be red where it
    // is sampled.
    cell->setData(heroListCellHero("8888", "0", "0"), QStringLiteral("法师"));
    EXPECT_TRUE(near(typeIconAfterLoad(), red)) << "the list's type 5, though the hero's first is 3";

    auto stranger = heroListCellHero("8888", "0", "0");
    stranger->herotype = QStringLiteral("9");
    cell->setData(stranger, QStringLiteral("全部"));
    // The absence of a picture can't be awaited, so a fixed 600 ms gives a wrong one the chance to
    // turn up.
    ui::test::runFor(600);
    EXPECT_TRUE(cell->heroTypeImage()->image().isNull()) << "a reused cell drops the previous type icon";

    // This hero does have types with records, so the empty icon shows that an unknown filter does
    // not fall back to the hero's first type.
    cell->setData(heroListCellHero("8888", "0", "0"), QStringLiteral("辅助"));
    ui::test::runFor(600);
    EXPECT_TRUE(cell->heroTypeImage()->image().isNull()) << "a type name without a record";
}
