// Writes the development server's clips under --out DIR: files/video/hero.mp4
// (the test clip), files/video/long.mp4 (the same for two minutes, for
// positions and seeks), files/video/notmedia.mp4 (text under a movie's name),
// for offline downloads files/video/offline.mp4 (8 MiB of fixed bytes) and
// files/video/hls/index.m3u8 with its three segments seg0.ts to seg2.ts, the
// test clip as a playable playlist files/video/hlsplay/index.m3u8, and
// the ringtones under files/ring: tone1.mp3, tone2.mp3 and tone3.mp3 (1, 2 and
// 3 seconds), big.mp3 (a tone of more than 4 MB) and notaudio.mp3 (text under
// a ringtone's name), and files/sound/voice.aac (the voice a recorder hears
// where there is no microphone), and the live stream's segments
// files/live/base0.ts to base5.ts.
#include "ClipWriter.h"
#include "ToneWriter.h"
#include "VoiceWriter.h"

extern "C" {
#include <libavutil/log.h>
}

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

bool writeNotMedia(const std::filesystem::path &path)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (int i = 0; i < 64; ++i)
        out << "This file only carries a movie's name; there is no movie in it.\n";
    return bool(out);
}

// 105 s at 320 kbit/s is a little over 4 MB: the download a progress ring and
// a benchmark can watch.
constexpr double kBigToneSeconds = 105;
constexpr int kBigToneBitRate = 320000;

bool writeRingtones(const std::filesystem::path &folder, std::string *error)
{
    const struct {
        const char *name;
        ToneWriter::Tone tone;
    } tones[] = {
        {"tone1.mp3", {1, 440, 128000}},
        {"tone2.mp3", {2, 523.25, 128000}},
        {"tone3.mp3", {3, 659.25, 128000}},
        {"big.mp3", {kBigToneSeconds, 392, kBigToneBitRate}},
    };
    for (const auto &t : tones) {
        if (!ToneWriter::write((folder / t.name).string(), t.tone, error))
            return false;
    }
    std::ofstream out(folder / "notaudio.mp3", std::ios::binary | std::ios::trunc);
    for (int i = 0; i < 64; ++i)
        out << "This file only carries a ringtone's name; there is no sound in it.\n";
    if (!out)
        *error = "cannot write notaudio.mp3";
    return bool(out);
}

constexpr std::size_t kOfflineBytes = 8u * 1024u * 1024u;
constexpr std::size_t kSegmentBytes = 384u * 1024u;
constexpr int kSegmentCount = 3;

// The same bytes on every machine, and no run of them repeats, so a part
// written at the wrong place of a file shows in its digest.
bool writeFixedBytes(const std::filesystem::path &path, std::size_t size, std::uint32_t seed)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    std::string block(64 * 1024, '\0');
    std::uint32_t state = seed;
    for (std::size_t written = 0; written < size;) {
        const std::size_t now = std::min(block.size(), size - written);
        for (std::size_t i = 0; i < now; ++i) {
            state = state * 1664525u + 1013904223u;
            block[i] = char(state >> 24);
        }
        out.write(block.data(), std::streamsize(now));
        written += now;
    }
    return bool(out);
}

bool writePlaylist(const std::filesystem::path &folder)
{
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec)
        return false;
    std::ofstream out(folder / "index.m3u8", std::ios::binary | std::ios::trunc);
    out << "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:4\n#EXT-X-MEDIA-SEQUENCE:0\n";
    for (int i = 0; i < kSegmentCount; ++i) {
        out << "#EXTINF:4.000,\nseg" << i << ".ts\n";
        if (!writeFixedBytes(folder / ("seg" + std::to_string(i) + ".ts"), kSegmentBytes, 0x5e9u + unsigned(i)))
            return false;
    }
    out << "#EXT-X-ENDLIST\n";
    return bool(out);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3 || std::strcmp(argv[1], "--out") != 0) {
        std::fprintf(stderr, "clipgen: usage: clipgen --out DIR\n");
        return 2;
    }
    const std::filesystem::path folder = std::filesystem::path(argv[2]) / "files" / "video";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        std::fprintf(stderr, "clipgen: cannot create %s: %s\n", folder.c_str(), ec.message().c_str());
        return 1;
    }
    // The muxer's progress notes would only clutter the build's output.
    av_log_set_level(AV_LOG_ERROR);
    std::string error;
    if (!ClipWriter::write((folder / "hero.mp4").string(), &error)) {
        std::fprintf(stderr, "clipgen: %s\n", error.c_str());
        return 1;
    }
    if (!ClipWriter::write((folder / "long.mp4").string(), &error, ClipWriter::LongFrameCount)) {
        std::fprintf(stderr, "clipgen: %s\n", error.c_str());
        return 1;
    }
    if (!writeNotMedia(folder / "notmedia.mp4")) {
        std::fprintf(stderr, "clipgen: cannot write %s\n", (folder / "notmedia.mp4").c_str());
        return 1;
    }
    const std::filesystem::path playFolder = folder / "hlsplay";
    std::filesystem::create_directories(playFolder, ec);
    if (ec || !ClipWriter::writePlaylist(playFolder.string(), &error)) {
        std::fprintf(stderr, "clipgen: playlist: %s\n", ec ? ec.message().c_str() : error.c_str());
        return 1;
    }
    const std::filesystem::path liveFolder = std::filesystem::path(argv[2]) / "files" / "live";
    std::filesystem::create_directories(liveFolder, ec);
    if (ec || !ClipWriter::writeLiveSegments(liveFolder.string(), &error)) {
        std::fprintf(stderr, "clipgen: live segments: %s\n", ec ? ec.message().c_str() : error.c_str());
        return 1;
    }
    const std::filesystem::path ringFolder = std::filesystem::path(argv[2]) / "files" / "ring";
    std::filesystem::create_directories(ringFolder, ec);
    if (ec || !writeRingtones(ringFolder, &error)) {
        std::fprintf(stderr, "clipgen: ringtones: %s\n", ec ? ec.message().c_str() : error.c_str());
        return 1;
    }
    const std::filesystem::path soundFolder = std::filesystem::path(argv[2]) / "files" / "sound";
    std::filesystem::create_directories(soundFolder, ec);
    if (ec || !VoiceWriter::write((soundFolder / "voice.aac").string(), &error)) {
        std::fprintf(stderr, "clipgen: voice: %s\n", ec ? ec.message().c_str() : error.c_str());
        return 1;
    }
    if (!writeFixedBytes(folder / "offline.mp4", kOfflineBytes, 0x0ff1u) || !writePlaylist(folder / "hls")) {
        std::fprintf(stderr, "clipgen: cannot write the offline files under %s\n", folder.c_str());
        return 1;
    }
    return 0;
}
