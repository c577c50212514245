#include "im/MediaElem.h"
#include "im/Wire.h"

#include <gtest/gtest.h>

namespace {

constexpr const char *kWireBase = "http://127.0.0.1:8523/";

// The elements of a message read as received.
QList<im::ElemPtr> receivedElems(const QByteArray &elems)
{
    xmpp_ctx_t *ctx = xmpp_ctx_new(nullptr, nullptr);
    const QByteArray xml = "<message type='chat' id='m1'><body>hi</body><elems xmlns='urn:kx:im:1'>" + elems
                         + "</elems></message>";
    xmpp_stanza_t *stanza = xmpp_stanza_new_from_string(ctx, xml.constData());
    QList<im::ElemPtr> read = stanza ? im::wire::readElems(stanza, kWireBase) : QList<im::ElemPtr>();
    if (stanza)
        xmpp_stanza_release(stanza);
    xmpp_ctx_free(ctx);
    return read;
}

QByteArray imageWith(const QByteArray &uuid, const QByteArray &url, int type = 1)
{
    QByteArray items = "[{\"type\":" + QByteArray::number(type) + ",\"width\":198,\"height\":100,\"uuid\":\""
                           + uuid + "\",\"url\":\"" + url + "\",\"size\":10}]";
    items.replace("\"", "&quot;");
    return "<image path='/etc/passwd' items='" + items + "'/>";
}

struct ReadCase {
    const char *name;
    QByteArray elems;
    int kept;
};

} // namespace

TEST(WireReadTest, ReceivedUploadsKeepOnlySafeIdsAndAddressesAndNeverALocalPath)
{
    const ReadCase cases[] = {
        {"a picture on the upload server", imageWith("ab-12", "http://127.0.0.1:8523/file_share/ab-12/p.jpg"), 1},
        {"a picture elsewhere", imageWith("ab-12", "http://evil.example/p.jpg"), 0},
        {"a file url", imageWith("ab-12", "file:///etc/passwd"), 0},
        {"a climbing address", imageWith("ab-12", "http://127.0.0.1:8523/../etc/passwd"), 0},
        {"a uuid with a path", imageWith("../x", "http://127.0.0.1:8523/file_share/x/p.jpg"), 0},
        {"a uuid too long", imageWith(QByteArray(65, 'a'), "http://127.0.0.1:8523/a"), 0},
        {"an unknown item type", imageWith("ab", "http://127.0.0.1:8523/a", 9), 0},
        {"a sound on the upload server", "<sound uuid='s1' url='http://127.0.0.1:8523/s1' size='3' second='4'/>", 1},
        {"a sound elsewhere", "<sound uuid='s1' url='http://127.0.0.1:9/s1' size='3' second='4'/>", 0},
        {"a file on the upload server", "<file uuid='f1' url='http://127.0.0.1:8523/f1' name='../../a.txt'/>", 1},
        {"an unknown kind", "<script>x</script>", 0},
    };
    for (const ReadCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QList<im::ElemPtr> elems = receivedElems(c.elems);
        ASSERT_EQ(elems.size(), c.kept);
        for (const im::ElemPtr &elem : elems) {
            if (auto image = std::dynamic_pointer_cast<im::ImageElem>(elem)) {
                EXPECT_TRUE(image->path.isEmpty());
                EXPECT_EQ(image->items.value(0).width, 198);
            }
            if (auto file = std::dynamic_pointer_cast<im::FileElem>(elem))
                EXPECT_EQ(file->fileName, "a.txt");
            if (auto sound = std::dynamic_pointer_cast<im::SoundElem>(elem))
                EXPECT_EQ(sound->second, 4);
        }
    }
}

TEST(WireReadTest, APathNeverGoesOnTheWire)
{
    xmpp_ctx_t *ctx = xmpp_ctx_new(nullptr, nullptr);
    auto image = std::make_shared<im::ImageElem>();
    image->path = "/home/me/secret.jpg";
    image->items.append(im::ImageElem::Item{});
    auto sound = std::make_shared<im::SoundElem>();
    sound->path = "/home/me/voice.amr";
    const QByteArray xml = im::wire::elemsXml(ctx, {image, sound});
    xmpp_ctx_free(ctx);
    EXPECT_FALSE(xml.contains("/home/me")) << xml.constData();
    EXPECT_TRUE(xml.contains("<image")) << xml.constData();
}
