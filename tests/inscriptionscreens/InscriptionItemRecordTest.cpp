// The inscription tile filled from a record, as the picker's grid fills it:
// only general lines, refilled whole on reuse, the narrow screen's font.
#include "InscriptionFixture.h"

#include "../core/QStringPrinter.h"

#include "inscription/InscriptionItem.h"
#include "inscription/model/InscriptionAttributeTable.h"

#include "ui/HostWindow.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The inscription pack that the base installs is needed here, since one test fills a tile by id
// and not from a record. No picture is taken, so the plain theme fixture is enough.
class InscriptionItemRecordTest : public inscriptiontest::Screens<ThemeFixture> {};

} // namespace

TEST_F(InscriptionItemRecordTest, ARecordShowsOnlyItsGeneralLinesAndAReusedTileKeepsNoneOfTheLast)
{
    // All 18 attributes are filled, so the adventure lines have every chance to appear. The tile
    // must still list 15 keys, which joined make 14 newlines.
    auto every = std::make_shared<HeroInscriptionInfoData>();
    for (auto group : {InscriptionAttributeTable::Group::General, InscriptionAttributeTable::Group::Adventure})
        for (const auto &row : InscriptionAttributeTable::rows(group))
            (*every).*row.field = "1";
    // With no general attribute set, both text columns must come out empty. Any text left in them
    // could only be from the record before.
    auto adventureOnly = std::make_shared<HeroInscriptionInfoData>();
    adventureOnly->ins_name = "险";
    adventureOnly->degree = "2";
    adventureOnly->risk_max_life = "9";
    // The tile is never added to a parent view, so the test owns it and deletes it.
    std::unique_ptr<InscriptionItem> item(InscriptionItem::laodView());
    item->setData(every);
    EXPECT_EQ(item->data(), every);
    EXPECT_EQ(item->allKeys().size(), 15) << "the general lines only";
    EXPECT_EQ(item->keyDesc()->text().count('\n'), 14);
    EXPECT_EQ(item->allKeys().last(), "每五秒回血");

    item->setData(adventureOnly);
    EXPECT_EQ(item->keyDesc()->text(), "") << "no line of the record before";
    EXPECT_EQ(item->valueDesc()->text(), "");
    EXPECT_EQ(item->name()->text(), "险");
    EXPECT_EQ(item->degree()->text(), "2级");

    // The pack's 101 has an attack under both groups; the one name expected is the general line.
    item->setInscriptionId("101");
    EXPECT_EQ(item->data(), adventureOnly) << "an id leaves the record";
    EXPECT_EQ(item->name()->text(), "鹰眼");
    EXPECT_EQ(item->keyDesc()->text(), "物理攻击");
}

TEST_F(InscriptionItemRecordTest, AttributeFontsAreElevenPointsOnlyOnANarrowScreen)
{
    std::unique_ptr<InscriptionItem> wide(InscriptionItem::laodView());
    const QFont designed = wide->keyDesc()->font();
    EXPECT_NE(designed.pointSizeF(), 11);
    // The size is set before the next tile is built, and the first tile is kept for comparison:
    // 320 points wide gives the 11 point font, 414 gives the designed one again.
    host.setScreenSize(ui::Size(320, 568));
    std::unique_ptr<InscriptionItem> narrow(InscriptionItem::laodView());
    EXPECT_EQ(narrow->keyDesc()->font(), ui::Font::systemFont(11));
    EXPECT_EQ(narrow->valueDesc()->font(), ui::Font::systemFont(11));
    EXPECT_EQ(narrow->name()->font(), wide->name()->font()) << "the name keeps its font";
    host.setScreenSize(ui::Size(414, 736));
    std::unique_ptr<InscriptionItem> large(InscriptionItem::laodView());
    EXPECT_EQ(large->keyDesc()->font(), designed);
}
