// Whole lists as a user scrolls them: 200 rows in the shapes of the
// development server's samples (the news item's hot comments in the comment
// list; the post's three floors in the floor list: four of 45 sub-comments
// and the "more" line, three sub-comments, none), moved by one screen a
// frame for 100 frames, each frame laid out and painted into the window's
// backing store. The same run scrolls a bare table of plain labels, the
// floor under any list. The report ends with the median and the worst frame
// of each list against the 16.7 ms a frame has at 60 frames a second.
#include "../network/ThemedBenchApplication.h"

#include "comment/FeedTopicCommendCell.h"
#include "comment/VZFeedCommentCell.h"
#include "news/model/NewsHotCommentModelData.h"
#include "post/model/VZFeedDetailData.h"


#include "ui/HostWindow.h"
#include "ui/Window.h"
#include "ui/table/TableView.h"
#include "ui/text/Label.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QVariantList>
#include <QVariantMap>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <any>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kListScrollRows = 200;
constexpr int kListScrollFrames = 100;
constexpr double kListScrollBudgetMs = 1000.0 / 60;
const QString kListScrollCell = QStringLiteral("row");

// The hot comments the development server answers for a news item.
std::shared_ptr<NewsHotCommentModelData> listScrollComment(int i)
{
    static const char *const samples[][4] = {
        {"40001", "铁壁守卫", "二技能减速削得太狠了[汗]", "0"},
        {"40002", "赤焰术士", "大招伤害提高了，打团更稳[大笑2]", "0"},
        {"20001", "攻略组", "下周会出完整的对线攻略，敬请期待", "1"},
    };
    const auto *s = samples[i % 3];
    return NewsHotCommentModelData::createWithDictionary(QVariantMap{
        {"id", QString::number(9000 + i)}, {"topic_id", "1001"}, {"floor", QString::number(i + 1)},
        {"user_id", s[0]}, {"user_name", QString::fromUtf8(s[1])}, {"content", QString::fromUtf8(s[2])},
        {"good_count", QString::number(96 - i % 40)}, {"is_lz", s[3]}, {"publish_time", "1767225600"},
        {"avatar_url", "http://127.0.0.1:9/a.png"}, {"comment_count", "0"}, {"parent", QVariantMap()}});
}

// The development server's floors: 45 sub-comments (four shown and
// "more"), three, none; the sub-comments answer in turn.
std::shared_ptr<VZFeedDetailData> listScrollFloor(int i)
{
    static const char *const seeds[][4] = {
        {"20001", "风行者", "新版本的天赋改动大家怎么看？[微笑]", "45"},
        {"20002", "小鱼", "今晚开黑，缺一个辅助", "3"},
        {"20003", "路人甲", "沙发", "0"},
    };
    const auto *s = seeds[i % 3];
    const int count = QString::fromLatin1(s[3]).toInt();
    QVariantList comments;
    for (int sort = 1; sort <= std::min(count, 4); ++sort) {
        const bool byOwner = sort % 3 == 0;
        comments << QVariantMap{{"id", QString::number(sort)}, {"user_id", byOwner ? s[0] : "20011"},
                                {"user_name", byOwner ? QString::fromUtf8(s[1]) : QStringLiteral("阿狸")},
                                {"to_user_id", "0"}, {"is_lz", byOwner ? "1" : "0"}, {"to_user_is_lz", "0"},
                                {"content", QStringLiteral("第%1条回复").arg(sort)},
                                {"publish_time", QString::number(1767225600 + 60 * sort)}};
    }
    auto floor = VZFeedDetailData::createWithDictionary(QVariantMap{
        {"id", QString::number(7001 + i)}, {"user_id", s[0]}, {"user_name", QString::fromUtf8(s[1])},
        {"is_lz", "1"}, {"publish_time", "1767225600"}, {"content", QString::fromUtf8(s[2])},
        {"comments", comments}, {"comment_count", s[3]}, {"image_count", "0"}, {"isexPand", "0"}});
    floor->htmlParse();
    return floor;
}

// A list of records shown by one cell class and sized by its +cellHeight:.
class ListScrollSource : public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    using Height = std::function<double(const std::any &)>;
    ListScrollSource(std::vector<std::any> records, Height height)
        : m_records(std::move(records)), m_height(std::move(height))
    {
    }

    int numberOfRows(ui::TableView &, int) override { return int(m_records.size()); }
    ui::TableViewCell *cellForRow(ui::TableView &table, const ui::IndexPath &p) override
    {
        ui::TableViewCell *cell = table.dequeueReusableCell(kListScrollCell, p);
        if (auto *row = dynamic_cast<BaseTableViewCell *>(cell)) {
            row->setData(m_records[size_t(p.row)]);
        } else {
            cell->textLabel()->setText(QStringLiteral("Row %1 of the plain list").arg(p.row));
            cell->detailTextLabel()->setText(QStringLiteral("detail line %1").arg(p.row % 97));
        }
        return cell;
    }
    std::optional<double> heightForRow(ui::TableView &, const ui::IndexPath &p) override
    {
        return m_height(m_records[size_t(p.row)]);
    }

private:
    std::vector<std::any> m_records;
    Height m_height;
};

struct ListScrollFrames {
    std::vector<double> ms;
};
std::map<std::string, ListScrollFrames> &listScrollResults()
{
    static std::map<std::string, ListScrollFrames> results;
    return results;
}

void listScroll(benchmark::State &state, const std::string &name, ListScrollSource &source,
                const ui::TableView::CellBuilder &factory)
{
    ui::HostWindow host;
    host.show();
    ui::Window window(&host);
    window.makeKeyAndVisible();
    auto *table = new ui::TableView(window.bounds());
    table->registerCell(kListScrollCell, factory);
    table->setDataSource(&source);
    table->setDelegate(&source);
    window.addSubview(table);
    QCoreApplication::processEvents();
    const double screen = table->bounds().height();
    const double end = table->contentSize().height - screen;
    if (end < screen * 10)
        std::abort(); // the rows did not get their heights
    std::vector<double> &frames = listScrollResults()[name].ms;
    double offset = 0;
    for (auto _ : state) {
        for (int f = 0; f < kListScrollFrames; ++f) {
            offset = offset + screen > end ? 0 : offset + screen;
            QElapsedTimer timer;
            timer.start();
            table->setContentOffset({0, offset});
            // Layout and repaint, as a frame on screen (the update timer
            // fires at once, see main).
            QCoreApplication::processEvents();
            frames.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
    }
    table->setDataSource(nullptr);
    table->setDelegate(nullptr);
    state.SetItemsProcessed(state.iterations() * kListScrollFrames);
}

void BM_ScrollCommentList(benchmark::State &state)
{
    std::vector<std::any> records;
    for (int i = 0; i < kListScrollRows; ++i)
        records.emplace_back(listScrollComment(i));
    ListScrollSource source(std::move(records), [](const std::any &r) { return FeedTopicCommendCell::cellHeight(r); });
    listScroll(state, "comment list", source, [](const QString &id) { return new FeedTopicCommendCell(ui::TableViewCellStyle::Default, id); });
}
BENCHMARK(BM_ScrollCommentList)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ScrollFloorList(benchmark::State &state)
{
    std::vector<std::any> records;
    for (int i = 0; i < kListScrollRows; ++i)
        records.emplace_back(listScrollFloor(i));
    ListScrollSource source(std::move(records), [](const std::any &r) { return VZFeedCommentCell::cellHeight(r); });
    listScroll(state, "floor list", source, [](const QString &id) { return new VZFeedCommentCell(ui::TableViewCellStyle::Default, id); });
}
BENCHMARK(BM_ScrollFloorList)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ScrollPlainLabels(benchmark::State &state)
{
    ListScrollSource source(std::vector<std::any>(kListScrollRows), [](const std::any &) { return 120.0; });
    listScroll(state, "plain labels", source,
               [](const QString &id) { return new ui::TableViewCell(ui::TableViewCellStyle::Subtitle, id); });
}
BENCHMARK(BM_ScrollPlainLabels)->Unit(benchmark::kMillisecond)->Iterations(3);

void printListScrollBudget()
{
    std::printf("\nFrames against the %.1f ms budget (%d frames of one screen each):\n", kListScrollBudgetMs,
                kListScrollFrames);
    for (auto &[name, result] : listScrollResults()) {
        const std::vector<double> &ms = result.ms;
        if (ms.empty())
            continue;
        const double median = benchMedian(ms);
        const double worst = *std::max_element(ms.begin(), ms.end());
        std::printf("  %-24s median %6.2f ms (%5.1f%%), worst %6.2f ms (%5.1f%%)\n", name.c_str(), median,
                    100 * median / kListScrollBudgetMs, worst, 100 * worst / kListScrollBudgetMs);
    }
}

} // namespace

int main(int argc, char **argv)
{
    return runScrollBenchmarks(argc, argv, [] {}, printListScrollBudget);
}
