/*
 * Decodes a sound held in memory by giving libavformat read and seek callbacks over the caller's
 * bytes. The container's packets go one by one to an AudioDecoder, whose sink appends the
 * converted samples to the output until the length limit is reached. The byte source, the I/O
 * context and the input are built in that order and must go in the reverse one, since each refers
 * to the one before.
 */
#include "media/engine/SoundDecoder.h"

#include "media/engine/AudioDecoder.h"
#include "media/engine/FFmpegError.h"
#include "media/engine/MediaInput.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/mem.h>
}

#include <algorithm>
#include <cstring>
#include <memory>

namespace media {

namespace {

constexpr int kSoundIoBufferSize = 32768;
// Sound files only: no playlist or other container that would open further
// addresses named inside bytes a server chose.
constexpr const char *kSoundFormats = "mp3,aac,mov";
// Ten minutes: a sound is decoded whole into memory, so a server's oversized
// file plays its first ten minutes rather than taking gigabytes.
constexpr qint64 kSoundMaxSeconds = 600;
constexpr qint64 kSoundBytesPerSample = 2;

// The caller's bytes as libavformat's input, read and sought in place.
struct SoundBytes {
    // Not owned: the caller's array must outlive the I/O context that reads through it.
    const QByteArray *bytes = nullptr;
    qint64 position = 0;

    static int read(void *opaque, uint8_t *buffer, int size)
    {
        auto *self = static_cast<SoundBytes *>(opaque);
        const qint64 left = self->bytes->size() - self->position;
        // The end is reported as AVERROR_EOF, not as a read of zero bytes, which libavformat does
        // not take for an end.
        if (left <= 0)
            return AVERROR_EOF;
        const int n = int(std::min<qint64>(left, size));
        std::memcpy(buffer, self->bytes->constData() + self->position, size_t(n));
        self->position += n;
        return n;
    }
    static int64_t seek(void *opaque, int64_t offset, int whence)
    {
        auto *self = static_cast<SoundBytes *>(opaque);
        const qint64 size = self->bytes->size();
        // A question about the size, not a move: the position stays as it is.
        if (whence == AVSEEK_SIZE)
            return size;
        qint64 target = offset;
        // AVSEEK_FORCE is a flag that may be added to whence; it is masked out so that the plain
        // SEEK values match.
        switch (whence & ~AVSEEK_FORCE) {
        case SEEK_SET: break;
        case SEEK_CUR: target = self->position + offset; break;
        case SEEK_END: target = size + offset; break;
        default: return -1;
        }
        // A target equal to the size is allowed; the next read then reports the end.
        if (target < 0 || target > size)
            return -1;
        self->position = target;
        return target;
    }
};

struct SoundIoFree {
    void operator()(AVIOContext *io) const
    {
        // Freed through the context, because libavformat may have replaced the buffer it was given
        // with another; avio_context_free leaves the buffer alone.
        av_freep(&io->buffer);
        avio_context_free(&io);
    }
};

} // namespace

bool SoundDecoder::decode(const QByteArray &bytes, int rate, int channels, QByteArray *pcm, fnd::Error *error)
{
    pcm->clear();
    if (bytes.isEmpty()) {
        *error = makeError(ErrorOpenFailed, QStringLiteral("no sound bytes"));
        return false;
    }
    SoundBytes source{&bytes, 0};
    auto *buffer = static_cast<unsigned char *>(av_malloc(kSoundIoBufferSize));
    std::unique_ptr<AVIOContext, SoundIoFree> io(
        avio_alloc_context(buffer, kSoundIoBufferSize, 0, &source, &SoundBytes::read, nullptr, &SoundBytes::seek));
    if (!io) {
        // Without a context nothing has taken over the buffer, so it is freed here.
        av_free(buffer);
        *error = makeError(ErrorOpenFailed, QStringLiteral("out of memory for the sound's input"));
        return false;
    }
    // The input goes before the I/O it reads from.
    {
        MediaInput input;
        if (!input.open(io.get(), error, kSoundFormats))
            return false;
        AVStream *stream = input.audioStream();
        if (!stream) {
            *error = makeError(ErrorNoPlayableStream, QStringLiteral("the bytes hold no sound we decode"));
            return false;
        }
        AudioDecoder decoder;
        if (!decoder.open(stream, rate, channels, error))
            return false;
        // In bytes of output: at 48000 Hz and 2 channels, 600 * 48000 * 2 * 2 = 230400000. The
        // qint64 constant comes first, so the whole product is computed in 64 bits.
        const qint64 limit = kSoundMaxSeconds * rate * channels * kSoundBytesPerSample;
        const auto sink = [pcm, limit](QByteArray chunk, double, double) {
            // The chunk that crosses the limit is cut to what still fits, and later ones are
            // dropped.
            if (pcm->size() < limit)
                pcm->append(chunk.left(qsizetype(limit - pcm->size())));
        };
        std::unique_ptr<AVPacket, void (*)(AVPacket *)> packet(av_packet_alloc(),
                                                               [](AVPacket *p) { av_packet_free(&p); });
        for (;;) {
            fnd::Error readError;
            const MediaInput::Read read = input.read(packet.get(), &readError);
            // A read error ends the loop just as the end of the data does, so the samples decoded
            // before it are kept.
            if (read != MediaInput::Read::Packet || pcm->size() >= limit)
                break;
            if (packet->stream_index == stream->index)
                decoder.decode(packet.get(), sink);
            av_packet_unref(packet.get());
        }
        // The null packet drains the frames the decoder still holds; without it the sound's tail
        // would be lost.
        decoder.decode(nullptr, sink);
    }
    if (pcm->isEmpty()) {
        *error = makeError(ErrorNoPlayableStream, QStringLiteral("the sound decoded to nothing"));
        return false;
    }
    return true;
}

} // namespace media
