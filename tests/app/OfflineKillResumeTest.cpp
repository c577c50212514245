// The application killed with SIGKILL while it downloads a video, then
// started again: the item shows as it was stored (downloading) and nothing is
// fetched until the user resumes it. The user finds it as users do: the guide
// tab's banner opens the news item showing the same video, whose bar
// "视频已下载,点击查看离线视频" leads to the offline videos screen, and its
// downloading folder to the downloading screen; there the user taps the row
// twice or pauses and starts all. The transfer then continues from the bytes
// on disk and the file ends as the server's.
//
// Both runs of the application are children of this test, each with its own
// launch in one home; the clip comes from this process's server, which sees
// every request of both.
#include "StartupFixture.h"

#include "support/KilledChild.h"

#include "guide/GuideScreens.h"
#include "guide/VZStrategyRootVC.h"
#include "news/FeedInfomationVC.h"
#include "news/NewsScreens.h"
#include "video/KXDownloadList.h"
#include "video/OfflineManagerViewController.h"
#include "video/OfflineVideoManager.h"

#include "advert/model/VZAdListDataData.h"
#include "core/YJTabBarButton.h"
#include "core/YJTableView.h"
#include "widgets/YJBannerView.h"

#include "ui/controls/Button.h"
#include "ui/table/TableView.h"
#include "ui/testing/TouchInput.h"
#include "ui/testing/ViewFinder.h"

#include "foundation/Sandbox.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>

namespace {

const char *const kResumeRootVariable = "KX_OFFLINE_RESUME_ROOT";
const char *const kResumeBaseVariable = "KX_OFFLINE_RESUME_BASE";
const char *const kResumeWayVariable = "KX_OFFLINE_RESUME_WAY";
const QString kKilledChild = QStringLiteral("OfflineKillResumeChild.DISABLED_DownloadsUntilKilled");
const QString kRestartChild = QStringLiteral("OfflineKillResumeChild.DISABLED_StartsAgainAndResumes");
const QString kPlaylist = QStringLiteral("/files/video/hls/index.m3u8");
const QStringList kSegments = {"/files/video/hls/seg0.ts", "/files/video/hls/seg1.ts", "/files/video/hls/seg2.ts"};
// Asked for by the second run once its checks at start are done: what the
// server lists before it came at start-up (nothing else of either run asks
// this server for it).
const QString kMarkPath = QStringLiteral("/files/video/hero.mp4");
constexpr qint64 kSegmentBytes = 384 * 1024;
// The video of news 1003, whose page offers it for download and, once it
// is kept, leads to the offline screens.
const QString kNewsId = QStringLiteral("1003");
// A banner item of this type opens a news item.
const QString kNewsBannerType = QStringLiteral("3");
constexpr qint32 kItemId = 3001;
const QString kItemTitle = QStringLiteral("精彩集锦");
const QString kDownloadedTitle = QStringLiteral("视频已下载,点击查看离线视频");
constexpr size_t kGuideTab = 1;
// The banner's second item, past the carousel's leading copy of the last.
constexpr int kNewsBannerPage = 2;
constexpr int kBannerTaps = 5;
constexpr int kBannerTapWaitMs = 6000;
constexpr int kResumeMaxPauseMicroseconds = 300000;
constexpr int kResumeWaitMs = 120000;

using Item = OfflineVideoManager::ItemPtr;

QByteArray sha256(const QByteArray &bytes) { return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256); }

QByteArray fileDigest(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? sha256(file.readAll()) : QByteArray();
}

// A child's run of one of the tests below, to its end.
struct ChildRun {
    bool passed = false;
    QString output;
};

ChildRun runToEnd(const QString &childTest, const QMap<QString, QString> &environment)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (auto it = environment.cbegin(); it != environment.cend(); ++it)
        env.insert(it.key(), it.value());
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=" + childTest, "--gtest_also_run_disabled_tests"});
    ChildRun run;
    const bool ended = child.waitForStarted(20000) && child.waitForFinished(kResumeWaitMs + 60000);
    run.output = QString::fromLocal8Bit(child.readAll());
    run.passed = ended && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0
                 && run.output.contains("[  PASSED  ] 1 test");
    return run;
}

// The children's home and the server's address, from the parent.
class OfflineKillResumeChild : public StartupFixture {
protected:
    bool enterParentsHome()
    {
        m_base = qEnvironmentVariable(kResumeBaseVariable);
        const QString root = qEnvironmentVariable(kResumeRootVariable);
        if (root.isEmpty() || m_base.isEmpty())
            return false;
        fnd::Sandbox::setRoot(root);
        // The screens on the user's way to the download, made by name.
        GuideScreens::registerAll();
        NewsScreens::registerAll();
        delegate.applicationDidFinishLaunchingWithOptions(application(), {});
        return true;
    }
    static OfflineVideoManager &queue() { return OfflineVideoManager::shareInstance(); }
    // Taps a row of the table once it is laid out.
    static bool tapRow(ui::TableView *table, int row)
    {
        ui::TableViewCell *cell = nullptr;
        ui::test::runUntil([&] { return (cell = table->cellForRow(ui::IndexPath::forRow(row, 0))) != nullptr; });
        if (!cell)
            return false;
        ui::test::tap(cell);
        ui::test::runFor(10);
        return true;
    }
    // Waits for the front screen of the main navigation to be of the type.
    template <typename Screen>
    static Screen *frontScreen()
    {
        Screen *screen = nullptr;
        ui::test::runUntil(
            [&] { return (screen = dynamic_cast<Screen *>(navigation()->topViewController())) != nullptr; }, 30000);
        return screen;
    }
    // The guide tab's banner, its second item the news item (this run's own
    // server answers the screens' requests).
    static VZStrategyRootVC *openGuideBanner()
    {
        const QString picture = server().baseUrl() + "/files/images/green.jpg";
        const QJsonArray list{
            QJsonObject{{"image_url", picture}, {"redirect_type", "2"},
                        {"redirect_data", server().baseUrl() + "/files/web/page.html"}},
            QJsonObject{{"image_url", picture}, {"redirect_type", kNewsBannerType}, {"redirect_data", kNewsId}},
        };
        const QJsonObject data{{"is_closable", "1"}, {"is_closed", "0"}, {"list", list}};
        server().setReply("ad.list", 200,
                          QJsonDocument(QJsonObject{{"code", 200}, {"message", ""}, {"data", data}}).toJson());
        const auto &tabs = tabBar()->tableBar()->tabBarItems();
        if (tabs.size() <= kGuideTab)
            return nullptr;
        ui::test::tap(tabs[kGuideTab]);
        VZStrategyRootVC *guide = nullptr;
        ui::test::runUntil([&] {
            guide = dynamic_cast<VZStrategyRootVC *>(tabBar()->viewControllers().at(kGuideTab));
            return guide && guide->isViewLoaded() && guide->bannerView() && !guide->bannerView()->isHidden()
                   && !server().requestsFor("ad.list").isEmpty();
        }, 30000);
        return guide && guide->bannerView() && !guide->bannerView()->isHidden() ? guide : nullptr;
    }
    // Leaves a mark in the parent's server's list of requests.
    void markServer() const
    {
        QNetworkAccessManager network;
        std::unique_ptr<QNetworkReply> reply(
            network.get(QNetworkRequest(QUrl(m_base + kMarkPath))));
        ASSERT_TRUE(ui::test::runUntil([&] { return reply->isFinished(); }, 30000));
        ASSERT_EQ(reply->error(), QNetworkReply::NoError);
    }

    QString m_base;
};

} // namespace

TEST(OfflineKillResumeTest, AKilledDownloadShowsAsStoredAndResumesOnTheScreenFromTheBytesOnDisk)
{
    testsupport::DevServer &server = testsupport::DevServer::shared();
    ASSERT_TRUE(server.isRunning());
    QList<QByteArray> expected;
    for (const QString &segment : kSegments)
        expected << sha256(server.get(segment));
    int trial = 0;
    for (const char *way : {"rows", "all"}) {
        SCOPED_TRACE(way);
        server.reset();
        testsupport::TempSandbox sandbox;
        // The second segment stops half way, so the kill finds the item
        // downloading with one segment stored whole.
        server.post("/__admin/hold", "path=" + kSegments.at(1).mid(7).toUtf8() + "&bytes="
                                         + QByteArray::number(kSegmentBytes / 2));
        const QMap<QString, QString> environment{
            {kResumeRootVariable, sandbox.root()}, {kResumeBaseVariable, server.baseUrl()}, {kResumeWayVariable, way}};
        const testsupport::KilledChild::Outcome killed = testsupport::KilledChild::run(
            kKilledChild, environment, kResumeMaxPauseMicroseconds, 17u + 31u * quint32(trial++));
        ASSERT_TRUE(killed.ready) << killed.output.toStdString();
        ASSERT_TRUE(killed.killed) << killed.output.toStdString();
        const auto stored = VideoItem::itemWithPath(
            VideoItem::initWithVideoUrl(server.baseUrl() + kPlaylist, kItemId, QString(), QString())->recordPath());
        ASSERT_NE(stored, nullptr);
        EXPECT_EQ(stored->states, VideoItem::Downloading);
        QList<qint64> onDisk;
        for (int i = 0; i < kSegments.size(); ++i)
            onDisk << qint64(OfflineVideoManager::fileSizeForPath(stored->segmentPath(i)));
        ASSERT_EQ(onDisk.at(0), kSegmentBytes);
        ASSERT_GT(onDisk.at(1), 0);
        ASSERT_LT(onDisk.at(1), kSegmentBytes);
        server.reset(); // no hold, and a fresh list of requests

        const ChildRun restarted = runToEnd(kRestartChild, environment);
        EXPECT_TRUE(restarted.passed) << restarted.output.toStdString();

        // Nothing before the user's taps; after them the stored segment is
        // not asked for again and the cut one only from its bytes on disk.
        bool marked = false;
        QList<QStringList> ranges(kSegments.size());
        for (const QJsonValue &entry : server.requests()) {
            const QJsonObject request = entry.toObject();
            const QString path = request.value("path").toString();
            marked = marked || path == kMarkPath;
            if (path == kMarkPath)
                continue;
            EXPECT_TRUE(marked) << path.toStdString() << " was asked for before the user resumed";
            const qsizetype segment = kSegments.indexOf(path);
            ASSERT_GE(segment, 0) << path.toStdString();
            ranges[segment] << request.value("headers").toObject().value("range").toString();
        }
        EXPECT_TRUE(marked);
        EXPECT_TRUE(ranges.at(0).isEmpty()) << ranges.at(0).join(", ").toStdString();
        EXPECT_EQ(ranges.at(1), QStringList{QString("bytes=%1-").arg(onDisk.at(1))});
        EXPECT_EQ(ranges.at(2).size(), 1);
        for (int i = 0; i < kSegments.size(); ++i)
            EXPECT_EQ(fileDigest(stored->segmentPath(i)), expected.at(i)) << "segment " << i;
    }
}

// The first run: queues the server's playlist and downloads until it is
// killed.
TEST_F(OfflineKillResumeChild, DISABLED_DownloadsUntilKilled)
{
    if (!enterParentsHome())
        GTEST_SKIP() << "helper for OfflineKillResumeTest";
    const Item item = VideoItem::initWithVideoUrl(m_base + kPlaylist, kItemId, kItemTitle, QString());
    item->sourceType = 1;
    queue().addVideoItem(item);
    // Killed with the first segment stored and bytes of the second on disk.
    ASSERT_TRUE(ui::test::runUntil(
        [&] {
            return item->states == VideoItem::Downloading && item->urlList.size() == kSegments.size()
                   && item->finishedCount >= 1 && OfflineVideoManager::fileSizeForPath(item->segmentPath(1)) > 0;
        },
        kResumeWaitMs));
    ASSERT_EQ(VideoItem::itemWithPath(item->recordPath())->states, VideoItem::Downloading);
    testsupport::KilledChild::announceReady();
    // Bounded, so a parent that never kills does not leave this running.
    ui::test::runFor(60000);
}

// The second run: the item as stored, then resumed on the downloading screen
// as the parent says, until the download ends.
TEST_F(OfflineKillResumeChild, DISABLED_StartsAgainAndResumes)
{
    if (!enterParentsHome())
        GTEST_SKIP() << "helper for OfflineKillResumeTest";
    ASSERT_EQ(queue().mOfflineVideoItems().size(), 1);
    const Item item = queue().mOfflineVideoItems().front();
    EXPECT_EQ(item->mItemId, kItemId);
    EXPECT_EQ(item->states, VideoItem::Downloading) << "as stored";
    EXPECT_TRUE(queue().isDownloading());
    ui::test::runFor(200);
    ASSERT_NO_FATAL_FAILURE(markServer());

    // The news item from the guide tab's banner; once its detail names the
    // video its bar says the video is kept and leads to 离线视频, whose folder
    // row leads on.
    VZStrategyRootVC *guide = openGuideBanner();
    ASSERT_NE(guide, nullptr) << "the guide tab's banner";
    YJBannerView *banner = guide->bannerView();
    ASSERT_TRUE(ui::test::runUntil(
        [&] {
            const auto shown = banner->itemForPage(kNewsBannerPage);
            return shown && shown->redirect_data == kNewsId;
        },
        30000))
        << "the served banner";
    // A tap that lands while the pager still places its pages opens
    // nothing: the user taps again.
    FeedInfomationVC *news = nullptr;
    for (int attempt = 0; attempt < kBannerTaps && !news; ++attempt) {
        banner->scrollBannerToIndex(kNewsBannerPage);
        ui::test::tap(banner);
        ui::test::runUntil(
            [&] { return (news = dynamic_cast<FeedInfomationVC *>(navigation()->topViewController())) != nullptr; },
            kBannerTapWaitMs);
    }
    ASSERT_NE(news, nullptr) << "the news item";
    EXPECT_EQ(news->feedId(), kNewsId);
    ui::Button *bar = nullptr;
    ASSERT_TRUE(ui::test::runUntil(
        [&] {
            bar = news->enterVideoDownloadBtn();
            return bar && !bar->isHidden() && bar->window()
                   && ui::test::findViewWithText(bar, kDownloadedTitle) != nullptr;
        },
        30000))
        << "the bar over a kept video";
    EXPECT_EQ(item->states, VideoItem::Downloading) << "opening the page resumes nothing";
    ui::test::tap(bar);
    KXDownloadList *list = frontScreen<KXDownloadList>();
    ASSERT_NE(list, nullptr) << "离线视频";
    ASSERT_TRUE(ui::test::runUntil([&] { return list->downloadCell() != nullptr; }));
    ASSERT_TRUE(tapRow(list->mainTable(), 0));
    OfflineManagerViewController *screen = frontScreen<OfflineManagerViewController>();
    ASSERT_NE(screen, nullptr) << "the downloading screen";
    ASSERT_TRUE(ui::test::runUntil([&] { return screen->downloadtable()->numberOfRows(0) == 1; }));

    if (qEnvironmentVariable(kResumeWayVariable) == "rows") {
        ASSERT_TRUE(tapRow(screen->downloadtable(), 0));
        EXPECT_EQ(item->states, VideoItem::Paused);
        ASSERT_TRUE(tapRow(screen->downloadtable(), 0));
    } else {
        ui::test::tap(screen->allParse());
        EXPECT_EQ(item->states, VideoItem::Paused);
        ui::test::tap(screen->allStart());
    }
    EXPECT_TRUE(ui::test::runUntil([&] { return item->states == VideoItem::Finished; }, kResumeWaitMs))
        << "in state " << item->states;
    EXPECT_EQ(VideoItem::itemWithPath(item->recordPath())->states, VideoItem::Finished);
}
