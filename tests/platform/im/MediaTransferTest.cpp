/*
 * Sends pictures, sounds and files between real clients and checks what arrives, what is stored
 * and what is refused. A sender puts a local path in an element, and the receiver gets upload
 * details from which it downloads the bytes itself. The helpers turn the asynchronous calls into
 * waited ones, so a test reads as a sequence of steps. The later tests cover the order of messages
 * around a slow upload and the limits on downloads: which addresses are accepted, how long a
 * transfer may take, and what happens to an existing target file when it fails.
 */
#include "ImFixture.h"

#include "im/ErrorCode.h"
#include "im/HttpFiles.h"
#include "im/MediaElem.h"
#include "support/DevServer.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QScopeGuard>

namespace {

using imtest::await;
using imtest::Client;

class MediaTransferTest : public imtest::ImFixture {};

// Encodes a one-colour picture in memory, with QBuffer writing straight into the returned array,
// so a test holds the exact bytes it later expects back.
QByteArray pngOf(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The last message the client received, waited for.
im::Message lastReceived(const Client &client, qsizetype before)
{
    // The caller passes the number of messages already received, so a message that came before
    // this call returns is not missed. EXPECT is used because ASSERT cannot appear in a function
    // that returns a value; after a timeout the failure is recorded and the function still
    // returns.
    EXPECT_TRUE(QTest::qWaitFor([&] { return client.events.received.size() > before; }, 30000));
    return client.events.received.isEmpty() ? im::Message() : client.events.received.last();
}

// Gives the answer's code, or -1 when none comes within await's 20 seconds. The message is taken
// by reference so that the caller can afterwards compare its msgId with the stored one.
int sendAndWait(const Client &from, const QString &to, im::Message &message)
{
    return await<bool>([&](auto ok, auto fail) {
               from.manager->getConversation(im::ConversationType::C2C, to).sendMessage(message, ok, fail);
           })
        .code;
}

// Downloads an uploaded copy the way the chat screens do; its bytes, or empty.
QByteArray fetched(const std::function<void(const QString &, im::Succ, im::Fail)> &get, const QString &path)
{
    const auto answer = await<bool>([&](auto ok, auto fail) { get(path, ok, fail); });
    EXPECT_EQ(answer.code, im::Ok) << answer.text.toStdString();
    EXPECT_FALSE(answer.offMainThread);
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST_F(MediaTransferTest, PicturesSoundsAndFilesTravelAsUploadedCopiesTheReceiverCanFetch)
{
    const QString alice = newAccount("pa");
    const QString bob = newAccount("pb");
    Client a;
    Client b;
    ASSERT_EQ(a.login(alice, "pa"), im::Ok);
    ASSERT_EQ(b.login(bob, "pb"), im::Ok);
    const QString base = qEnvironmentVariable("KX_IM_UPLOAD_BASE");

    // A picture: its original, a 198 px thumbnail and a large copy.
    const QByteArray png = pngOf(400, 300);
    im::Message picture;
    auto image = std::make_shared<im::ImageElem>();
    image->path = sandbox.writeFile("out/shot.png", png);
    picture.addElem(image);
    ASSERT_EQ(sendAndWait(a, bob, picture), im::Ok);
    const im::Message got = lastReceived(b, 0);
    auto received = std::dynamic_pointer_cast<im::ImageElem>(got.getElem(0));
    ASSERT_TRUE(received);
    // The sender's local path means nothing on another machine, so it must not travel with the
    // message.
    EXPECT_TRUE(received->path.isEmpty());
    ASSERT_EQ(received->items.size(), 3);
    // The thumbnail scales 400 by 300 to a width of 198, which makes the height 300 * 198 / 400 =
    // 148.5. Rounding may go either way, hence the tolerance of 1 below. The large copy keeps the
    // original size, as this picture is not scaled up.
    const std::pair<int, QSize> sizes[] = {{im::ImageElem::Original, {400, 300}},
                                           {im::ImageElem::Thumbnail, {198, 149}},
                                           {im::ImageElem::Large, {400, 300}}};
    for (int i = 0; i < 3; ++i) {
        const im::ImageElem::Item &item = received->items.at(i);
        SCOPED_TRACE(item.type);
        EXPECT_EQ(item.type, sizes[i].first);
        EXPECT_NEAR(item.width, sizes[i].second.width(), 1);
        EXPECT_NEAR(item.height, sizes[i].second.height(), 1);
        EXPECT_TRUE(item.url.startsWith(base)) << item.url.toStdString();
        const QByteArray bytes = fetched([&](auto path, auto ok, auto fail) { item.getImage(path, ok, fail); },
                                         sandbox.root() + QStringLiteral("/in/%1.img").arg(item.type));
        // The announced size must equal the bytes actually downloaded, and the announced width and
        // height those of the decoded image.
        EXPECT_EQ(item.size, bytes.size());
        const QImage copy = QImage::fromData(bytes);
        EXPECT_EQ(copy.size(), QSize(item.width, item.height));
    }
    // The original must come back as the very bytes sent; a picture that was encoded again could
    // pass the size checks above and fail here.
    EXPECT_EQ(fetched([&](auto path, auto ok, auto fail) { received->items.at(0).getImage(path, ok, fail); },
                      sandbox.root() + "/in/original.png"),
              png);

    // A recording and a file: one copy each, byte for byte.
    const QByteArray voice = QByteArray("#!AMR\n") + QByteArray(5000, '\x11');
    const QByteArray document = QByteArray(70000, 'd');
    im::Message sounds;
    auto sound = std::make_shared<im::SoundElem>();
    sound->path = sandbox.writeFile("out/voice.amr", voice);
    sound->second = 4;
    auto file = std::make_shared<im::FileElem>();
    file->path = sandbox.writeFile("out/notes.txt", document);
    sounds.addElem(sound);
    sounds.addElem(file);
    ASSERT_EQ(sendAndWait(a, bob, sounds), im::Ok);
    // The picture was message one, so this waits for a second. Both elements travel in one message
    // and keep the order in which they were added.
    const im::Message second = lastReceived(b, 1);
    auto gotSound = std::dynamic_pointer_cast<im::SoundElem>(second.getElem(0));
    auto gotFile = std::dynamic_pointer_cast<im::FileElem>(second.getElem(1));
    ASSERT_TRUE(gotSound && gotFile);
    EXPECT_EQ(gotSound->second, 4);
    EXPECT_TRUE(gotSound->path.isEmpty() && gotFile->path.isEmpty());
    // Just the last part of the path is sent as the name, without the sender's directories.
    EXPECT_EQ(gotFile->fileName, QString("notes.txt"));
    EXPECT_EQ(fetched([&](auto path, auto ok, auto fail) { gotSound->getSound(path, ok, fail); },
                      sandbox.root() + "/in/voice.amr"),
              voice);
    EXPECT_EQ(fetched([&](auto path, auto ok, auto fail) { im::HttpFiles::download(gotFile->upload, path, ok, fail); },
                      sandbox.root() + "/in/notes.txt"),
              document);

    // The sender's history keeps the copies, not only the local path.
    const QList<im::Message> history = a.manager->getConversation(im::ConversationType::C2C, bob).getLastMsgs(2);
    ASSERT_EQ(history.size(), 2);
    auto storedSound = std::dynamic_pointer_cast<im::SoundElem>(history.first().getElem(0));
    ASSERT_TRUE(storedSound);
    EXPECT_EQ(storedSound->upload.url, gotSound->upload.url);
    EXPECT_EQ(history.first().status(), im::Message::Sent);
}

TEST_F(MediaTransferTest, AnUploadThatCannotBeMadeFailsTheMessage)
{
    const QString alice = newAccount("pa");
    Client a;
    ASSERT_EQ(a.login(alice, "pa"), im::Ok);
    const QString tooBig = sandbox.writeFile("big.bin", {});
    {
        QFile file(tooBig);
        // One byte over the limit, the smallest size that must be refused. Resizing sets the
        // length without building the content in memory, and the inner block closes the file
        // before it is sent.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite) && file.resize(im::HttpFiles::kMaxBytes + 1));
    }
    const QString notPicture = sandbox.writeFile("fake.png", "not a picture");
    struct Case {
        const char *name;
        std::function<im::ElemPtr()> elem;
        int code;
    };
    const Case cases[] = {
        {"file over 16 MiB", [&] { auto f = std::make_shared<im::FileElem>(); f->path = tooBig; return f; },
         im::UploadRefused},
        {"missing sound", [&] { auto s = std::make_shared<im::SoundElem>(); s->path = sandbox.root() + "/none.amr"; return s; },
         im::InvalidParameters},
        {"unreadable picture", [&] { auto i = std::make_shared<im::ImageElem>(); i->path = notPicture; return i; },
         im::InvalidParameters},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        im::Message message;
        message.addElem(c.elem());
        EXPECT_EQ(sendAndWait(a, alice, message), c.code);
        const QList<im::Message> last = a.manager->getConversation(im::ConversationType::C2C, alice).getLastMsgs(1);
        ASSERT_EQ(last.size(), 1);
        // Every case leaves a failed message in the same conversation, so comparing ids proves
        // that this is the current one and not a leftover from the case before.
        EXPECT_EQ(last.first().msgId(), message.msgId());
        EXPECT_EQ(last.first().status(), im::Message::Failed);
    }
}

TEST_F(MediaTransferTest, DownloadsComeOnlyFromTheChatServersUploads)
{
    const QString alice = newAccount("pa");
    Client a;
    ASSERT_EQ(a.login(alice, "pa"), im::Ok);
    const QString base = qEnvironmentVariable("KX_IM_UPLOAD_BASE");
    struct Case {
        const char *name;
        im::UploadedItem item;
        int code;
    };
    // The first three are refused as invalid parameters, while the last has an acceptable address
    // and fails as a download. The second shows why comparing the start of the address is not
    // enough: it begins with the base, yet its first ".." cancels file_share and the next one
    // leaves the base.
    const Case cases[] = {
        {"another host", {"abc", "http://127.0.0.2:9/file", 3}, im::InvalidParameters},
        {"climbing out of the base", {"abc", base + "file_share/../../etc/passwd", 3}, im::InvalidParameters},
        {"uuid with a slash", {"a/b", base + "file_share/x", 3}, im::InvalidParameters},
        {"not uploaded", {"abc", base + "file_share/missing/none.bin", 3}, im::DownloadFailed},
    };
    // All cases share this target, and its old content must survive each failed download.
    const QString target = sandbox.writeFile("kept.bin", "before");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto answer = await<bool>([&](auto ok, auto fail) { im::HttpFiles::download(c.item, target, ok, fail); });
        EXPECT_EQ(answer.code, c.code);
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), QByteArray("before"));
    }
}

TEST_F(MediaTransferTest, MessagesWrittenBehindAnUploadFollowItInOrder)
{
    const QString alice = newAccount("pa");
    const QString bob = newAccount("pb");
    Client a;
    Client b;
    ASSERT_EQ(a.login(alice, "pa"), im::Ok);
    ASSERT_EQ(b.login(bob, "pb"), im::Ok);
    im::Conversation conversation = a.manager->getConversation(im::ConversationType::C2C, bob);
    QStringList answers;
    const auto send = [&](const im::ElemPtr &elem, const QString &name) {
        im::Message message;
        message.addElem(elem);
        // The callbacks run after this lambda has returned, so they copy the name; answers is
        // captured by reference and lives until the test ends.
        conversation.sendMessage(message, [&answers, name] { answers << name + ":ok"; },
                                 [&answers, name](int code, const QString &) {
                                     answers << QStringLiteral("%1:%2").arg(name).arg(code);
                                 });
    };
    const auto text = [](const char *words) {
        auto elem = std::make_shared<im::TextElem>();
        elem->text = words;
        return elem;
    };
    // Written one right after the other: a large picture still going up,
    // a text, a picture that cannot go up at all, and another text.
    auto picture = std::make_shared<im::ImageElem>();
    picture->path = sandbox.writeFile("out/large.png", pngOf(2400, 1800));
    auto broken = std::make_shared<im::ImageElem>();
    broken->path = sandbox.writeFile("out/broken.png", "not a picture");
    send(picture, "picture");
    send(text("after the picture"), "text");
    send(broken, "broken");
    send(text("after the refusal"), "last");

    ASSERT_TRUE(QTest::qWaitFor([&] { return answers.size() == 4; }, 60000)) << answers.join(',').toStdString();
    EXPECT_TRUE(answers.contains(QStringLiteral("broken:%1").arg(im::InvalidParameters)));
    // Four answers but three deliveries: the broken picture is answered with an error and never
    // reaches the receiver.
    ASSERT_TRUE(QTest::qWaitFor([&] { return b.events.received.size() == 3; }, 30000));
    QStringList kinds;
    for (const im::Message &m : b.events.received)
        kinds << (std::dynamic_pointer_cast<im::ImageElem>(m.getElem(0)) ? QStringLiteral("picture")
                                                                          : m.getElem(0)->content());
    EXPECT_EQ(kinds, (QStringList{"picture", "after the picture", "after the refusal"}));
    // The sender's answers come in the order written, the refusal among them.
    EXPECT_EQ(answers.filter(":ok"), (QStringList{"picture:ok", "text:ok", "last:ok"}));
}

TEST_F(MediaTransferTest, ADownloadTricklingPastTheDeadlineFailsAndLeavesTheFileAsItWas)
{
    testsupport::DevServer &server = testsupport::DevServer::shared();
    const QString clip = QStringLiteral("guide/guide_13.zip");
    int status = 0;
    const QByteArray bytes = server.get("/files/" + clip, &status);
    ASSERT_EQ(status, 200);
    // At 100 bytes a second, more than 10000 bytes take over 100 seconds. That is far beyond the
    // 20 seconds await allows, so the first download can only be answered in time by the deadline.
    ASSERT_GT(bytes.size(), 10000);
    // The development server stands in for the upload service here: it can
    // send a file a trickle at a time, never pausing long between bytes.
    const QString trusted = im::HttpFiles::trustedBase();
    const int deadline = im::HttpFiles::deadline();
    // The base and the deadline are shared by the whole process and the throttle by users of the
    // server, so the guard puts them back even when an ASSERT leaves the test early.
    const auto restore = qScopeGuard([&] {
        im::HttpFiles::setTrustedBase(trusted);
        im::HttpFiles::setDeadline(deadline);
        server.post("/__admin/throttle", "path=" + clip.toUtf8() + "&bytesPerSecond=0");
    });
    // Downloads from outside the trusted base are refused as invalid parameters, so the base must
    // move to this server before the transfer can start.
    im::HttpFiles::setTrustedBase(server.baseUrl() + "/files/");
    server.post("/__admin/throttle", "path=" + clip.toUtf8() + "&bytesPerSecond=100");
    im::UploadedItem item;
    item.uuid = "trickle";
    item.url = server.baseUrl() + "/files/" + clip;
    item.size = bytes.size();
    const QString target = sandbox.writeFile("in/clip.zip", "the copy from before");
    const auto download = [&] {
        return await<bool>([&](auto ok, auto fail) { im::HttpFiles::download(item, target, ok, fail); });
    };

    im::HttpFiles::setDeadline(1500);
    const auto late = download();
    EXPECT_EQ(late.code, im::DownloadFailed);
    // A missing file also gives DownloadFailed, so the text is what tells a timeout from other
    // failures.
    EXPECT_TRUE(late.text.contains("timed out")) << late.text.toStdString();
    QFile kept(target);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "the copy from before");
    // An open QFile cannot be opened again, and the check after the second download reuses this
    // object.
    kept.close();

    // At full speed the same file comes whole within the usual deadline.
    server.post("/__admin/throttle", "path=" + clip.toUtf8() + "&bytesPerSecond=0");
    im::HttpFiles::setDeadline(deadline);
    ASSERT_EQ(download().code, im::Ok);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), bytes);
}
