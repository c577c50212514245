// Stanzas from the chat server, read the way the chat client reads them:
// message elements, origin ids, archive results and ends, room notices and
// error answers. Whatever a peer or server sends: nothing crashes or
// leaks, a received upload lies under the upload base and never names a
// local path, no notice of the client's own kinds is taken from the wire,
// and what the store keeps of the elements reads back the same (a row of
// any other bytes reads without harm).
#include "support/FuzzSupport.h"

#include "im/Archive.h"
#include "im/Iq.h"
#include "im/MediaElem.h"
#include "im/RoomTips.h"
#include "im/Wire.h"

#include <strophe.h>

namespace {

constexpr const char *kUploadBase = "http://127.0.0.1:8523/";

xmpp_ctx_t *context()
{
    static xmpp_ctx_t *ctx = [] {
        xmpp_initialize();
        return xmpp_ctx_new(nullptr, nullptr);
    }();
    return ctx;
}

void checkElems(const QList<im::ElemPtr> &elems, const QByteArray &input)
{
    const QString base = QString::fromLatin1(kUploadBase);
    for (const im::ElemPtr &elem : elems) {
        const im::ElemType type = elem->type();
        FUZZ_CHECK(type != im::ElemType::FriendSystem && type != im::ElemType::GroupTips
                       && type != im::ElemType::GroupSystem,
                   input);
        if (auto image = std::dynamic_pointer_cast<im::ImageElem>(elem)) {
            FUZZ_CHECK(image->path.isEmpty() && !image->items.isEmpty(), input);
            for (const im::ImageElem::Item &item : image->items)
                FUZZ_CHECK(item.isSafe(base), input);
        } else if (auto sound = std::dynamic_pointer_cast<im::SoundElem>(elem)) {
            FUZZ_CHECK(sound->path.isEmpty() && sound->upload.isSafe(base), input);
        } else if (auto file = std::dynamic_pointer_cast<im::FileElem>(elem)) {
            FUZZ_CHECK(file->path.isEmpty() && file->upload.isSafe(base) && !file->fileName.contains('/'), input);
        }
    }
    // The store keeps the elements as their XML: they come back as they were.
    const QByteArray stored = im::wire::elemsXml(context(), elems);
    const QList<im::ElemPtr> back = im::wire::elemsFromXml(context(), stored);
    FUZZ_CHECK(back.size() == elems.size(), input + "\n" + stored);
    for (qsizetype i = 0; i < back.size() && i < elems.size(); ++i) {
        FUZZ_CHECK(back.at(i)->type() == elems.at(i)->type(), stored);
        FUZZ_CHECK(back.at(i)->attributes() == elems.at(i)->attributes(), stored);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::start(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = fuzz::bytes(data, size);
    // The same bytes as a store row, as a damaged file could hold them.
    (void)im::wire::elemsFromXml(context(), input);
    xmpp_stanza_t *stanza = xmpp_stanza_new_from_string(context(), input.constData());
    if (!stanza)
        return 0;
    checkElems(im::wire::readElems(stanza, QString::fromLatin1(kUploadBase)), input);
    (void)im::wire::originId(stanza);
    (void)im::archive::stanzaId(stanza, QStringLiteral("bob@kx.test"));
    im::archive::Result result;
    if (im::archive::readResult(stanza, QStringLiteral("bob@kx.test"), result) && result.message)
        checkElems(im::wire::readElems(result.message, QString::fromLatin1(kUploadBase)), input);
    (void)im::archive::readFin(stanza);
    (void)im::iq::errorOf(stanza);
    (void)im::iq::itemUsers(stanza);
    im::RoomTips tips(QStringLiteral("bob"), QStringLiteral("kx.test"));
    for (int i = 0; i < 2; ++i) // the second time, the room knows what the first told
        (void)tips.read(stanza);
    xmpp_stanza_release(stanza);
    return 0;
}
