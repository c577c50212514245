// The inscription tile as the equipment page uses it: filled by id from the
// pack, its grid lines removed for good.
#include "HeroEquipmentFixture.h"

#include "inscription/InscriptionItem.h"

#include "layout/LayoutConstraint.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/testing/EventLoop.h"
#include "ui/text/Label.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Adds nothing to the pack fixture. The tile finds its texts by id in the pack, so the pack has to
// be started before an id is set.
class InscriptionItemTest : public heroequipment::HeroEquipmentPackFixture {};

} // namespace

TEST_F(InscriptionItemTest, AnIdShowsTheInscriptionsGeneralLines)
{
    struct Case {
        const char *desc;
        QString id;
        QString name, degree, keys, values;
    };
    // Keys and values are two newline-joined columns that must stay in step: for 502 the first
    // lines pair 攻击速度 with "1%" and the second lines 移动速度 with "0". An attribute that is left out
    // therefore has to go from both.
    const Case cases[] = {
        {"present values in display order; adventure and blank ones left out", "501", "鹰眼", "5级",
         "物理攻击\n物理穿透", "0.9\n6.4"},
        {"\"0\" is a value, \"null\" none, \"%\" kept", "502", "狩猎", "5级", "攻击速度\n移动速度", "1%\n0"},
        {"no attributes", "402", "调和", "4级", "", ""},
        {"an id the pack lacks", "999", "", "", "", ""},
        {"an empty id", "", "", "", "", ""},
    };
    const ui::Image placeholder = ui::imageNamed(QStringLiteral("铭文占位图"));
    ASSERT_FALSE(placeholder.isNull());
    for (const Case &c : cases) {
        // The maker returns a bare pointer. The tile has no parent here, so the test owns and
        // deletes it.
        std::unique_ptr<InscriptionItem> item(InscriptionItem::laodView());
        item->setInscriptionId(c.id);
        // The tile keeps the id it was given even when the pack does not know it; only the texts
        // become empty.
        EXPECT_EQ(item->inscriptionId(), c.id) << c.desc;
        EXPECT_EQ(item->name()->text(), c.name) << c.desc;
        EXPECT_EQ(item->degree()->text(), c.degree) << c.desc;
        EXPECT_EQ(item->keyDesc()->text(), c.keys) << c.desc;
        EXPECT_EQ(item->valueDesc()->text(), c.values) << c.desc;
        // Joining an empty list gives an empty string, so the cases without attributes need no
        // check of their own.
        EXPECT_EQ(item->allKeys().join('\n'), c.keys) << c.desc;
        EXPECT_EQ(item->allValues().join('\n'), c.values) << c.desc;
        // Item 501 has a picture that may replace the placeholder at any time, so it is left out
        // here; the next test waits for it.
        if (c.id != "501")
            EXPECT_EQ(item->imageView()->image().qimage(), placeholder.qimage()) << c.desc << ": the placeholder";
    }
}

TEST_F(InscriptionItemTest, ThePictureReplacesThePlaceholder)
{
    std::unique_ptr<InscriptionItem> item(InscriptionItem::laodView());
    item->setInscriptionId(QStringLiteral("501"));
    const QImage placeholder = ui::imageNamed(QStringLiteral("铭文占位图")).qimage();
    // Fatal, because the null check after it would also pass on the placeholder. Running the event
    // loop is what lets the picture arrive.
    ASSERT_TRUE(ui::test::runUntil([&] { return item->imageView()->image().qimage() != placeholder; }, 5000));
    EXPECT_FALSE(item->imageView()->image().isNull());
}

TEST_F(InscriptionItemTest, LinesGoForGoodAndTheTextsLeaveTheTop)
{
    std::unique_ptr<InscriptionItem> item(InscriptionItem::laodView());
    item->setInscriptionId(QStringLiteral("501")); // two attribute lines under the name
    ASSERT_NE(item->viewWithTag(InscriptionItem::RightLineTag), nullptr) << "made with its grid lines";
    ASSERT_NE(item->viewWithTag(InscriptionItem::BottomLineTag), nullptr);
    item->layoutIfNeeded();
    EXPECT_NEAR(item->viewWithTag(InscriptionItem::RightLineTag)->frame().width(), 0.5, 1e-9);
    EXPECT_NEAR(item->viewWithTag(InscriptionItem::BottomLineTag)->frame().maxY(), item->bounds().height(), 1e-9);
    // The designed priority is kept for comparison. It must lie above 250, or the drop to 250
    // further down would change nothing.
    const float designed = item->labelTopToContainerTop()->priority();
    EXPECT_GT(designed, 250);
    EXPECT_NEAR(item->name()->superview()->frame().minY(), 8, 0.5) << "the texts at the top under the lines";

    item->setIsNeedShowLine(true);
    EXPECT_NE(item->viewWithTag(InscriptionItem::RightLineTag), nullptr) << "on changes nothing";
    EXPECT_EQ(item->labelTopToContainerTop()->priority(), designed);

    // Turning the flag off removes both line views, and turning it on again does not make new
    // ones. From here on the flag can be true while the tile has no lines, so it does not tell
    // whether they exist.
    item->setIsNeedShowLine(false);
    item->setIsNeedShowLine(true);
    EXPECT_TRUE(item->isNeedShowLine()) << "the flag is kept as last given";
    EXPECT_EQ(item->viewWithTag(InscriptionItem::RightLineTag), nullptr) << "gone for good";
    EXPECT_EQ(item->viewWithTag(InscriptionItem::BottomLineTag), nullptr);
    // At 250 the top constraint gives way, and the layout below centres the texts instead of
    // holding them 8 points from the top.
    EXPECT_EQ(item->labelTopToContainerTop()->priority(), 250);
    item->layoutIfNeeded();
    // Top plus half the height is the middle of the text block, which must match the middle of the
    // tile within half a point.
    const ui::View *texts = item->name()->superview();
    EXPECT_NEAR(texts->frame().minY() + texts->frame().height() / 2, item->bounds().height() / 2, 0.5)
        << "the texts centred once their top gave way";
}
