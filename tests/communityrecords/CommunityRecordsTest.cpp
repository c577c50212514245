// The community's records as the three readers of a reply build them: the
// reply envelopes with their lists and nested records, the scalar rules,
// the pictures and the bound role of a square post, its text with topic
// links laid out at parse time, and the response cache's stored copy.
#include "../herodbrecords/DataPackRecordReaders.h"
#include "../core/ThemeFixture.h"

#include "community/model/FeedDetailDynamicTopic.h"
#include "community/model/FeedDynamicTopic.h"
#include "community/model/HotDynamicTopic.h"
#include "community/model/NewFeedList.h"
#include "community/model/VZDynamicData.h"
#include "community/model/VZFeedDetailTopic.h"
#include "community/model/VZTopicTagList.h"

#include "core/QStringPrinter.h"
#include "ui/Screen.h"
#include "ui/richtext/HtmlAttachment.h"
#include "ui/richtext/RichTextLayout.h"

#include <QDir>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Feeds JSON texts to each reader that dataPackRecordReaders offers for a record class and checks
// that the fields, nested records and laid out text agree. Helpers turn lists, links and whole
// posts into strings, so that one comparison covers many parts and a failure shows the difference.
// Other tests build records from dictionaries, by class name or from a stored file and hold them
// to the same rules. A post computes its text and size while it is parsed, so these are checked
// right after reading, with no view involved.
class CommunityRecordsTest : public ThemeFixture {};

// The ids of a list's records; a text element as it is.
template <class R>
QStringList communityRecordsIds(const KXArrayOf<R> &list)
{
    // Each element leaves one entry, so order and count are compared too. A record gets a leading
    // "#", which tells a record with id 1 from the plain text "1"; anything that is neither, such
    // as a nested list, becomes "(other)".
    QStringList ids;
    for (const KXArray::Item &item : list) {
        if (const auto record = std::dynamic_pointer_cast<R>(item.record()))
            ids << "#" + record->id;
        else
            ids << (item.isText() ? item.text() : QStringLiteral("(other)"));
    }
    return ids;
}

// The link targets of a post's text, in text order.
QStringList communityRecordsLinks(const NewFeedListData &post)
{
    // A topic linked twice is listed twice, so the result shows how many links there are as well
    // as where they lead.
    QStringList targets;
    for (const ui::RichTextLink &link : post.attString.links())
        targets << link.url;
    return targets;
}

// Runs for one reply class the rule that its list exists whatever the server sent as data. The
// class name is passed as text only to label failures, as the type itself cannot be printed.
template <class Reply>
void communityRecordsEmptyLists(const char *className)
{
    // Between them the cases cover a missing key, a null, two values of the wrong kind and a list
    // that is really empty. All five must end in the same state.
    const struct {
        const char *desc;
        QByteArray text;
    } cases[] = {
        {"no data", R"({"code": 200})"},
        {"null data", R"({"code": 200, "data": null})"},
        {"an object", R"({"code": 200, "data": {"id": "1"}})"},
        {"a text", R"({"code": 200, "data": "none"})"},
        {"an empty list", R"({"code": 200, "data": []})"},
    };
    for (const auto &c : cases) {
        for (const auto &reader : dataPackRecordReaders<Reply>()) {
            const auto reply = reader.read(c.text);
            ASSERT_NE(reply, nullptr);
            // A null list and an empty one are different states, so both are checked: the list has
            // to exist and hold nothing. An object or a text must not be wrapped as a single
            // element.
            EXPECT_FALSE(reply->data.isNull()) << className << ", " << c.desc << ", " << reader.name;
            EXPECT_EQ(reply->data.size(), 0) << className << ", " << c.desc << ", " << reader.name;
            // The code arrives as a number and is kept as text, and it must be read even when the
            // data beside it is unusable.
            EXPECT_EQ(reply->code, "200") << className << ", " << c.desc << ", " << reader.name;
        }
    }
}

TEST_F(CommunityRecordsTest, ListRepliesWithoutAListHoldAnEmptyList)
{
    communityRecordsEmptyLists<NewFeedList>("NewFeedList");
    communityRecordsEmptyLists<FeedDynamicTopic>("FeedDynamicTopic");
    communityRecordsEmptyLists<VZTopicTagList>("VZTopicTagList");
    communityRecordsEmptyLists<HotDynamicTopic>("HotDynamicTopic");
}

TEST_F(CommunityRecordsTest, RepliesOfOneRecordHoldOneEvenWithoutData)
{
    // None of the three offers an object for data; the last has a list where one record is
    // expected. The reply must still hold a record, so code using it can read fields without a
    // null check.
    const QByteArray texts[] = {R"({"code": 200, "data": null})", R"({"code": 200})", R"({"code": 200, "data": [1]})"};
    for (const QByteArray &text : texts) {
        for (const auto &reader : dataPackRecordReaders<VZDynamicData>()) {
            const auto reply = reader.read(text);
            // This has to be an assertion that stops the test, since the next lines go through the
            // pointer.
            ASSERT_NE(reply->data, nullptr) << text.constData() << ", " << reader.name;
            EXPECT_TRUE(reply->data->good_count.isEmpty()) << reader.name;
            EXPECT_TRUE(reply->data->had_good.isEmpty()) << reader.name;
        }
        for (const auto &reader : dataPackRecordReaders<FeedDetailDynamicTopic>()) {
            const auto reply = reader.read(text);
            ASSERT_NE(reply->data, nullptr) << text.constData() << ", " << reader.name;
            // The record made in place of missing data has its own nested list ready, so the
            // guarantee reaches one level further down.
            EXPECT_EQ(reply->data->list.size(), 0) << reader.name;
        }
        for (const auto &reader : dataPackRecordReaders<VZFeedDetailTopic>()) {
            EXPECT_NE(reader.read(text)->data, nullptr) << text.constData() << ", " << reader.name;
        }
    }
}

TEST_F(CommunityRecordsTest, ScalarsReadAsText)
{
    // Numbers become their digits, true becomes "1" and false "0", while null, a missing key and
    // the text "(null)" all become empty. The null marker's JSON needs the raw string delimiter j,
    // because the characters )" inside it would end a plain raw string.
    const struct {
        const char *desc;
        QByteArray json;
        QString good_count, is_up, user_name;
    } cases[] = {
        {"a number, a flag and a name", R"({"good_count": 12, "is_up": true, "user_name": "峡谷旅人"})", "12", "1",
         "峡谷旅人"},
        {"false and null", R"({"good_count": "7", "is_up": false, "user_name": null})", "7", "0", ""},
        {"the null marker", R"j({"good_count": 0, "is_up": "1", "user_name": "(null)"})j", "0", "1", ""},
        {"missing keys", R"({})", "", "", ""},
    };
    for (const auto &c : cases) {
        // The expected texts are the same for every reader, so a conversion changed in one of them
        // shows up under that reader's name.
        for (const auto &reader : dataPackRecordReaders<NewFeedListData>()) {
            const auto post = reader.read(c.json);
            EXPECT_EQ(post->good_count, c.good_count) << c.desc << ", " << reader.name;
            EXPECT_EQ(post->is_up, c.is_up) << c.desc << ", " << reader.name;
            EXPECT_EQ(post->user_name, c.user_name) << c.desc << ", " << reader.name;
        }
    }
}

TEST_F(CommunityRecordsTest, PicturesAndTheBoundRole)
{
    const struct {
        const char *desc;
        QByteArray json;
        // Written the way communityRecordsIds puts them: "#1" is a picture record with id 1, and a
        // bare address stands as it is.
        QStringList images;
        // Counts picture records only, so it can be smaller than the list. The first case has two
        // images but one picture, since the bare address is not a record.
        int pictures;
        QString career;
    } cases[] = {
        {"a picture and a bare address",
         R"({"images": [{"id": "1", "width": 400, "height": "300", "url": "u", "small_url": "s"}, "http://127.0.0.1/a.jpg"],
             "gameBindInfo": {"career": "法师", "level": 30}})",
         {"#1", "http://127.0.0.1/a.jpg"}, 1, "法师"},
        {"no images, an empty role", R"({"gameBindInfo": {}})", {}, 0, ""},
        {"images not a list, a role that is text", R"({"images": "x", "gameBindInfo": "法师"})", {}, 0, ""},
        {"nested list, a role without career", R"({"images": [["a"]], "gameBindInfo": {"level": 1}})", {"(other)"}, 0,
         ""},
    };
    for (const auto &c : cases) {
        for (const auto &reader : dataPackRecordReaders<NewFeedListData>()) {
            const auto post = reader.read(c.json);
            // The list is there even when the key is missing or holds a text, so callers may loop
            // over it without asking first.
            EXPECT_FALSE(post->images.isNull()) << c.desc << ", " << reader.name;
            EXPECT_EQ(communityRecordsIds(post->images), c.images) << c.desc << ", " << reader.name;
            EXPECT_EQ(int(post->pictures().size()), c.pictures) << c.desc << ", " << reader.name;
            // The career comes from inside the bound role. It is empty when the role has none,
            // when the role is empty and when it is a text instead of an object.
            EXPECT_EQ(post->career(), c.career) << c.desc << ", " << reader.name;
        }
    }
    // The role is kept as the object the server sent, not as its text.
    const auto post = KXJSONReply(R"({"gameBindInfo": {"career": "射手", "level": 30}})").record<NewFeedListData>();
    // The level is still the number 30 inside the kept object, although scalar fields of the post
    // itself are turned into text.
    EXPECT_EQ(post->gameBindInfo.toMap().value("level").toInt(), 30);
    EXPECT_EQ(post->jsonDictionary().value("gameBindInfo").toMap().value("career").toString(), "射手");
}

TEST_F(CommunityRecordsTest, MarkedTopicsBecomeLinksToTheirIds)
{
    // A fragment without the outer braces, spliced into every case below. Only these two titles
    // can become links, with 301 and 302 as their targets.
    const QByteArray relations = R"("dynamic_topic_relations": [{"id": "301", "title": "晨星"}, {"id": "302", "title": "影刃"}])";
    const struct {
        const char *desc;
        QByteArray content; // "null" for none
        // Expected targets in text order. A title links only when it stands between two # signs
        // and also belongs to a related topic: 晨星 without marks gives nothing, and neither does a
        // marked 霜语者, which is not in the relations.
        QStringList links;
    } cases[] = {
        {"one marked topic", R"("#晨星#今天真好")", {"301"}},
        {"a topic marked twice and another", R"("#晨星#和#影刃#，还是#晨星#")", {"301", "302", "301"}},
        {"titles without marks", R"("晨星和影刃")", {}},
        {"a mark that is no related topic", R"("#霜语者#")", {}},
        {"no content", "null", {}},
    };
    for (const auto &c : cases) {
        // The content is pasted in as raw JSON, so the texts above bring their own quotes and the
        // bare word null becomes a real JSON null.
        const QByteArray json = "{" + relations + R"(, "content": )" + c.content + "}";
        for (const auto &reader : dataPackRecordReaders<NewFeedListData>()) {
            const auto post = reader.read(json);
            EXPECT_EQ(communityRecordsLinks(*post), c.links) << c.desc << ", " << reader.name;
            // The text is laid out 24 points narrower than the screen, so on a 375 point screen no
            // post may be wider than 351.
            EXPECT_LE(post->contentSize.width, ui::Screen::bounds().size.width - 24) << c.desc;
            // Only the case without content may leave the text empty; titles that do not link must
            // still appear as ordinary text.
            EXPECT_EQ(post->attString.isEmpty(), c.content == "null") << c.desc << ", " << reader.name;
            // The same condition for the height: zero without content, above zero with it. A row
            // sized by this value thus leaves no gap for a missing text.
            EXPECT_EQ(post->contentSize.height > 0, c.content != "null") << c.desc << ", " << reader.name;
        }
    }
}

TEST_F(CommunityRecordsTest, EveryParseLaysTheTextOutAgain)
{
    // A record read again without a text drops the text it showed before.
    auto post = NewFeedListData::createWithDictionary(QVariantMap{{"content", "四行以内的动态"}});
    ASSERT_FALSE(post->attString.isEmpty());
    // The same object is parsed a second time, now without a content key. The text and size have
    // to be computed anew even then, or the record would show the old text under the new id.
    post->parse(QVariantMap{{"id", "1"}});
    EXPECT_TRUE(post->attString.isEmpty());
    EXPECT_EQ(post->contentSize.height, 0);

    // Long texts stop at four lines, short ones take what they need.
    const QString line = QStringLiteral("这是一段很长的动态文字，用来填满整整一行还要多一些。");
    // The single short line gives the height of one line, the unit for the comparisons below.
    const auto one = NewFeedListData::createWithDictionary(QVariantMap{{"content", "一行"}});
    // One copy of the sentence has 26 characters, so this text has 52 and the longest has 312. The
    // first only has to need more than one line; the second is meant to pass the limit of four.
    const auto four = NewFeedListData::createWithDictionary(QVariantMap{{"content", line.repeated(2)}});
    const auto many = NewFeedListData::createWithDictionary(QVariantMap{{"content", line.repeated(12)}});
    EXPECT_GT(four->contentSize.height, one->contentSize.height);
    EXPECT_GE(many->contentSize.height, four->contentSize.height);
    // The limit is measured against the one-line text, not a fixed number, so it holds with other
    // fonts. The extra point allows for rounding.
    EXPECT_LE(many->contentSize.height, 4 * one->contentSize.height + 1);
}

TEST_F(CommunityRecordsTest, ItemClassesAreFoundByName)
{
    // Names as they are used to create list elements from text alone. A class that is renamed or
    // no longer found by its name fails here, before a list quietly loses its records.
    const QStringList names = {"NewFeedListData", "NewFeedListDataDynamic_topic_relations", "NewFeedListDataImages",
                               "FeedDynamicTopicData", "VZTopicTagListData", "HotDynamicTopicData"};
    for (const QString &name : names) {
        const auto record = KBaseContent::createWithClassName(name, QVariantMap{{"id", "9"}});
        ASSERT_NE(record, nullptr) << name.toStdString();
        // Checks that the name led to the class itself and not to some other record that also
        // happens to have an id.
        EXPECT_EQ(record->recordFields().className(), name);
        EXPECT_EQ(record->jsonDictionary().value("id").toString(), "9") << name.toStdString();
    }
}

TEST_F(CommunityRecordsTest, TopicRecordsReadEveryKey)
{
    // The order counts, because the fields' keys are compared with this list as a whole. A field
    // added to the record, or moved within it, needs the same change here.
    const QStringList topicKeys = {"id", "is_front", "status", "create_time", "bad_count", "backend_user_id",
                                   "update_time", "image_url", "user_id", "weight", "title", "desc", "image_id",
                                   "publish_time", "fav_count", "topic_count", "good_count", "is_hot"};
    // Every key gets a value made from its own name, such as "title-value", so two fields that
    // were mixed up would show at once.
    QVariantMap source;
    for (const QString &key : topicKeys)
        source.insert(key, key + "-value");
    const auto topic = FeedDynamicTopicData::createWithDictionary(source);
    QStringList read;
    for (const kxrecord::Field *field : topic->recordFields().all())
        read << field->key;
    // Comparing the full lists catches a key missing from the record as well as one it has in
    // excess, which checking values one by one would not.
    EXPECT_EQ(read, topicKeys);
    for (const QString &key : topicKeys)
        EXPECT_EQ(topic->jsonDictionary().value(key).toString(), key + "-value") << key.toStdString();

    // A hot topic turns into a topic through its dictionary, keeping the shared keys.
    QVariantMap hot = source;
    // The source gives up image_url and carries its picture address under images_url instead, so
    // the two keys can be told apart after the conversion.
    hot.remove("image_url");
    hot.insert("images_url", "http://127.0.0.1/h.jpg");
    // Goes from a dictionary to a hot topic, back to a dictionary and on to a topic. Only values
    // under keys that both classes know can come through.
    const auto fromHot = FeedDynamicTopicData::createWithDictionary(HotDynamicTopicData::createWithDictionary(hot)->jsonDictionary());
    EXPECT_EQ(fromHot->title, "title-value");
    EXPECT_EQ(fromHot->topic_count, "topic_count-value");
    // The picture address does not move from images_url to image_url by itself. Code that converts
    // a hot topic and needs its picture has to copy the address over.
    EXPECT_EQ(fromHot->image_url, "");
}

TEST_F(CommunityRecordsTest, AStoredReplyLaysItsTextOutAgain)
{
    // The first post has a marked topic, an emoji code and a picture, so its text depends on more
    // than the content key. The second is plain, and together they show that the order is kept.
    const QByteArray text = R"({"code": 200, "list_size": 20, "total_size": "2", "data": [
        {"id": "5001", "content": "#晨星#开黑[微笑]", "dynamic_topic_relations": [{"id": "301", "title": "晨星"}],
         "images": [{"id": "1", "width": "400", "height": "300", "url": "u", "small_url": "s"}]},
        {"id": "5002", "content": "第二条"}]})";
    const auto reply = KXJSONReply(text).record<NewFeedList>();
    ASSERT_EQ(reply->data.size(), 2);
    // Set by hand on the record in memory, so that its absence after loading proves this field is
    // not written.
    reply->data.recordAt(0)->haveBackView = "1";
    const QString path = QDir(sandbox.root()).filePath("stored.plist");
    // Stops the test when writing fails, as every check below reads the file.
    ASSERT_TRUE(reply->writeToPath(path));
    const auto stored = NewFeedList::createWithPath(path);
    ASSERT_EQ(stored->data.size(), 2);
    for (int i = 0; i < 2; ++i) {
        const auto before = reply->data.recordAt(i);
        const auto after = stored->data.recordAt(i);
        // The laid out text is not in the file, so it has to be built again from the stored
        // content. The equal characters and size show that the stored fields are enough for that.
        EXPECT_EQ(after->attString.string(), before->attString.string()) << i;
        EXPECT_EQ(after->contentSize.height, before->contentSize.height) << i;
        EXPECT_EQ(after->contentSize.width, before->contentSize.width) << i;
        EXPECT_TRUE(after->haveBackView.isEmpty()) << "not stored";
    }
    // The link can return only if the related topics were stored along with the content, since its
    // target 301 comes from them.
    EXPECT_EQ(communityRecordsLinks(*stored->data.recordAt(0)), QStringList{"301"});
    EXPECT_EQ(stored->total_size, "2");
    // Looks at the dictionary form of the first post: what was computed at parse time stays out of
    // it, which is why loading has to lay the text out again.
    EXPECT_FALSE(stored->jsonDictionary().value("data").toList().first().toMap().contains("attString"));
}

// A post's text as a whole, written out so two reads compare in one
// assertion: the characters, every run with what it looks like (an
// attachment by its markup, since each read makes its own), the paragraphs,
// the boxes, the links and the size.
QString communityRecordsRendered(const NewFeedListData &post)
{
    // The exact format matters little, because the strings are compared only with others made by
    // this function and never with a fixed text. What must not happen is leaving out a property
    // that readers could disagree on.
    QString out = post.attString.string() + "\n";
    for (const ui::AttributedString::Run &run : post.attString.attributedString().runs()) {
        const ui::TextAttributes &a = run.attributes;
        // Optional attributes that are not set are written as "-", so an absent font or colour
        // differs from any real one. Colours include their alpha.
        out += QString("run %1+%2 font %3 colour %4 link %5 under %6")
                   .arg(run.range.location)
                   .arg(run.range.length)
                   .arg(a.font ? a.font->toString() : "-")
                   .arg(a.foregroundColor ? a.foregroundColor->name(QColor::HexArgb) : "-")
                   .arg(a.link.value_or("-"))
                   .arg(a.underline ? 1 : 0);
        // Alignment is written only where a paragraph style exists, so a run without a style
        // differs from one with the default alignment.
        if (a.paragraphStyle)
            out += QString(" align %1").arg(int(a.paragraphStyle->alignment));
        // An attachment is described by its tag, size and attributes, because its address in
        // memory would differ between two equal posts. Other kinds leave only a marker, so
        // differences inside them would go unnoticed.
        if (const auto html = std::dynamic_pointer_cast<ui::HtmlAttachment>(a.attachment)) {
            out += QString(" %1 %2x%3").arg(html->tagName()).arg(html->size().width).arg(html->size().height);
            for (const auto &[name, value] : html->attributes())
                out += " " + name + "=" + value;
        } else if (a.attachment) {
            out += " (attachment)";
        }
        out += "\n";
    }
    for (const ui::RichTextParagraph &p : post.attString.paragraphs())
        out += QString("paragraph %1+%2 box %3 line %4\n").arg(p.range.location).arg(p.range.length).arg(p.box).arg(p.lineHeight);
    // Boxes can be nested: the parent tells which box each one lies in, so equal margins at
    // another depth still give another string.
    for (const ui::RichTextBox &b : post.attString.boxes())
        out += QString("box in %1 margin %2,%3,%4,%5 padding %6,%7,%8,%9\n")
                   .arg(b.parent)
                   .arg(b.margin.top).arg(b.margin.left).arg(b.margin.bottom).arg(b.margin.right)
                   .arg(b.padding.top).arg(b.padding.left).arg(b.padding.bottom).arg(b.padding.right);
    for (const ui::RichTextLink &link : post.attString.links())
        out += QString("link %1+%2 %3\n").arg(link.range.location).arg(link.range.length).arg(link.url);
    // The size comes last, so a post whose text agrees but was laid out to another width or height
    // still differs.
    return out + QString("size %1 x %2").arg(post.contentSize.width).arg(post.contentSize.height);
}

// Replies are read straight into the fields, dictionaries and QJsonDocument
// values through their own readers: each must leave the same text, laid out
// to the same size, on the same fields, whatever the post holds.
TEST_F(CommunityRecordsTest, EveryReaderLeavesThePostWithTheSameText)
{
    // Uneven on purpose in its types: one id is text, one is a number, and the last element is no
    // object at all. Each reader has to make the same of that mixture.
    const QByteArray relations =
        R"("dynamic_topic_relations": [{"id": "301", "title": "晨星"}, {"id": 302, "title": "影刃"}, "x"])";
    // The cases cover what separate readers could treat differently: escapes, blanks, line breaks,
    // values that are not text, and a missing text. The long ones also bring in wrapping and the
    // limit of four lines.
    const struct {
        const char *desc;
        QByteArray fields; // the post's keys but the topics, as JSON
    } cases[] = {
        {"plain text", R"("content": "今天排位连胜")"},
        {"topics, one of them twice", R"("content": "#晨星#和#影刃#，还是#晨星#")"},
        {"emoji codes, known and unknown", R"("content": "开黑[微笑][微笑] [不是表情] [微笑")"},
        {"markup and references in the text", R"("content": "<b>粗</b> &lt;i&gt; a&amp;b <a href=\"9\">x</a>")"},
        {"blanks and line breaks", R"("content": "  前面  中间\n\n后面\t ")"},
        {"a number as the text", R"("content": 12)"},
        {"a flag as the text", R"("content": true)"},
        {"the null marker", R"j("content": "(null)")j"},
        {"no text", R"("id": "5")"},
        {"more than four lines",
         R"("content": "#影刃#这是一段很长的动态文字[微笑]，用来填满整整一行还要多一些。这是一段很长的动态文字，)"
         R"(用来填满整整一行还要多一些。这是一段很长的动态文字，用来填满整整一行还要多一些。这是一段很长的动态)"
         R"(文字，用来填满整整一行还要多一些。这是一段很长的动态文字，用来填满整整一行还要多一些。")"},
        {"Latin words that wrap",
         R"("content": "Ranked again tonight with friends, five wins in a row and one more to go [微笑] #晨星# ok")"},
        {"every other key set as well",
         R"("id": 5001, "content": "#晨星#开黑", "images": ["http://127.0.0.1/p.jpg", {"id": "1", "width": "400"}],)"
         R"( "gameBindInfo": {"career": "法师"}, "good_count": 10000, "is_up": "1", "sort": null)"},
    };
    for (const auto &c : cases) {
        const QByteArray json = "{" + relations + ", " + c.fields + "}";
        // The front reader's result serves as the yardstick, so the list of readers must not be
        // empty.
        const auto readers = dataPackRecordReaders<NewFeedListData>();
        const auto first = readers.front().read(json);
        const QString expected = communityRecordsRendered(*first);
        const QVariantMap fields = first->jsonDictionary();
        // The first reader takes part again, which also shows that reading the same JSON twice
        // gives the same post.
        for (const auto &reader : readers) {
            const auto post = reader.read(json);
            EXPECT_EQ(communityRecordsRendered(*post), expected) << c.desc << ", " << reader.name;
            // Equal text could hide a field that one reader dropped or converted in its own way,
            // so the dictionaries are compared as well.
            EXPECT_EQ(post->jsonDictionary(), fields) << c.desc << ", " << reader.name;
        }
        // The size is the text's own, laid out where a row shows it.
        const double w = ui::Screen::bounds().size.width;
        // Laying the finished text out again at the width of a row, 351 points on a 375 point
        // screen, with at most four lines must give the stored size. A view using another width or
        // line limit would not fit that size.
        EXPECT_EQ(first->contentSize, ui::RichTextLayout(first->attString, w - 24, 4).size()) << c.desc;
    }
}

} // namespace
