// The file name a response suggests: Content-Disposition's extended name in
// UTF-8 first, then its plain name, else the address's last path component.
#include "net/URLResponse.h"

#include <gtest/gtest.h>

TEST(URLResponseTest, TheSuggestedFileNameComesFromTheDispositionElseTheAddress)
{
    const struct {
        const char *disposition;
        const char *url;
        const char *name;
    } cases[] = {
        {"attachment; filename=\"clip.mp4\"", "http://127.0.0.1/files/x.bin", "clip.mp4"},
        {"attachment; filename=plain.mp4", "http://127.0.0.1/files/x.bin", "plain.mp4"},
        {"attachment; filename*=UTF-8''%E7%89%87.mp4; filename=\"fallback.mp4\"", "http://127.0.0.1/x", "片.mp4"},
        {"attachment; FILENAME=\"Upper.mp4\"", "http://127.0.0.1/x", "Upper.mp4"},
        {"attachment; filename=\"a \\\"q\\\".mp4\"", "http://127.0.0.1/x", "a \"q\".mp4"},
        // Passed on as given: the caller keeps it inside its folder.
        {"attachment; filename=\"../up.mp4\"", "http://127.0.0.1/x", "../up.mp4"},
        {"attachment", "http://127.0.0.1/files/video/hero.mp4?n=1", "hero.mp4"},
        {"", "http://127.0.0.1/files/video/", ""},
        {"attachment; filename=\"\"", "http://127.0.0.1/a/b.mp4", "b.mp4"},
    };
    for (const auto &c : cases) {
        net::HeaderList headers;
        if (*c.disposition)
            headers.append(std::make_pair(QByteArray("Content-Disposition"), QByteArray(c.disposition)));
        const net::URLResponse response = net::URLResponse::http(QUrl(QString::fromUtf8(c.url)), 200, headers);
        EXPECT_EQ(response.suggestedFilename(), QString::fromUtf8(c.name)) << c.disposition;
    }
}
