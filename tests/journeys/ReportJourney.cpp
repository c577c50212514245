// A user reports a sub-comment: on a floor's own screen a long press on one
// of its sub-comments opens the operation sheet, "举报" presents the report
// screen in a navigation controller of its own, a reason is chosen, the
// report goes out, "举报成功" shows and the screen closes; the development
// server keeps the report.
#include "journeys/JourneyFixture.h"

#include "comment/DynamicContentCell.h"
#include "comment/KXCommentOperationView.h"
#include "comment/VZFeedCommentDetail.h"
#include "core/BZInteractiveNavigationController.h"
#include "core/KXAppEngine.h"
#include "core/KXModelTableViewController.h"
#include "post/VZReportCell.h"
#include "post/VZReportVC.h"
#include "post/model/VZFeedDetailData.h"
#include "post/model/VZFeedDetailDataComments.h"

#include "ui/richtext/RichTextView.h"
#include "ui/table/TableView.h"
#include "ui/testing/TouchInput.h"
#include "ui/testing/ViewFinder.h"

#include <QJsonArray>
#include <QJsonObject>

#include <any>

namespace {

// A floor of the development server's sample post with three sub-comments.
const QString kReportJourneyFloor = QStringLiteral("7002");

class ReportJourney : public JourneyFixture {
protected:
    // The user's reports: the activation report the launch sends is not one.
    static QJsonArray keptReports()
    {
        QJsonArray reports;
        const QJsonValue kept = server().send("POST", QStringLiteral("/api/devserver.reports")).json().value("data");
        for (const QJsonValue &report : kept.toArray()) {
            if (report.toObject().value("module").toString() != QLatin1String("ad"))
                reports.append(report);
        }
        return reports;
    }
};

} // namespace

TEST_F(ReportJourney, ASubCommentIsReportedFromItsFloorsScreen)
{
    const int before = int(keptReports().size());
    // The post page opens a floor's screen this way when its sub-comments are tapped.
    auto *navigation = dynamic_cast<BZInteractiveNavigationController *>(KXAppEngine::shareEngine().navigationController());
    ASSERT_NE(navigation, nullptr);
    auto floor = std::make_shared<VZFeedDetailData>();
    floor->id = kReportJourneyFloor;
    navigation->pushViewController(new VZFeedCommentDetail(floor, false), true);
    auto *detail = waitForScreen<VZFeedCommentDetail>(20000);
    ASSERT_NE(detail, nullptr);
    ui::TableView *table = detail->tableController()->tableView();
    ASSERT_TRUE(waitUntil([&] { return detail->tableController()->dataArray().size() >= 3 && detail->getDataHandl() == -1; },
                          20000));
    table->layoutIfNeeded();
    auto *row = dynamic_cast<DynamicContentCell *>(table->cellForRow(ui::IndexPath::forRow(1, 0)));
    ASSERT_NE(row, nullptr);
    const auto reported = std::any_cast<VZFeedCommentDetail::Comment>(detail->tableController()->dataArray().at(1));

    ASSERT_NE(row->content(), nullptr);
    ui::test::longPress(row->content(), 0.8, ui::Point(20, 8));
    ASSERT_TRUE(tapText(QStringLiteral("举报"), true, 20000));

    auto *report = waitForScreen<VZReportVC>(20000);
    ASSERT_NE(report, nullptr);
    EXPECT_NE(dynamic_cast<BZInteractiveNavigationController *>(report->navigationController()), nullptr);
    EXPECT_NE(report->navigationController(), navigation) << "presented in a navigation controller of its own";
    EXPECT_FALSE(report->rightbutton()->isEnabled()) << "no reason chosen yet";
    ASSERT_TRUE(tapText(VZReportVC::Reasons.at(3), true, 20000));
    ASSERT_TRUE(waitUntil([&] { return report->rightbutton()->isEnabled(); }, 20000));
    tap(report->rightbutton());

    EXPECT_NE(waitFor(QStringLiteral("举报成功"), 20000), nullptr);
    EXPECT_TRUE(waitUntil([&] { return topViewController() == detail; }, 20000)) << "the report screen closes";
    const QJsonArray reports = keptReports();
    ASSERT_EQ(reports.size(), before + 1);
    const QJsonObject kept = reports.last().toObject();
    EXPECT_EQ(kept.value("type").toString(), "2");
    EXPECT_EQ(kept.value("target_id").toString(), reported->id);
    EXPECT_EQ(kept.value("reason").toString(), "3");
    EXPECT_EQ(kept.value("remarks").toString(), "");

    navigation->popViewControllerAnimated(true);
    EXPECT_TRUE(waitUntil([&] { return topViewController() != detail; }, 20000));
}
