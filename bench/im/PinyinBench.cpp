// The pinyin conversions against what they cannot beat: the full pinyin of
// 10,000 mixed names against iconv's GBK conversion of the same names alone
// (the names' UTF-8 bytes made in both), and sorting 5,000 user records by
// id (pinyin, collation keys and the merge, from records whose cache is
// empty) against std::stable_sort over collation keys made beforehand.
#include "../network/FloorRatioReporter.h"

#include "im/MyUserModel.h"
#include "im/NSArray+addition.h"
#include "im/NSString+PingYin.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QCoreApplication>
#include <QStringList>

#include <iconv.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <random>
#include <vector>

namespace {

constexpr int kPinyinNames = 10000;
// Must not exceed kPinyinNames, because freshRecords takes its names from that list by index.
constexpr int kPinyinSortRecords = 5000;

// Chinese, Latin and mixed names with digits, spaces and signs, always the same.
QStringList pinyinBenchNames(int n)
{
    static const QString han = QStringLiteral("李王张刘陈杨赵黄周吴徐孙胡朱高林何郭马罗梁宋郑谢韩唐冯于董萧程曹袁邓许傅沈曾彭吕苏卢蒋蔡贾丁魏薛叶阎余潘杜戴夏钟汪田任姜范方石姚谭廖邹熊金陆郝孔白崔康毛邱秦江史顾侯邵孟龙万段雷钱汤尹黎易常武乔贺赖龚文小明华强伟芳娜敏静丽军洋勇艳杰涛超霞平刚桂英");
    static const QStringList latin{"Alan", "bob", "Cathy", "dave", "Eve", "frank", "Grace", "heidi", "Ivan", "judy"};
    // The fixed seed makes runs comparable: std::mt19937 yields the same numbers for a given seed
    // on every platform.
    std::mt19937 random(71);
    QStringList names;
    names.reserve(n);
    for (int i = 0; i < n; ++i) {
        QString name;
        // Half the names are Chinese only, a quarter Latin with a number, and a quarter mixed:
        // 5,000, 2,500 and 2,500 of the 10,000.
        switch (i % 4) {
        case 0:
        case 1:
            // The length, 2 or 3 characters, is drawn once in the initialiser and not again on
            // each turn.
            for (int k = 0, len = 2 + int(random() % 2); k < len; ++k)
                name += han[qsizetype(random() % han.size())];
            break;
        case 2:
            name = latin[qsizetype(random() % latin.size())] + QString::number(random() % 1000);
            break;
        default:
            name = han[qsizetype(random() % han.size())] + QStringLiteral(" ") + latin[qsizetype(random() % latin.size())];
            break;
        }
        names << name;
    }
    return names;
}

// Built on first use and then shared, so the conversion and its floor work on the same names. The
// benchmarks fetch the list before their loops, which keeps its making out of the timing.
const QStringList &names()
{
    static const QStringList all = pinyinBenchNames(kPinyinNames);
    return all;
}

void BM_PinyinFullString(benchmark::State &state)
{
    const QStringList &all = names();
    for (auto _ : state) {
        // Adding up the lengths gives every result a use, so the compiler can't drop the
        // conversions.
        qsizetype total = 0;
        for (const QString &name : all)
            total += PingYin::pinyinFullString(name).size();
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_PinyinFullString)->Unit(benchmark::kMillisecond);

void BM_PinyinIconvGbkFloor(benchmark::State &state)
{
    const QStringList &all = names();
    // iconv_open takes the target first, so this converts from UTF-8 to GBK. It is opened once,
    // outside the timing.
    iconv_t cd = iconv_open("GBK", "UTF-8");
    // Far more than a name needs: three Chinese characters take 6 bytes in GBK, and the longest
    // Latin name with its number, such as Cathy999, takes 8.
    QByteArray out(256, Qt::Uninitialized);
    for (auto _ : state) {
        size_t total = 0;
        for (const QString &name : all) {
            // Done inside the loop on purpose: the floor then includes making the UTF-8 bytes, as
            // the pinyin side does.
            const QByteArray utf8 = name.toUtf8();
            char *in = const_cast<char *>(utf8.constData());
            size_t inLeft = size_t(utf8.size());
            // iconv moves both pointers forward and lowers both counts, so all four are set up
            // again for each name.
            char *pout = out.data();
            size_t outLeft = size_t(out.size());
            // A call with null buffers puts the converter back in its initial state, so no name
            // depends on the one before.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            iconv(cd, &in, &inLeft, &pout, &outLeft);
            // Bytes written are the buffer size less what is left: 256 - 250 = 6 for a name of
            // three Chinese characters.
            total += size_t(out.size()) - outLeft;
        }
        benchmark::DoNotOptimize(total);
    }
    iconv_close(cd);
}
BENCHMARK(BM_PinyinIconvGbkFloor)->Unit(benchmark::kMillisecond);

// Makes new records for the first 5,000 names. They have to be new objects, since sorting leaves
// the pinyin cached in the records it has handled.
addition::UserList freshRecords()
{
    const QStringList &all = names();
    addition::UserList list;
    list.reserve(kPinyinSortRecords);
    for (int i = 0; i < kPinyinSortRecords; ++i) {
        auto m = std::make_shared<MyUserModel>();
        m->user = all[i];
        list.push_back(std::move(m));
    }
    return list;
}

// Measures a sort that must work out every pinyin. Each iteration therefore gets new records, made
// while the clock is paused.
void BM_PinyinSortUserModels(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        addition::UserList list = freshRecords();
        state.ResumeTiming();
        addition::sortedUserModelsByNameAscend(&list, true);
        benchmark::DoNotOptimize(list.data());
        // Freeing the records is no part of the sort.
        state.PauseTiming();
        list = {};
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PinyinSortUserModels)->Unit(benchmark::kMillisecond);

// The same records sorted again: their pinyin is cached from the first
// sort, as in a list sorted more than once.
void BM_PinyinSortUserModelsCached(benchmark::State &state)
{
    const addition::UserList warm = freshRecords();
    // Sorts only to fill the caches; warm is const and keeps its unsorted order.
    addition::sortedUserModelsByNameAscend(warm, true);
    for (auto _ : state) {
        // The copy shares the records and their cached pinyin but starts in the unsorted order
        // again. Copying is part of the measured time.
        addition::UserList list = warm;
        addition::sortedUserModelsByNameAscend(&list, true);
        benchmark::DoNotOptimize(list.data());
    }
}
BENCHMARK(BM_PinyinSortUserModelsCached)->Unit(benchmark::kMillisecond);

// Sorts indices, not records, by collation keys made before the loop, so only comparing and moving
// is timed. No pinyin is involved: the keys come straight from the names.
void BM_PinyinStableSortKeysFloor(benchmark::State &state)
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    const addition::UserList records = freshRecords();
    std::vector<QCollatorSortKey> keys;
    keys.reserve(records.size());
    for (const auto &m : records)
        keys.push_back(collator.sortKey(m->user));
    for (auto _ : state) {
        std::vector<size_t> order(records.size());
        // Starts again from 0, 1, 2 and so on; an order already sorted by the last iteration would
        // be cheaper to sort.
        std::iota(order.begin(), order.end(), size_t(0));
        // Only a strictly smaller key goes first, so records with equal keys keep their original
        // order.
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return keys[a].compare(keys[b]) < 0; });
        benchmark::DoNotOptimize(order.data());
    }
}
BENCHMARK(BM_PinyinStableSortKeysFloor)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Both sorts are set against the same floor, so their two ratios can be compared directly to
    // see what the pinyin cache saves.
    return FloorRatioReporter::runAll(argc, argv,
                                      {{"BM_PinyinFullString", "BM_PinyinIconvGbkFloor", "full pinyin of 10,000 names (aim <= 3x)"},
                                       {"BM_PinyinSortUserModels", "BM_PinyinStableSortKeysFloor",
                                        "sorting 5,000 user records, pinyin not cached (aim <= 3x)"},
                                       {"BM_PinyinSortUserModelsCached", "BM_PinyinStableSortKeysFloor",
                                        "sorting 5,000 user records, pinyin cached"}});
}
