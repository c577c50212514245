#pragma once

// Builds small GIF files for the tests (Qt reads GIFs but cannot write them).
// Each frame is one flat colour of a four-colour palette, so the picture data
// is a run of literal codes: a clear code before every two pixels keeps the
// code width at three bits, which any decoder reads.

#include <QByteArray>
#include <QColor>

#include <vector>

namespace controls_test {

struct GifFrame {
    int colorIndex;    // into the palette
    int delayCentis;   // hundredths of a second
};

inline QByteArray gifBytes(int width, int height, const QColor (&palette)[4], const std::vector<GifFrame> &frames,
                           bool loopForever)
{
    QByteArray out("GIF89a");
    auto u16 = [&](int v) {
        out.append(char(v & 0xff));
        out.append(char((v >> 8) & 0xff));
    };
    u16(width);
    u16(height);
    out.append(char(0x81)); // global colour table of 2^(1+1) entries
    out.append(char(0));
    out.append(char(0));
    for (const QColor &c : palette) {
        out.append(char(c.red()));
        out.append(char(c.green()));
        out.append(char(c.blue()));
    }
    if (loopForever) {
        out.append("\x21\xff\x0bNETSCAPE2.0\x03\x01", 16);
        u16(0);
        out.append(char(0));
    }
    for (const GifFrame &f : frames) {
        out.append("\x21\xf9\x04", 3);
        out.append(char(0));
        u16(f.delayCentis);
        out.append(char(0));
        out.append(char(0));
        out.append(char(0x2c));
        u16(0);
        u16(0);
        u16(width);
        u16(height);
        out.append(char(0));
        out.append(char(2)); // minimum code size
        QByteArray data;
        quint32 bits = 0;
        int count = 0;
        auto put = [&](int code) {
            bits |= quint32(code) << count;
            count += 3;
            while (count >= 8) {
                data.append(char(bits & 0xff));
                bits >>= 8;
                count -= 8;
            }
        };
        const int clear = 4, end = 5;
        for (int i = 0; i < width * height; ++i) {
            if (i % 2 == 0)
                put(clear);
            put(f.colorIndex);
        }
        put(end);
        if (count > 0)
            data.append(char(bits & 0xff));
        for (int at = 0; at < data.size(); at += 255) {
            const QByteArray block = data.mid(at, 255);
            out.append(char(block.size()));
            out.append(block);
        }
        out.append(char(0));
    }
    out.append(char(0x3b));
    return out;
}

} // namespace controls_test
