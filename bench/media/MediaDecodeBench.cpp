// Decoding the test clip's frames and converting them to the image format
// the movie view paints, against decoding alone on the same packets (the
// floor). The packets are read once beforehand, so neither side measures the
// demuxer; the run ends with the ratio of the two. Rates are per second of
// wall time, as the decoder works on threads of its own.
#include "media/engine/MediaInput.h"
#include "media/engine/VideoDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <QCoreApplication>
#include <QDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

struct BenchPacketFree {
    void operator()(AVPacket *p) const { av_packet_free(&p); }
};
using BenchPacket = std::unique_ptr<AVPacket, BenchPacketFree>;

struct BenchClip {
    std::unique_ptr<media::MediaInput> input;
    std::vector<BenchPacket> packets;
};

BenchClip &benchClip()
{
    static BenchClip clip = [] {
        BenchClip c;
        c.input = std::make_unique<media::MediaInput>();
        const QString path = QDir(QCoreApplication::applicationDirPath()).filePath("devserver-data/files/video/hero.mp4");
        fnd::Error error;
        if (!c.input->open("file:" + path, {}, {}, &error)) {
            std::fprintf(stderr, "bench_media: %s\n", qPrintable(error.localizedDescription()));
            std::exit(1);
        }
        const AVStream *video = c.input->videoStream();
        BenchPacket packet(av_packet_alloc());
        while (c.input->read(packet.get(), &error) == media::MediaInput::Read::Packet) {
            if (packet->stream_index == video->index)
                c.packets.emplace_back(av_packet_clone(packet.get()));
            av_packet_unref(packet.get());
        }
        return c;
    }();
    return clip;
}

// Every packet of the clip through a fresh decoder, the sink given each frame.
int benchDecodeClip(const media::VideoDecoder::FrameSink &sink, media::VideoDecoder &decoder)
{
    int frames = 0;
    const auto counting = [&](const AVFrame *frame) {
        ++frames;
        sink(frame);
    };
    for (const BenchPacket &packet : benchClip().packets)
        decoder.decode(packet.get(), counting);
    decoder.decode(nullptr, counting);
    decoder.flush();
    return frames;
}

void benchRun(benchmark::State &state, bool convert)
{
    media::VideoDecoder decoder;
    fnd::Error error;
    if (!decoder.open(benchClip().input->videoStream(), &error)) {
        state.SkipWithError("no video decoder");
        return;
    }
    int64_t frames = 0;
    for (auto _ : state) {
        frames += benchDecodeClip(
            [&](const AVFrame *frame) {
                if (convert)
                    benchmark::DoNotOptimize(decoder.convert(frame));
            },
            decoder);
    }
    state.counters["fps"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
}

void BM_DecodeOnly(benchmark::State &state)
{
    benchRun(state, false);
}
BENCHMARK(BM_DecodeOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DecodeAndConvert(benchmark::State &state)
{
    benchRun(state, true);
}
BENCHMARK(BM_DecodeAndConvert)->Unit(benchmark::kMillisecond)->UseRealTime();

// The console report, then one line comparing the two rates.
class BenchRatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        // With --benchmark_repetitions the median stands for the benchmark.
        for (const Run &run : runs) {
            const auto it = run.counters.find("fps");
            if (it == run.counters.end())
                continue;
            const std::string &name = run.run_name.function_name;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                m_median[name] = it->second.value;
            else if (run.run_type == Run::RT_Iteration)
                m_fps[name] = it->second.value;
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        for (const auto &[name, fps] : m_median)
            m_fps[name] = fps;
        const double floor = m_fps["BM_DecodeOnly"];
        const double full = m_fps["BM_DecodeAndConvert"];
        if (floor > 0 && full > 0)
            std::printf("decode+convert %.0f fps, decode alone %.0f fps: %.2f of the floor's rate\n", full, floor,
                        full / floor);
    }

private:
    std::map<std::string, double> m_fps;
    std::map<std::string, double> m_median;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    av_log_set_level(AV_LOG_ERROR);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchClip();
    BenchRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
