// Any bytes through the movie player's demuxer, over I/O on memory (no file,
// no network): opening and reading end with an error of the player's domain
// or at the end, and every packet handed out belongs to a stream the input
// announced.
#include "support/FuzzSupport.h"

#include "media/MediaError.h"
#include "media/engine/MediaInput.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/log.h>
#include <libavutil/mem.h>
}

#include <cstring>

namespace {

// A demuxer that makes packets out of little input is cut short here; the
// seed clip has well under this many.
constexpr int kDemuxMaxPackets = 20000;
constexpr int kDemuxBufferSize = 4096;

struct DemuxBytes {
    const uint8_t *data;
    int64_t size;
    int64_t position;
};

int demuxRead(void *opaque, uint8_t *buffer, int size)
{
    auto *bytes = static_cast<DemuxBytes *>(opaque);
    const int64_t left = bytes->size - bytes->position;
    if (left <= 0)
        return AVERROR_EOF;
    const int n = int(std::min<int64_t>(left, size));
    std::memcpy(buffer, bytes->data + bytes->position, size_t(n));
    bytes->position += n;
    return n;
}

int64_t demuxSeek(void *opaque, int64_t offset, int whence)
{
    auto *bytes = static_cast<DemuxBytes *>(opaque);
    if (whence & AVSEEK_SIZE)
        return bytes->size;
    int64_t target = -1;
    switch (whence & ~AVSEEK_FORCE) {
    case SEEK_SET: target = offset; break;
    case SEEK_CUR: target = bytes->position + offset; break;
    case SEEK_END: target = bytes->size + offset; break;
    default: return -1;
    }
    if (target < 0 || target > bytes->size)
        return -1;
    bytes->position = target;
    return target;
}

void demuxEverything(media::MediaInput &input)
{
    AVPacket *packet = av_packet_alloc();
    const unsigned streams = input.context()->nb_streams;
    for (int i = 0; i < kDemuxMaxPackets; ++i) {
        fnd::Error error;
        const media::MediaInput::Read read = input.read(packet, &error);
        if (read == media::MediaInput::Read::Packet) {
            FUZZ_CHECK(packet->stream_index >= 0 && unsigned(packet->stream_index) < streams,
                       QString("packet of stream %1 among %2").arg(packet->stream_index).arg(streams));
            FUZZ_CHECK(packet->size >= 0, QString("packet of %1 bytes").arg(packet->size));
            av_packet_unref(packet);
            continue;
        }
        if (read == media::MediaInput::Read::Failed)
            FUZZ_CHECK(error.domain() == media::ErrorDomain, "a read failure outside the player's domain");
        break;
    }
    av_packet_free(&packet);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::start(argc, argv);
    // Damaged input makes every demuxer complain on every run.
    av_log_set_level(AV_LOG_QUIET);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    DemuxBytes bytes{data, int64_t(size), 0};
    auto *buffer = static_cast<unsigned char *>(av_malloc(kDemuxBufferSize));
    AVIOContext *io = avio_alloc_context(buffer, kDemuxBufferSize, 0, &bytes, demuxRead, nullptr, demuxSeek);
    {
        media::MediaInput input;
        fnd::Error error;
        if (input.open(io, &error))
            demuxEverything(input);
        else
            FUZZ_CHECK(!error.isNull() && error.domain() == media::ErrorDomain, "an open failure without the player's error");
    }
    // The demuxer may have replaced the buffer; the context holds the current one.
    av_freep(&io->buffer);
    avio_context_free(&io);
    return 0;
}
