// What the guide pays on first use: the first template lookup over a
// generated file of 500 templates (read, parsed, every record built and
// filed), and a 200-subject list reply decoded into records as the request
// object decodes it; each against decoding the same bytes with QJsonDocument
// alone. Aims: the lookup at most 3x its floor, the reply 1.5x.
#include "../network/FloorRatioReporter.h"

#include "guide/KXStrategyDataManager.h"
#include "guide/model/KXSuperSubjecAliastList.h"

#include "network/KXJSONReply.h"
#include "network/KXUpdateDataManager.h"

#include "foundation/Bundle.h"
#include "foundation/Sandbox.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

// Ids run from 1 to this count, so it must stay at 250 or more for BM_FirstTemplateLookup to find
// its template.
constexpr int kGuideBenchTemplates = 500;
constexpr int kGuideBenchSubjects = 200;

// The generator picks from these with i % 6, so the modulus has to change with the number of
// names.
const char *const kGuideBenchNames[] = {"AListViewOne", "AGridViewFour", "AListViewThree_Tab", "AlbumDetail_Banner",
                                        "AGameWallPaperGridView", "StrategyDetailModelVC"};

// Every fifth template, starting with the first, carries this in nativeView; the other 400 of the
// 500 have an empty string there.
const char *const kGuideBenchPostDetail = "com.mirevato.module.sns.topic.activity.TopicDetailActivity";

QByteArray guideBenchTemplates()
{
    QJsonArray data;
    for (int i = 0; i < kGuideBenchTemplates; ++i) {
        // Each record points at its neighbours: i = 249 gives id 250, parentId 249 and nextTemplet
        // 251. The first has parent 0, and the last names 501, which the file does not hold.
        data.append(QJsonObject{{"id", QString::number(i + 1)},
                                {"nextTemplet", QString::number(i + 2)},
                                {"localDataPath", QString("guide/strategy/page%1.json").arg(i)},
                                {"viewTempletName", kGuideBenchNames[i % 6]},
                                {"itemView", i % 7 ? "Album_Adapter01" : "AlbumDetail_Adapter07"},
                                {"dataFlag", "1"},
                                {"flag", QString::number(i % 3)},
                                {"colume", "3"},
                                {"game", "krov"},
                                {"api", "guide.albumlist"},
                                {"webUrl", "http://127.0.0.1/guide/page.html"},
                                {"nativeView", i % 5 ? "" : kGuideBenchPostDetail},
                                {"parentId", i ? QString::number(i) : "0"}});
    }
    return QJsonDocument(QJsonObject{{"data", data}}).toJson(QJsonDocument::Compact);
}

// Every fourth subject is marked as a parent, 50 in all. Each has a nested exinfo object with a
// null update_time, so decoding covers nesting and null as well as plain fields. list_size is
// written out as 200 and has to follow kGuideBenchSubjects.
QByteArray guideBenchSubjects()
{
    QJsonArray data;
    for (int i = 0; i < kGuideBenchSubjects; ++i) {
        data.append(QJsonObject{{"id", 1000 + i},
                                {"is_parent", i % 4 == 0 ? 1 : 0},
                                {"alias", "subject_guide"},
                                {"name", QString("专题%1：打野节奏与资源控制").arg(i)},
                                {"exinfo", QJsonObject{{"pic", QString("http://img.example/s/%1.jpg").arg(i)},
                                                       {"create_time", 1717200000 + i},
                                                       {"desc", "从前期入侵到中期控龙，一套完整的思路"},
                                                       {"update_time", QJsonValue::Null}}}});
    }
    return QJsonDocument(QJsonObject{{"code", 200}, {"message", ""}, {"list_size", 200}, {"data", data}})
        .toJson(QJsonDocument::Compact);
}

void BM_TemplateFileJsonDocumentOnly(benchmark::State &state)
{
    for (auto _ : state) {
        // The file is opened and read again in each iteration because the lookup it is compared
        // with also starts from the file. main has to prepare it before the benchmarks run.
        QFile file(KXUpdateDataManager::viewTempPath());
        if (!file.open(QIODevice::ReadOnly))
            std::abort();
        const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
        benchmark::DoNotOptimize(document.object().value("data").toArray().size());
    }
    // Items are templates here, so the rate reads as templates per second, the same unit as in
    // BM_FirstTemplateLookup.
    state.SetItemsProcessed(state.iterations() * kGuideBenchTemplates);
}
BENCHMARK(BM_TemplateFileJsonDocumentOnly)->Unit(benchmark::kMicrosecond);

// A drop, then the first lookup: the whole file read into the table.
void BM_FirstTemplateLookup(benchmark::State &state)
{
    for (auto _ : state) {
        // This belongs inside the timed loop: without the drop, only the first iteration would
        // read the file and the rest would time a lookup in a table already filled.
        KXStrategyDataManager::cleanViewTemp();
        // Template 250 is the record generated for i = 249, halfway through the file. A missing
        // result means the file was not loaded, and the run stops.
        const auto found = KXStrategyDataManager::getViewTempletConfigWithID("250");
        if (!found)
            std::abort();
        benchmark::DoNotOptimize(found.get());
    }
    state.SetItemsProcessed(state.iterations() * kGuideBenchTemplates);
}
BENCHMARK(BM_FirstTemplateLookup)->Unit(benchmark::kMicrosecond);

void BM_SubjectReplyJsonDocumentOnly(benchmark::State &state)
{
    // Made once outside the loop, so only decoding is timed. Unlike the template pair, this pair
    // touches no file.
    const QByteArray bytes = guideBenchSubjects();
    for (auto _ : state) {
        const QJsonDocument document = QJsonDocument::fromJson(bytes);
        benchmark::DoNotOptimize(document.object().value("data").toArray().size());
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_SubjectReplyJsonDocumentOnly)->Unit(benchmark::kMicrosecond);

void BM_SubjectReplyToRecords(benchmark::State &state)
{
    const QByteArray bytes = guideBenchSubjects();
    for (auto _ : state) {
        const auto list = KXJSONReply(bytes).record<KXSuperSubjecAliastList>();
        // A list that came out short would make the decoding look cheaper than it is, so the count
        // must match before the time counts.
        if (list->data.size() != kGuideBenchSubjects)
            std::abort();
        benchmark::DoNotOptimize(list.get());
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_SubjectReplyToRecords)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Both directories are removed when main returns, so they last through the whole run, and the
    // template file is generated afresh each time.
    QTemporaryDir sandbox, bundle;
    // The sandbox root and bundle path are set before updateLocalData and the benchmarks, which
    // would otherwise work with paths outside these temporary directories.
    fnd::Sandbox::setRoot(sandbox.path());
    fnd::Bundle::setPath(bundle.path());
    QFile file(bundle.path() + "/viewTempletConfig.json");
    if (!file.open(QIODevice::WriteOnly) || file.write(guideBenchTemplates()) <= 0)
        return 1;
    // Closing flushes the buffered bytes to disk, so updateLocalData on the next line finds the
    // complete file.
    file.close();
    KXUpdateDataManager::updateLocalData();
    return FloorRatioReporter::runAll(argc, argv, {
        {"BM_FirstTemplateLookup", "BM_TemplateFileJsonDocumentOnly", "first lookup of 500 templates (aim 3x)"},
        {"BM_SubjectReplyToRecords", "BM_SubjectReplyJsonDocumentOnly", "200-subject reply to records (aim 1.5x)"},
    });
}
