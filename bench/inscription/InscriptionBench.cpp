// What a skin's background costs: the blur of one 450 x 600 card at radius
// 32 and scale 2, as the gallery runs it on the pool for every skin, against
// converting the same card to premultiplied ARGB (the blur's first step).
// Aim: the blur at most 25x its floor.
#include "../network/FloorRatioReporter.h"

#include "image/ImageEffects.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

QImage inscriptionBenchCard()
{
    QImage card(450, 600, QImage::Format_ARGB32);
    QPainter painter(&card);
    for (int band = 0; band < 12; ++band)
        painter.fillRect(0, band * 50, 450, 50, QColor::fromHsv(band * 30, 200, 220));
    return card;
}

void BM_CardToPremultiplied(benchmark::State &state)
{
    const QImage card = inscriptionBenchCard();
    for (auto _ : state)
        benchmark::DoNotOptimize(card.convertToFormat(QImage::Format_ARGB32_Premultiplied));
}
BENCHMARK(BM_CardToPremultiplied)->Unit(benchmark::kMicrosecond);

void BM_CardBlur(benchmark::State &state)
{
    const ui::Image card(inscriptionBenchCard());
    for (auto _ : state)
        benchmark::DoNotOptimize(img::applyBlur(card, 32, Qt::transparent, 1.8, 2));
}
BENCHMARK(BM_CardBlur)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    return FloorRatioReporter::runAll(argc, argv, {
        {"BM_CardBlur", "BM_CardToPremultiplied", "450 x 600 card blurred at radius 32, scale 2 (aim 25x)"},
    });
}
