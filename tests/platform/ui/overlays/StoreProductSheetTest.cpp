#include "../ControlsTestSupport.h"

#include "ui/Animation.h"
#include "ui/controls/Button.h"
#include "ui/overlays/StoreProductSheet.h"
#include "ui/testing/TouchInput.h"

#include <gtest/gtest.h>

#include <QPointer>

using namespace ui;

namespace {

class StoreProductSheetTest : public ::testing::Test {
protected:
    StoreProductSheetTest() { Animation::setCompleteImmediately(true); }
    ~StoreProductSheetTest() override { Animation::setCompleteImmediately(false); }

    controls_test::ScreenFixture screen;
};

TEST_F(StoreProductSheetTest, TheSheetNamesTheProductAndDoneAsksItsOwnerToDismissIt)
{
    auto *sheet = new StoreProductSheet;
    QPointer<StoreProductSheet> alive(sheet);
    std::optional<bool> loaded;
    sheet->loadProduct("123456", [&loaded](bool ok) { loaded = ok; });
    EXPECT_EQ(loaded, true);
    EXPECT_EQ(sheet->productIdentifier(), "123456");
    EXPECT_TRUE(sheet->accessibleText().contains("123456"));

    int finished = 0;
    sheet->setDidFinish(nullptr, [&finished](StoreProductSheet &s) {
        ++finished;
        s.dismiss(true);
    });
    sheet->present(true);
    EXPECT_TRUE(sheet->isPresented());
    EXPECT_EQ(sheet->superview(), screen.window);
    EXPECT_EQ(sheet->frame(), screen.window->bounds());
    test::tap(sheet->doneButton());
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(sheet->isPresented());
    View::deleteUnclaimedViews();
    EXPECT_TRUE(alive.isNull());
}

TEST_F(StoreProductSheetTest, AnIdentifierThatIsNotDigitsLoadsNothing)
{
    StoreProductSheet sheet;
    for (const QString id : {"", "12ab", "id123", "12 3"}) {
        std::optional<bool> loaded;
        sheet.loadProduct(id, [&loaded](bool ok) { loaded = ok; });
        EXPECT_EQ(loaded, false) << id.toStdString();
        EXPECT_TRUE(sheet.productIdentifier().isEmpty()) << id.toStdString();
    }
}

} // namespace
