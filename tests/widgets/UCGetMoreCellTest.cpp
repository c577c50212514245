/*
 * Checks the height and the look of the load-more row: flat when the network is unreachable or its
 * state unknown, otherwise 44 points, with a spinner that gives way to a text when there is no
 * more. The network state is shared by the whole process, so the fixture saves the forced value
 * before a test and puts it back afterwards.
 */
#include "core/UCGetMoreCell.h"

#include "core/BaseLabel.h"

#include "core/KXAppEngine.h"

#include "foundation/Reachability.h"
#include "ui/HostWindow.h"
#include "ui/controls/ActivityIndicator.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

class UCGetMoreCellTest : public ::testing::Test {
protected:
    void SetUp() override { m_network = fnd::Reachability::shared().forcedStatus(); }
    void TearDown() override { fnd::Reachability::shared().setForcedStatus(m_network); }

    ui::HostWindow host{ui::Size(320, 568)};

private:
    // Empty when no status was forced, so restoring it also brings back the unforced state.
    std::optional<fnd::Reachability::Status> m_network;
};

TEST_F(UCGetMoreCellTest, IsFlatWhileTheNetworkIsUnreachable)
{
    using Status = fnd::Reachability::Status;
    struct Case {
        Status status;
        double height;
    } cases[] = {{Status::WiFi, 44}, {Status::Cellular, 44}, {Status::NotReachable, 0}, {Status::Unknown, 0}};
    for (const Case &c : cases) {
        fnd::Reachability::shared().setForcedStatus(c.status);
        EXPECT_EQ(UCGetMoreCell::cellHeight({}), c.height) << int(c.status);
    }
}

TEST_F(UCGetMoreCellTest, SpinsWhileLoadingAndSaysSoWhenThereIsNoMore)
{
    // Both constructors must give the same cell, though the first is handed no frame.
    for (UCGetMoreCell *cell : {new UCGetMoreCell(ui::TableViewCellStyle::Default, "more"),
                                new UCGetMoreCell(ui::Rect(0, 0, 320, 44))}) {
        EXPECT_EQ(cell->label()->frame(), ui::Rect(0, 0, 320, 45)) << "as wide as the screen";
        // Centred across 320 points: 160 less half of the 20-point spinner is 150.
        EXPECT_EQ(cell->active()->frame(), ui::Rect(150, 10, 20, 20));
        EXPECT_TRUE(cell->active()->isAnimating());
        EXPECT_FALSE(cell->active()->hidesWhenStopped());
        EXPECT_EQ(cell->label()->text(), "");
        EXPECT_EQ(cell->label()->textColor(), KXAppEngine::colorForColorKey("T2"));
        EXPECT_TRUE(cell->label()->adjustsFontSizeToFitWidth());

        cell->setNeedNoMore(true);
        EXPECT_TRUE(cell->needNoMore());
        EXPECT_TRUE(cell->active()->isHidden());
        EXPECT_EQ(cell->label()->text(), "没有更多了.....");
        cell->setNeedNoMore(false);
        EXPECT_FALSE(cell->active()->isHidden()) << "the spinner comes back";
        EXPECT_EQ(cell->label()->text(), "");

        cell->setTextColor(Qt::blue);
        EXPECT_EQ(cell->textColor(), QColor(Qt::blue));
        EXPECT_EQ(cell->label()->textColor(), QColor(Qt::blue));
        EXPECT_EQ(cell->active()->color(), QColor(Qt::blue));
        // The cells are never added to a view, so the test frees them itself.
        delete cell;
    }
}

} // namespace
