// Writes the development server's clips under --out DIR: files/video/hero.mp4
// (the test clip), files/video/long.mp4 (the same for two minutes, for
// positions and seeks) and files/video/notmedia.mp4 (text under a movie's name).
#include "ClipWriter.h"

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
    return 0;
}
