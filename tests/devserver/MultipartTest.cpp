#include "SampleServer.h"

#include <QJsonArray>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

// Bytes that look like the multipart framing itself, so a parser that cuts
// at the first "--" or line break breaks them.
QByteArray trickyPicture()
{
    QByteArray bytes("\x89PNG\r\n\x1a\n", 8);
    bytes += "\r\n--not-the-boundary\r\n\r\n";
    for (int i = 0; i < 4096; ++i)
        bytes.append(char(i % 251));
    return bytes;
}

TEST(MultipartTest, UploadedFilesAreServedBackByteForByte)
{
    SampleServer samples;
    testsupport::DevServer &server = samples.server();
    const QByteArray boundary = "----kxUploadBoundary7MA4YWxk";
    const QByteArray picture = trickyPicture();
    const QByteArray body = multipartBody(boundary, {
        {"api", "devserver.upload"},
        {"params", R"({"attachment_type":"10"})"},
        {"file", picture, "photo.png", "image/jpg"},
        {"second", "plain text", "C:\\Users\\me\\note.txt", "text/plain"},
    });
    const auto response = server.send("POST", "/", body,
                                      {{"Content-Type", "multipart/form-data; boundary=" + boundary}});
    ASSERT_EQ(response.status, 200);
    const QJsonObject data = response.json().value("data").toObject();
    const QJsonArray files = data.value("files").toArray();
    ASSERT_EQ(files.size(), 2);
    EXPECT_EQ(files.at(0).toObject().value("size").toInt(), picture.size());
    EXPECT_EQ(files.at(1).toObject().value("filename").toString(), "note.txt")
        << "a client's folders are not part of the name";

    const QString url = data.value("url").toString();
    ASSERT_TRUE(url.startsWith(server.baseUrl() + "/uploads/")) << url.toStdString();
    const auto served = server.send("GET", url.mid(server.baseUrl().size()));
    EXPECT_EQ(served.status, 200);
    EXPECT_TRUE(served.body == picture);
    EXPECT_EQ(served.header("Content-Type"), "image/png");

    const auto tail = server.send("GET", url.mid(server.baseUrl().size()), {}, {{"Range", "bytes=-10"}});
    EXPECT_EQ(tail.status, 206);
    EXPECT_TRUE(tail.body == picture.right(10));

    // The log says what was sent, with the text fields decoded as a form.
    const QJsonArray log = server.requests();
    ASSERT_GE(log.size(), 1);
    const QJsonObject upload = log.at(0).toObject();
    EXPECT_EQ(upload.value("action").toString(), "devserver.upload");
    EXPECT_EQ(upload.value("params").toObject().value("attachment_type").toString(), "10");
    const QJsonObject file = upload.value("files").toArray().at(0).toObject();
    EXPECT_EQ(file.value("name").toString(), "file");
    EXPECT_EQ(file.value("filename").toString(), "photo.png");
    EXPECT_EQ(file.value("contentType").toString(), "image/jpg");
    EXPECT_EQ(file.value("size").toInt(), picture.size());
}

TEST(MultipartTest, UploadWithoutAFilePartIsABusinessError)
{
    SampleServer samples;
    const QByteArray body = multipartBody("b0", {{"api", "devserver.upload"}});
    const auto response = samples.server().send(
        "POST", "/", body, {{"Content-Type", "multipart/form-data; boundary=b0"}});
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.json().value("code").toInt(), 400);
}

TEST(MultipartTest, UploadIsForgottenAfterReset)
{
    SampleServer samples;
    testsupport::DevServer &server = samples.server();
    const QByteArray body = multipartBody("b1", {{"api", "devserver.upload"}, {"file", "abc", "a.txt", {}}});
    const auto response = server.send("POST", "/", body,
                                      {{"Content-Type", "multipart/form-data; boundary=b1"}});
    const QString path = response.json().value("data").toObject().value("url").toString().mid(
        server.baseUrl().size());
    EXPECT_EQ(server.send("GET", path).status, 200);
    server.reset();
    EXPECT_EQ(server.send("GET", path).status, 404);
}

} // namespace
