// The first frame of a live room's stream: the movie player from prepareToPlay
// to prepared (its first picture decoded and queued) on the development
// server's live playlist, against libavformat opening the same address and
// decoding its first picture (the floor). Ends with the ratio of the two.
#include "../network/EventLoopWait.h"
#include "../network/FloorRatioReporter.h"

#include "media/MoviePlayer.h"
#include "support/DevServer.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

#include <QGuiApplication>

#include <functional>

namespace {

constexpr int kBenchLiveTimeoutMs = 30000;

QString benchLiveUrl()
{
    return testsupport::DevServer::shared().baseUrl() + QStringLiteral("/live/9001/index.m3u8");
}

void BM_LivePlayerFirstFrame(benchmark::State &state)
{
    const QUrl url(benchLiveUrl());
    for (auto _ : state) {
        media::MoviePlayer movie(url);
        movie.prepareToPlay();
        // Waiting as the application does: a spinning loop would take one of
        // the two processors from the reader thread and the server.
        if (!benchsupport::pumpUntil([&] { return movie.isPreparedToPlay(); }, kBenchLiveTimeoutMs)) {
            state.SkipWithError("the live stream was never prepared");
            return;
        }
        state.PauseTiming();
        movie.shutdown();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LivePlayerFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// Opens the address and decodes until the first picture; false on failure.
bool benchLiveDecodeFirstPicture(const QByteArray &url)
{
    AVFormatContext *context = nullptr;
    if (avformat_open_input(&context, url.constData(), nullptr, nullptr) < 0)
        return false;
    bool decoded = false;
    AVCodecContext *codec = nullptr;
    AVPacket *packet = av_packet_alloc();
    AVFrame *frame = av_frame_alloc();
    if (avformat_find_stream_info(context, nullptr) >= 0) {
        const AVCodec *decoder = nullptr;
        const int video = av_find_best_stream(context, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
        if (video >= 0 && decoder) {
            codec = avcodec_alloc_context3(decoder);
            avcodec_parameters_to_context(codec, context->streams[video]->codecpar);
            if (avcodec_open2(codec, decoder, nullptr) >= 0) {
                while (!decoded && av_read_frame(context, packet) >= 0) {
                    if (packet->stream_index == video && avcodec_send_packet(codec, packet) >= 0)
                        decoded = avcodec_receive_frame(codec, frame) >= 0;
                    av_packet_unref(packet);
                }
            }
        }
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    avformat_close_input(&context);
    return decoded;
}

void BM_LiveFFmpegFirstFrame(benchmark::State &state)
{
    const QByteArray url = benchLiveUrl().toUtf8();
    for (auto _ : state) {
        if (!benchLiveDecodeFirstPicture(url)) {
            state.SkipWithError("libavformat could not decode the live stream");
            return;
        }
    }
}
BENCHMARK(BM_LiveFFmpegFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    av_log_set_level(AV_LOG_ERROR);
    if (!testsupport::DevServer::shared().isRunning())
        return 1;
    return FloorRatioReporter::runAll(argc, argv, {
        {"BM_LivePlayerFirstFrame/real_time", "BM_LiveFFmpegFirstFrame/real_time", "live playlist to the first frame"},
    });
}
