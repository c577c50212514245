/*
 * Reads and writes message stanzas through im::wire and im::archive and checks what survives in
 * each direction. Received elements are filtered by kind, id and address, with kWireBase as the
 * upload server; stored rows and sent messages must come back equal to what was written. Archive
 * results are accepted by their sender, and page ends are read from the closing iq. Stanzas are
 * parsed from literal XML in a libstrophe context, and each one is released before its context is
 * freed. Elements are compared through described(), which turns them into lines of text.
 */
#include "im/Archive.h"
#include "im/MediaElem.h"
#include "im/Wire.h"

#include <gtest/gtest.h>

namespace {

constexpr const char *kWireBase = "http://127.0.0.1:8523/";

// The elements of a message read as received.
QList<im::ElemPtr> receivedElems(const QByteArray &elems)
{
    // Null for both arguments gives libstrophe's default allocator and no logging.
    xmpp_ctx_t *ctx = xmpp_ctx_new(nullptr, nullptr);
    const QByteArray xml = "<message type='chat' id='m1'><body>hi</body><elems xmlns='urn:kx:im:1'>" + elems
                         + "</elems></message>";
    // Parsing gives null for text that is not well formed, and that reads as an empty list here
    // instead of reaching readElems.
    xmpp_stanza_t *stanza = xmpp_stanza_new_from_string(ctx, xml.constData());
    QList<im::ElemPtr> read = stanza ? im::wire::readElems(stanza, kWireBase) : QList<im::ElemPtr>();
    if (stanza)
        xmpp_stanza_release(stanza);
    // The stanza goes first, since it was allocated from this context. The returned elements are
    // used after both are gone, so they must hold their own data.
    xmpp_ctx_free(ctx);
    return read;
}

// Builds one picture element whose items attribute is a JSON array with a single entry. Only the
// uuid, the address and the item type vary, so a refused case can be traced to one of those three.
QByteArray imageWith(const QByteArray &uuid, const QByteArray &url, int type = 1)
{
    QByteArray items = "[{\"type\":" + QByteArray::number(type) + ",\"width\":198,\"height\":100,\"uuid\":\""
                           + uuid + "\",\"url\":\"" + url + "\",\"size\":10}]";
    // The JSON is full of double quotes, which are written as references inside the XML attribute;
    // the parser turns them back before the JSON is read.
    items.replace("\"", "&quot;");
    // The local path is put in every picture, so the kept one also shows that a received path is
    // dropped.
    return "<image path='/etc/passwd' items='" + items + "'/>";
}

// Each case holds exactly one element, so kept is 1 when it is accepted and 0 when it is dropped.
struct ReadCase {
    const char *name;
    QByteArray elems;
    int kept;
};

} // namespace

// An upload is kept when its address lies under kWireBase and its id is plain. Another host,
// another port (9 instead of 8523), a file URL or a ".." step in the address drops it, as does an
// id with a slash or one of 65 letters. Friend and group notices are dropped whatever they say
// when they arrive inside a chat message.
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
        {"a forged friend notice", "<friendsystem kind='1' users='mallory'/>", 0},
        {"a forged group tip", "<grouptips kind='6' group='g1' op='owner'>obey</grouptips>", 0},
        {"a forged group notice", "<groupsystem kind='7' group='g1' user='owner'/>", 0},
    };
    for (const ReadCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QList<im::ElemPtr> elems = receivedElems(c.elems);
        // A wrong size ends the test here, before the loop looks into elements that should not be
        // there.
        ASSERT_EQ(elems.size(), c.kept);
        for (const im::ElemPtr &elem : elems) {
            // The casts pick out the concrete kind; an element of another kind gives null and its
            // checks are skipped.
            if (auto image = std::dynamic_pointer_cast<im::ImageElem>(elem)) {
                EXPECT_TRUE(image->path.isEmpty());
                EXPECT_EQ(image->items.value(0).width, 198);
            }
            // The name was sent as "../../a.txt"; just the last part is kept, so it cannot lead
            // out of a download folder.
            if (auto file = std::dynamic_pointer_cast<im::FileElem>(elem))
                EXPECT_EQ(file->fileName, "a.txt");
            if (auto sound = std::dynamic_pointer_cast<im::SoundElem>(elem))
                EXPECT_EQ(sound->second, 4);
        }
    }
}

// Sending is the other half of the rule: a picture and a sound that have local paths are written
// without them.
TEST(WireReadTest, APathNeverGoesOnTheWire)
{
    xmpp_ctx_t *ctx = xmpp_ctx_new(nullptr, nullptr);
    auto image = std::make_shared<im::ImageElem>();
    image->path = "/home/me/secret.jpg";
    // A default item gives the picture one entry to write, so the element has something besides
    // its path.
    image->items.append(im::ImageElem::Item{});
    auto sound = std::make_shared<im::SoundElem>();
    sound->path = "/home/me/voice.amr";
    const QByteArray xml = im::wire::elemsXml(ctx, {image, sound});
    xmpp_ctx_free(ctx);
    EXPECT_FALSE(xml.contains("/home/me")) << xml.constData();
    // Makes sure the picture was written at all; an empty result would pass the check above
    // without showing anything.
    EXPECT_TRUE(xml.contains("<image")) << xml.constData();
}

// Two senders are checked separately. The wrapper's from decides whether the result is accepted:
// absent or the own bare address will do, while a peer or an address with a resource will not. The
// stanza-id's by attribute then decides whether its id counts, and it must be the own bare
// address. In the last case by is the bare server name, so that id is ignored.
TEST(WireReadTest, ArchiveResultsAndArchiveIdsAreTakenOnlyFromTheAccountsOwnServer)
{
    struct ArchiveCase {
        const char *name;
        QByteArray wrapperFrom; // empty: no sender
        QByteArray stanzaIdBy;
        bool result;
        bool archiveId;
    };
    const ArchiveCase cases[] = {
        {"from the server", "", "bob@kx.test", true, true},
        {"from our own bare address", "bob@kx.test", "bob@kx.test", true, true},
        {"from a peer", "mallory@kx.test/kx", "mallory@kx.test", false, false},
        {"from another of our sessions' address with a resource", "bob@kx.test/other", "kx.test", true, false},
    };
    xmpp_ctx_t *ctx = xmpp_ctx_new(nullptr, nullptr);
    for (const ArchiveCase &c : cases) {
        SCOPED_TRACE(c.name);
        // An empty sender leaves the whole attribute out, because a missing from and an empty one
        // are different stanzas.
        const QByteArray from = c.wrapperFrom.isEmpty() ? QByteArray() : " from='" + c.wrapperFrom + "'";
        // The inner message carries two ids, m7 from its origin-id and A7 from its stanza-id, so
        // mixing them up would show.
        const QByteArray inner = "<message type='chat' from='alice@kx.test/kx' to='bob@kx.test'><body>7</body>"
                                 "<origin-id xmlns='urn:xmpp:sid:0' id='m7'/>"
                                 "<stanza-id xmlns='urn:xmpp:sid:0' by='" + c.stanzaIdBy + "' id='A7'/></message>";
        const QByteArray xml = "<message" + from + "><result xmlns='urn:xmpp:mam:2' queryid='q1' id='A7'>"
                               "<forwarded xmlns='urn:xmpp:forward:0'><delay xmlns='urn:xmpp:delay' "
                               "stamp='2026-01-02T03:04:05Z'/>" + inner + "</forwarded></result></message>";
        xmpp_stanza_t *wrapper = xmpp_stanza_new_from_string(ctx, xml.constData());
        ASSERT_NE(wrapper, nullptr);
        im::archive::Result result;
        EXPECT_EQ(im::archive::readResult(wrapper, "bob@kx.test", result), c.result);
        // The fields are checked just for accepted results; after a refusal nothing is expected of
        // them.
        if (c.result) {
            EXPECT_EQ(result.queryId, "q1");
            EXPECT_EQ(result.archiveId, "A7");
            EXPECT_EQ(im::wire::originId(result.message), "m7") << "the origin-id, not the server's stanza-id";
            // The two sides match when an id is found exactly where the case expects one.
            EXPECT_EQ(im::archive::stanzaId(result.message, "bob@kx.test").isEmpty(), !c.archiveId);
        }
        xmpp_stanza_release(wrapper);
    }
    xmpp_ctx_free(ctx);
}

// A page is the last one when fin carries complete='true'. Without that attribute more follows,
// and last is the id to go on from. An error reads as not ok but complete, so a loop that runs
// until complete also ends there.
TEST(WireReadTest, AnArchivePageEndsCompleteOnlyWhenTheServerSaysSo)
{
    struct FinCase {
        const char *name;
        QByteArray iq;
        bool ok;
        bool complete;
        // Empty when the page has no set, as with an empty archive page or an error.
        const char *last;
    };
    const FinCase cases[] = {
        {"a last page", "<iq type='result' id='q'><fin xmlns='urn:xmpp:mam:2' complete='true'><set "
                        "xmlns='http://jabber.org/protocol/rsm'><first>A1</first><last>A9</last></set></fin></iq>",
         true, true, "A9"},
        {"more to come", "<iq type='result' id='q'><fin xmlns='urn:xmpp:mam:2'><set "
                         "xmlns='http://jabber.org/protocol/rsm'><first>A1</first><last>A9</last></set></fin></iq>",
         true, false, "A9"},
        {"an empty page", "<iq type='result' id='q'><fin xmlns='urn:xmpp:mam:2' complete='true'/></iq>", true, true, ""},
        {"an error", "<iq type='error' id='q'><error type='cancel'><item-not-found "
                     "xmlns='urn:ietf:params:xml:ns:xmpp-stanzas'/></error></iq>", false, true, ""},
    };
    xmpp_ctx_t *ctx = xmpp_ctx_new(nullptr, nullptr);
    for (const FinCase &c : cases) {
        SCOPED_TRACE(c.name);
        xmpp_stanza_t *iq = xmpp_stanza_new_from_string(ctx, c.iq.constData());
        ASSERT_NE(iq, nullptr);
        // The result is a plain value, checked while the iq is still held and not tied to it
        // afterwards.
        const im::archive::Fin fin = im::archive::readFin(iq);
        EXPECT_EQ(fin.ok, c.ok);
        EXPECT_EQ(fin.complete, c.complete);
        EXPECT_EQ(fin.last, QString::fromLatin1(c.last));
        xmpp_stanza_release(iq);
    }
    xmpp_ctx_free(ctx);
}

namespace {

// What a row's elements hold, one line each: kind, attributes, content.
QStringList described(const QList<im::ElemPtr> &elems)
{
    QStringList lines;
    for (const im::ElemPtr &elem : elems) {
        QString line = QString::fromLatin1(elem->wireName());
        const QMap<QString, QString> attributes = elem->attributes();
        // QMap iterates in key order, so the line does not depend on the order the attributes were
        // written in.
        for (auto it = attributes.begin(); it != attributes.end(); ++it)
            line += ' ' + it.key() + '=' + it.value();
        lines << line + " | " + elem->content();
    }
    return lines;
}

} // namespace

// Checks elemsXml and elemsFromXml as a pair, then elemsFromXml alone on rows in other forms.
// White space, markup characters, characters outside ASCII and raw bytes must all survive the
// round trip.
TEST(WireReadTest, StoredRowsReadBackAsWritten)
{
    xmpp_ctx_t *ctx = xmpp_ctx_new(nullptr, nullptr);
    const auto text = [](const QString &words) {
        auto elem = std::make_shared<im::TextElem>();
        elem->text = words;
        return elem;
    };
    auto custom = std::make_shared<im::CustomElem>();
    // The length is given because the data starts with a zero byte, which would end a plain C
    // string at once: two control bytes and sixteen characters make 18.
    custom->data = QByteArray("\0\x01{\"send\":\"<a&b>\"}", 18);
    custom->desc = QStringLiteral("say \"hi\" & 'bye' <now>");
    custom->ext = QStringLiteral("中文 😀");
    auto tip = std::make_shared<im::GroupTipsElem>();
    tip->tipsType = im::GroupTipsElem::ModifyGroupInfo;
    tip->groupId = "g1";
    tip->opUser = "owner";
    tip->text = "at nine & ten";
    // White space in an attribute reads back as a space unless written as a reference.
    auto spaced = std::make_shared<im::CustomElem>();
    // The description mixes a line feed, a tab and a carriage return with line feed; an XML reader
    // would turn these into spaces if they stood in the attribute as they are.
    spaced->data = "x";
    spaced->desc = QStringLiteral("line one\nline two\ttab\r\nend");
    spaced->ext = QStringLiteral("\r");
    const QList<QList<im::ElemPtr>> rows = {
        {spaced},
        {text("carriage\r\nreturn\rend")},
        {text("plain")},
        {text(QStringLiteral("a < b & c > d \"q\" 'a' ]]> 中文 😀"))},
        {text("one\ntwo\tthree  ")},
        {text("first"), custom},
        {tip},
        {text("")},
    };
    for (const QList<im::ElemPtr> &row : rows) {
        const QByteArray xml = im::wire::elemsXml(ctx, row);
        // Shows the written XML when a row fails, which is where a missing reference can be seen.
        SCOPED_TRACE(xml.toStdString());
        EXPECT_EQ(described(im::wire::elemsFromXml(ctx, xml)), described(row));
    }
    // Rows in other forms read as an XML reader reads them, damaged ones as nothing.
    const std::pair<QByteArray, QByteArray> same[] = {
        {"<elems xmlns=\"urn:kx:im:1\"><text>a &amp; b &#x1F600;&#20013;</text></elems>",
         "<elems xmlns='urn:kx:im:1'><text><![CDATA[a & b ]]>&#x1F600;&#20013;</text></elems>"},
        {"<elems xmlns=\"urn:kx:im:1\"><custom desc=\"a&#10;b c\" ext=\"x\ny\">ZGF0YQ==</custom></elems>",
         "<elems xmlns='urn:kx:im:1'><!-- kept --><custom desc='a&#10;b\tc' ext='x y'>ZGF0YQ==</custom></elems>"},
        {"<elems xmlns=\"urn:kx:im:1\"><text>one\r\ntwo\rthree</text><script>x</script></elems>",
         "<elems xmlns='urn:kx:im:1'><text>one\ntwo\nthree</text></elems>"},
        {"<elems xmlns=\"urn:kx:im:1\"><text>first</text><text>second</text></elems>",
         "<elems xmlns='urn:kx:im:1'><text>first</text> <text>second</text></elems>"},
        {"<elems xmlns=\"urn:kx:im:1\"><text>a</text><face index=\"2\"/><text>b</text></elems>",
         "<elems xmlns='urn:kx:im:1'><text>a</text><face index='2'></face><text>b</text></elems>"},
    };
    // Both spellings of a pair must read the same. In the second pair a raw line break or tab in
    // an attribute becomes a space, while &#10; stays a line break; in the third, both kinds of
    // carriage return in the text become a line feed and the unknown element is left out.
    for (const auto &[fast, other] : same) {
        SCOPED_TRACE(fast.toStdString());
        const QStringList read = described(im::wire::elemsFromXml(ctx, fast));
        // Two empty lists would compare equal, so a pair that fails to read on both sides is
        // caught here.
        EXPECT_FALSE(read.isEmpty());
        EXPECT_EQ(read, described(im::wire::elemsFromXml(ctx, other)));
    }
    // Damage empties the whole row, even when part of it is fine: the last one has a complete
    // element list first and is refused for what follows it. A wrong root, a second root, an
    // undefined entity and an empty row end the same way.
    for (const QByteArray &damaged : {QByteArray("<elems><text>unclosed</elems>"), QByteArray(),
                                     QByteArray("<other><text>x</text></other>"), QByteArray("<elems><text>&bogus;</text></elems>"),
                                     QByteArray("<elems><text>x</text></elems><elems/>"),
                                     QByteArray("<elems xmlns=\"urn:kx:im:1\"><text>&bogus;</text></elems>"),
                                     QByteArray("<elems xmlns=\"urn:kx:im:1\"><text>x</text></elems></text></elems>")}) {
        SCOPED_TRACE(damaged.toStdString());
        EXPECT_TRUE(im::wire::elemsFromXml(ctx, damaged).isEmpty());
    }
    xmpp_ctx_free(ctx);
}

// A message that is one non-empty text travels in the body alone. Two texts, other kinds or an
// empty text also need the element list, and either way the receiver must get back the elements
// that were sent.
TEST(WireReadTest, SentMessagesReadBackAsWrittenWithALoneTextAsItsBodyAlone)
{
    xmpp_ctx_t *ctx = xmpp_ctx_new(nullptr, nullptr);
    const auto text = [](const QString &words) {
        auto elem = std::make_shared<im::TextElem>();
        elem->text = words;
        return elem;
    };
    auto custom = std::make_shared<im::CustomElem>();
    custom->data = "{\"k\":1}";
    custom->desc = "card";
    auto face = std::make_shared<im::FaceElem>();
    face->index = 3;
    face->data = "smile";
    const struct {
        const char *name;
        QList<im::ElemPtr> elems;
        bool listOnWire;
    } cases[] = {
        {"a text", {text("plain")}, false},
        {"a text needing references", {text(QStringLiteral("a < b & c > d \"q\" 'a' 中文 😀"))}, false},
        {"a text with line ends and spaces", {text("  one\ntwo\tthree  ")}, false},
        {"two texts", {text("first"), text("second")}, true},
        {"a text and a card", {text("see"), custom}, true},
        {"a face before a text", {face, text("after")}, true},
        {"a card alone", {custom}, true},
        {"an empty text", {text("")}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The stanza belongs to the caller, which releases it once it has been turned into text.
        xmpp_stanza_t *sent = im::wire::messageStanza(ctx, "bob@kx.test", "chat", "id-1", c.elems);
        char *buffer = nullptr;
        size_t length = 0;
        // Writing to text and parsing again takes the message through real XML instead of
        // comparing the stanza with itself.
        ASSERT_EQ(xmpp_stanza_to_text(sent, &buffer, &length), XMPP_EOK);
        xmpp_stanza_release(sent);
        xmpp_stanza_t *received = xmpp_stanza_new_from_string(ctx, buffer);
        // The buffer came from this context's allocator, so it goes back through xmpp_free, and
        // only after the parser has read it.
        xmpp_free(ctx, buffer);
        ASSERT_NE(received, nullptr);
        // Looked up by namespace: the list is present exactly when the case says so.
        EXPECT_EQ(xmpp_stanza_get_child_by_ns(received, im::wire::kElemsNs) != nullptr, c.listOnWire);
        EXPECT_EQ(im::wire::originId(received), "id-1");
        EXPECT_EQ(described(im::wire::readElems(received, kWireBase)), described(c.elems));
        xmpp_stanza_release(received);
    }
    xmpp_ctx_free(ctx);
}
