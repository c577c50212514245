#pragma once

#include <string>

// Encodes the test clip: two seconds of 160 x 90 MPEG-4 video at 25 frames a
// second with a 440 Hz AAC tone, muxed as MP4 with its index first (so a
// player reading over HTTP learns the whole layout from the first bytes).
//
// Every frame shows where it is: the top band is grey at 40 + 4 x the frame
// number, the rest red on the left half and blue on the right. Players check
// seeks and colours against these.
class ClipWriter {
public:
    static constexpr int Width = 160;
    static constexpr int Height = 90;
    static constexpr int FramesPerSecond = 25;
    static constexpr int FrameCount = 50;
    static constexpr int SampleRate = 44100;
    static constexpr int BandHeight = 30;

    // The long clip: two minutes of the same pictures and tone.
    static constexpr int LongFrameCount = 120 * FramesPerSecond;

    // Writes the clip of frameCount frames to path; on failure returns false
    // with the reason. The band's grey repeats every FrameCount frames.
    static bool write(const std::string &path, std::string *error, int frameCount = FrameCount);

    // Writes the clip as an HLS playlist, folder/index.m3u8, whose MPEG-TS
    // segments of about a second each lie beside it as part0.ts, part1.ts...
    static bool writePlaylist(const std::string &folder, std::string *error);

    // The live stream's material: LiveSegmentCount MPEG-TS segments of
    // LiveSegmentSeconds each, folder/base0.ts ... base5.ts, that the server
    // repeats with later timestamps. Their band steps once a second through
    // the cycle's twelve greys (liveBandGrey), so a player shows time going on.
    static constexpr int LiveSegmentSeconds = 2;
    static constexpr int LiveSegmentCount = 6;
    static constexpr int LiveCycleFrames = LiveSegmentSeconds * LiveSegmentCount * FramesPerSecond;
    static constexpr int LiveGreyStep = 16;
    static int liveBandGrey(int frame);
    static bool writeLiveSegments(const std::string &folder, std::string *error);
};
