// What the chat table's rows cost: 500 mixed rows (text with emoji codes,
// own pictures, voices, time separators) given their records and laid out
// in their cells, against a table of plain labels of the same texts; and
// the rows' heights read a second time from the cached contentSize,
// against the first pass that converts and measures every text.
#include "../network/FloorRatioReporter.h"
#include "../network/ThemedBenchApplication.h"

#include "im/MyChatAudioCell.h"
#include "im/MyChatPicCell.h"
#include "im/MyChatTextCell.h"
#include "im/MyChatTimeCell.h"
#include "im/MyMsgAudioModel.h"
#include "im/MyMsgPicModel.h"
#include "im/MyMsgTextModel.h"
#include "im/MyTimeModel.h"

#include "ui/text/Font.h"
#include "ui/text/Label.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int kChatRowsBenchRows = 500;

// Encodes one flat 200 by 150 picture as PNG in memory. The size matches the picWidth and
// picHeight that the picture records state.
QByteArray chatRowsBenchPicture()
{
    QImage image(200, 150, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The text of row i, in one to three copies so that rows differ in length: i = 0 gives one copy, i
// = 4 gives 1 + 4 % 3 = 2, and i = 8 gives three. The result depends on i alone, so the
// plain-label benchmark can build the same text again.
QString chatRowsBenchText(int i)
{
    return QStringLiteral("今晚开黑吗[微笑] 第%1局打得不错[可爱]").arg(i).repeated(1 + i % 3);
}

// Builds the mixed rows in a repeating order of text, picture, voice and time, so 500 rows hold
// 125 of each kind. Each call makes new records, which carry no size cached by an earlier layout.
std::vector<std::shared_ptr<MyModel>> chatRowsBenchRecords()
{
    // Static, so only the first call pays for the PNG encoding. BM_ChatRowsLayout calls this
    // function inside its timed loop.
    static const QByteArray picture = chatRowsBenchPicture();
    std::vector<std::shared_ptr<MyModel>> rows;
    for (int i = 0; i < kChatRowsBenchRows; ++i) {
        switch (i % 4) {
        case 0: {
            auto r = std::make_shared<MyMsgTextModel>();
            r->textMsg = chatRowsBenchText(i);
            // Text rows have i = 0, 4, 8 and so on, and inMsg is false where i also divides by 3:
            // 0, 12, 24. Both directions are thus laid out.
            r->chatType = 1 + i % 2, r->inMsg = i % 3 != 0, r->status = 2;
            rows.push_back(r);
            break;
        }
        case 1: {
            auto r = std::make_shared<MyMsgPicModel>();
            r->picWidth = 200, r->picHeight = 150, r->data = picture;
            r->chatType = 1, r->inMsg = false, r->status = 2;
            rows.push_back(r);
            break;
        }
        case 2: {
            auto r = std::make_shared<MyMsgAudioModel>();
            // Durations stay within 0 to 60: row 2 gets 2, and row 62 gets 1.
            r->duration = i % 61, r->data = "voice";
            r->chatType = 1, r->inMsg = true, r->status = 2;
            rows.push_back(r);
            break;
        }
        default: {
            auto r = std::make_shared<MyTimeModel>();
            // The minute is padded to two digits: row 3 and row 63 both end in 12:03.
            r->timeStr = QStringLiteral("昨天 12:%1").arg(i % 60, 2, 10, QLatin1Char('0'));
            rows.push_back(r);
        }
        }
    }
    return rows;
}

// Gives the label text that stands for a row. Time rows use their own string, text rows rebuild
// theirs from i, and pictures and voices share one placeholder. The index must be the one the
// record was built with, or the text would belong to another row.
QString chatRowsBenchPlainText(const MyModel &row, int i)
{
    if (auto *time = dynamic_cast<const MyTimeModel *>(&row))
        return time->timeStr;
    return dynamic_cast<const MyMsgTextModel *>(&row) ? chatRowsBenchText(i) : QStringLiteral("[图片]");
}

// Lays out all rows through one reused cell per kind, so the cost of creating cells stays out of
// the loop. The records are made anew in every iteration and inside the timed part; kept records
// would let later iterations read text sizes cached by the first.
void BM_ChatRowsLayout(benchmark::State &state)
{
    MyChatTextCell text;
    MyChatPicCell pic;
    MyChatAudioCell voice;
    MyChatTimeCell time;
    for (auto _ : state) {
        for (const auto &row : chatRowsBenchRecords()) {
            ui::TableViewCell *cell = nullptr;
            // The records hold only these four kinds, so one branch matches and cell is set before
            // it is used below. A new kind in chatRowsBenchRecords needs a branch here too.
            if (auto t = std::dynamic_pointer_cast<MyMsgTextModel>(row)) {
                text.setFrame(ui::Rect(0, 0, 375, MyChatTextCell::heightForModel(*t)));
                text.setContent(t), cell = &text;
            } else if (auto p = std::dynamic_pointer_cast<MyMsgPicModel>(row)) {
                pic.setFrame(ui::Rect(0, 0, 375, MyChatPicCell::heightForModel(*p)));
                pic.setContent(p), cell = &pic;
            } else if (auto v = std::dynamic_pointer_cast<MyMsgAudioModel>(row)) {
                voice.setFrame(ui::Rect(0, 0, 375, MyChatAudioCell::heightForModel(*v)));
                voice.setContent(v), cell = &voice;
            } else if (auto s = std::dynamic_pointer_cast<MyTimeModel>(row)) {
                time.setFrame(ui::Rect(0, 0, 375, MyChatTimeCell::heightForModel(*s)));
                time.setContent(*s), cell = &time;
            }
            cell->layoutIfNeeded();
            benchmark::DoNotOptimize(cell->contentView()->frame());
        }
        // The loop never returns to the event loop, so events posted during the layout are
        // delivered here. Their cost counts in the iteration that caused them, and they don't pile
        // up.
        QCoreApplication::sendPostedEvents();
    }
    state.SetItemsProcessed(state.iterations() * kChatRowsBenchRows);
}
BENCHMARK(BM_ChatRowsLayout)->Unit(benchmark::kMillisecond);

void BM_ChatRowsPlainLabels(benchmark::State &state)
{
    ui::View row(ui::Rect(0, 0, 375, 60));
    auto *label = new ui::Label();
    label->setNumberOfLines(0);
    label->setFont(ui::Font::systemFont(16));
    row.addSubview(label);
    // Made once, outside the timing: the floor pays for texts and labels, not for building
    // records.
    const auto records = chatRowsBenchRecords();
    for (auto _ : state) {
        for (int i = 0; i < kChatRowsBenchRows; ++i) {
            label->setText(chatRowsBenchPlainText(*records[i], i));
            // The label is measured at a width of 220 and then given that very size, so every row
            // costs one measuring and one layout.
            const ui::Size size = label->sizeThatFits(ui::Size(220, 0));
            label->setFrame(ui::Rect(0, 0, size.width, size.height));
            row.layoutIfNeeded();
            benchmark::DoNotOptimize(label->frame());
        }
        QCoreApplication::sendPostedEvents();
    }
    state.SetItemsProcessed(state.iterations() * kChatRowsBenchRows);
}
BENCHMARK(BM_ChatRowsPlainLabels)->Unit(benchmark::kMillisecond);

std::vector<std::shared_ptr<MyMsgTextModel>> chatRowsBenchTexts()
{
    std::vector<std::shared_ptr<MyMsgTextModel>> texts;
    for (int i = 0; i < kChatRowsBenchRows; ++i) {
        auto r = std::make_shared<MyMsgTextModel>();
        r->textMsg = chatRowsBenchText(i);
        r->chatType = 1, r->inMsg = true;
        texts.push_back(r);
    }
    return texts;
}

// Times the first height of each text. A record remembers its measured size, so each iteration
// needs new records; they are built while the clock is paused.
void BM_ChatRowsFirstHeights(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto texts = chatRowsBenchTexts();
        state.ResumeTiming();
        double sum = 0;
        for (const auto &t : texts)
            sum += MyChatTextCell::heightForModel(*t);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kChatRowsBenchRows);
}
BENCHMARK(BM_ChatRowsFirstHeights)->Unit(benchmark::kMillisecond);

void BM_ChatRowsCachedHeights(benchmark::State &state)
{
    // This untimed pass fills the size cache of every record. The same records are then kept for
    // all iterations, so the loop only reads cached sizes.
    auto texts = chatRowsBenchTexts();
    for (const auto &t : texts)
        MyChatTextCell::heightForModel(*t);
    for (auto _ : state) {
        double sum = 0;
        for (const auto &t : texts)
            sum += MyChatTextCell::heightForModel(*t);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kChatRowsBenchRows);
}
BENCHMARK(BM_ChatRowsCachedHeights)->Unit(benchmark::kMillisecond);

} // namespace

// The names in the pairs must match the registered benchmarks. In the second pair the cached pass
// is set against the measuring pass, so the ratio should be small: 0.1 means ten times faster.
int main(int argc, char **argv)
{
    ThemedBenchApplication app(argc, argv);
    // Aims: the rows within 3 times the plain labels; the cached heights at
    // least 10 times faster than the first pass.
    return FloorRatioReporter::runAll(argc, argv,
        {{"BM_ChatRowsLayout", "BM_ChatRowsPlainLabels",
          "500 mixed chat rows laid out in their cells, against plain labels of the same texts (aim <= 3)"},
         {"BM_ChatRowsCachedHeights", "BM_ChatRowsFirstHeights",
          "500 text row heights from the cached size, against the first, measuring pass (aim <= 0.1)"}});
}
