// Writes the development server's clips under --out DIR: files/video/hero.mp4
// (the test clip), files/video/long.mp4 (the same for two minutes, for
// positions and seeks) and files/video/notmedia.mp4 (text under a movie's name);
// the ringtones under files/ring: tone1.mp3, tone2.mp3 and tone3.mp3 (1, 2 and
// 3 seconds), big.mp3 (a tone of more than 4 MB) and notaudio.mp3 (text under
// a ringtone's name).
#include "ClipWriter.h"
#include "ToneWriter.h"

extern "C" {
#include <libavutil/log.h>
}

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
    const std::filesystem::path ringFolder = std::filesystem::path(argv[2]) / "files" / "ring";
    std::filesystem::create_directories(ringFolder, ec);
    if (ec || !writeRingtones(ringFolder, &error)) {
        std::fprintf(stderr, "clipgen: ringtones: %s\n", ec ? ec.message().c_str() : error.c_str());
        return 1;
    }
    return 0;
}
