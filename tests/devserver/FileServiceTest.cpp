#include "RawHttpClient.h"
#include "SampleServer.h"

#include <QFile>
#include <QJsonObject>
#include <gtest/gtest.h>
#include <memory>

namespace {

// 1000 bytes, every one different from its neighbours, so a wrong offset shows.
QByteArray sampleBytes()
{
    QByteArray bytes;
    for (int i = 0; i < 1000; ++i)
        bytes.append(char((i * 7 + i / 256) % 256));
    return bytes;
}

class FileServiceTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_samples = std::make_unique<SampleServer>();
        s_samples->write("files/pack/data.bin", sampleBytes());
        s_samples->write("files/empty.txt", QByteArray());
        for (const char *name : {"a.png", "b.jpg", "c.JPEG", "d.gif", "e.zip", "f.json", "g.unknown"})
            s_samples->write(QString("files/types/") + name, "x");
        s_outside = std::make_unique<QTemporaryDir>();
        QFile secret(s_outside->filePath("secret.txt"));
        secret.open(QIODevice::WriteOnly);
        secret.write("secret");
        secret.close();
        QFile::link(secret.fileName(), s_samples->dataFolder() + "/files/link.txt");
        s_samples->write("secret.txt", "secret");
    }
    static void TearDownTestSuite()
    {
        s_samples.reset();
        s_outside.reset();
    }

    testsupport::DevServer &server() { return s_samples->server(); }

    static std::unique_ptr<SampleServer> s_samples;
    static std::unique_ptr<QTemporaryDir> s_outside;
};

std::unique_ptr<SampleServer> FileServiceTest::s_samples;
std::unique_ptr<QTemporaryDir> FileServiceTest::s_outside;

TEST_F(FileServiceTest, RangeRequestsAnswerTheAskedBytes)
{
    const QByteArray all = sampleBytes();
    struct Case {
        const char *desc;
        QByteArray range;
        int status;
        QByteArray body;
        QByteArray contentRange;
    } cases[] = {
        {"no range", {}, 200, all, {}},
        {"first bytes", "bytes=0-9", 206, all.left(10), "bytes 0-9/1000"},
        {"middle bytes", "bytes=100-199", 206, all.mid(100, 100), "bytes 100-199/1000"},
        {"suffix", "bytes=-100", 206, all.right(100), "bytes 900-999/1000"},
        {"suffix longer than the file", "bytes=-5000", 206, all, "bytes 0-999/1000"},
        {"open-ended resume", "bytes=990-", 206, all.mid(990), "bytes 990-999/1000"},
        {"end past the file is cut", "bytes=995-2000", 206, all.mid(995), "bytes 995-999/1000"},
        {"last byte", "bytes=999-999", 206, all.right(1), "bytes 999-999/1000"},
        {"start at the end", "bytes=1000-", 416, {}, "bytes */1000"},
        {"start past the end", "bytes=4000-5000", 416, {}, "bytes */1000"},
        {"empty suffix", "bytes=-0", 416, {}, "bytes */1000"},
        {"unreadable range is ignored", "bytes=abc", 200, all, {}},
        {"reversed range is ignored", "bytes=9-2", 200, all, {}},
        {"other unit is ignored", "items=0-9", 200, all, {}},
        {"several ranges get the whole file", "bytes=0-1,5-6", 200, all, {}},
    };
    for (const Case &c : cases) {
        testsupport::DevServer::HeaderList headers;
        if (!c.range.isEmpty())
            headers.append({"Range", c.range});
        const auto response = server().send("GET", "/files/pack/data.bin", {}, headers);
        EXPECT_EQ(response.status, c.status) << c.desc;
        EXPECT_EQ(response.header("Content-Range"), c.contentRange) << c.desc;
        if (c.status != 416) {
            EXPECT_TRUE(response.body == c.body) << c.desc << ": " << response.body.size() << " bytes";
            EXPECT_EQ(response.header("Accept-Ranges"), "bytes") << c.desc;
        }
    }
}

// Tests of a client's resuming make a file answer "bytes=N-" as a faulty
// server would; other requests and other files are answered as before.
TEST_F(FileServiceTest, ARangeFaultAnswersAResumeAsAFaultyServerWould)
{
    const QByteArray all = sampleBytes();
    struct Case {
        const char *desc;
        QByteArray fault;
        QByteArray range;
        int status;
        QByteArray body;
        QByteArray contentRange;
    } cases[] = {
        {"ignored: the whole file", "mode=ignore", "bytes=990-", 200, all, {}},
        {"shifted: from earlier bytes", "mode=shift&by=10", "bytes=990-", 206, all.mid(980), "bytes 980-999/1000"},
        {"shifted past the start: from 0", "mode=shift&by=5000", "bytes=990-", 206, all, "bytes 0-999/1000"},
        {"shifted, no range asked", "mode=shift&by=10", {}, 200, all, {}},
        {"shifted, a closed range is kept", "mode=shift&by=10", "bytes=0-9", 206, all.left(10), "bytes 0-9/1000"},
        {"honoured again", "mode=honour", "bytes=990-", 206, all.mid(990), "bytes 990-999/1000"},
    };
    for (const Case &c : cases) {
        int adminStatus = 0;
        server().post("/__admin/range", "path=pack/data.bin&" + c.fault, "application/x-www-form-urlencoded",
                      &adminStatus);
        EXPECT_EQ(adminStatus, 200) << c.desc;
        testsupport::DevServer::HeaderList headers;
        if (!c.range.isEmpty())
            headers.append({"Range", c.range});
        const auto response = server().send("GET", "/files/pack/data.bin", {}, headers);
        EXPECT_EQ(response.status, c.status) << c.desc;
        EXPECT_EQ(response.header("Content-Range"), c.contentRange) << c.desc;
        EXPECT_TRUE(response.body == c.body) << c.desc << ": " << response.body.size() << " bytes";
    }

    server().post("/__admin/range", "path=/files/pack/data.bin&mode=ignore");
    EXPECT_EQ(server().send("GET", "/files/pack/data.bin", {}, {{"Range", "bytes=990-"}}).status, 200)
        << "the address form of the path names the same file";
    server().reset();
    EXPECT_EQ(server().send("GET", "/files/pack/data.bin", {}, {{"Range", "bytes=990-"}}).status, 206)
        << "a reset lifts it";

    const QByteArray refused[] = {"path=pack/data.bin&mode=sideways", "path=pack/data.bin&mode=shift",
                                  "path=pack/data.bin&mode=shift&by=0", "path=pack/data.bin&mode=shift&by=-3",
                                  "mode=ignore"};
    for (const QByteArray &fields : refused) {
        int status = 0;
        server().post("/__admin/range", fields, "application/x-www-form-urlencoded", &status);
        EXPECT_EQ(status, 400) << fields.constData();
    }
    EXPECT_EQ(server().send("GET", "/files/pack/data.bin", {}, {{"Range", "bytes=990-"}}).status, 206)
        << "a refused command changes nothing";
}

TEST_F(FileServiceTest, EmptyFileHasNoSatisfiableRange)
{
    EXPECT_EQ(server().send("GET", "/files/empty.txt").status, 200);
    const auto ranged = server().send("GET", "/files/empty.txt", {}, {{"Range", "bytes=0-"}});
    EXPECT_EQ(ranged.status, 416);
    EXPECT_EQ(ranged.header("Content-Range"), "bytes */0");
}

TEST_F(FileServiceTest, ContentTypeFollowsTheFileExtension)
{
    struct Case {
        const char *file;
        QByteArray type;
    } cases[] = {
        {"a.png", "image/png"},         {"b.jpg", "image/jpeg"},
        {"c.JPEG", "image/jpeg"},       {"d.gif", "image/gif"},
        {"e.zip", "application/zip"},   {"f.json", "application/json; charset=utf-8"},
        {"g.unknown", "application/octet-stream"},
    };
    for (const Case &c : cases) {
        const auto response = server().send("GET", QString("/files/types/") + c.file);
        EXPECT_EQ(response.status, 200) << c.file;
        EXPECT_EQ(response.header("Content-Type"), c.type) << c.file;
    }
}

TEST_F(FileServiceTest, HeadAnswersTheLengthWithoutTheBody)
{
    const auto response = server().send("HEAD", "/files/pack/data.bin");
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.header("Content-Length"), "1000");
    EXPECT_TRUE(response.body.isEmpty());
}

TEST_F(FileServiceTest, NothingOutsideTheFilesFolderIsServed)
{
    struct Case {
        const char *desc;
        QString path;
    } cases[] = {
        {"missing file", "/files/pack/none.bin"},
        {"the folder itself", "/files/"},
        {"folder", "/files/pack"},
        {"parent segment", "/files/pack/../../secret.txt"},
        {"encoded parent segment", "/files/%2e%2e/secret.txt"},
        {"encoded slash and parent", "/files/..%2fsecret.txt"},
        {"symbolic link pointing out", "/files/link.txt"},
    };
    for (const Case &c : cases) {
        // A URL class would fold the "..": send the path as it is.
        RawHttpClient client(server().port());
        client.write("GET " + c.path.toUtf8() + " HTTP/1.1\r\n\r\n");
        const auto response = client.read();
        EXPECT_EQ(response.status, 404) << c.desc;
        EXPECT_FALSE(response.body.contains("secret")) << c.desc;
    }
}

} // namespace
