// KXJSONReply must accept exactly the texts QJsonDocument accepts and give
// the same values, most of all where simdjson alone would not: numbers that
// only round to zero, texts QJsonDocument lets through, deep nesting.
#include "network/KXJSONReply.h"

#include "net/JSONSerialization.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// A value tree with every value's type, so a double never passes for an integer.
QString replyTestTree(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QVariantMap: {
        QStringList parts;
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            parts << it.key() + ": " + replyTestTree(it.value());
        return "{" + parts.join(", ") + "}";
    }
    case QMetaType::QVariantList: {
        QStringList parts;
        for (const QVariant &element : value.toList())
            parts << replyTestTree(element);
        return "[" + parts.join(", ") + "]";
    }
    default:
        return QString::fromLatin1(value.typeName() ? value.typeName() : "invalid") + "(" + value.toString() + ")";
    }
}

QByteArray replyTestNested(int depth)
{
    return QByteArray(depth, '[') + "1" + QByteArray(depth, ']');
}

} // namespace

TEST(KXJSONReplyTest, AcceptsAndReadsWhatQJsonDocumentDoes)
{
    const struct {
        std::string desc;
        QByteArray text;
        bool valid;
    } cases[] = {
        {"a list page", R"j({"code": 200, "message": "", "data": [{"id": 1, "ok": true, "none": null}]})j", true},
        {"a fragment", "  12 ", true},
        {"numbers QJsonDocument keeps as integers", "[1.0, 1e2, -0, 0.0, -0.0, 0e0, -9223372036854775809]", true},
        {"numbers it keeps as doubles", "[1.5, 9223372036854775808, 18446744073709551616, 4.9e-324, 1e308]", true},
        {"a number that only rounds to zero", R"j({"a": [1, 1e-400]})j", false},
        {"a number past the doubles", "1e400", false},
        {"a fraction without digits", "[1.]", true},
        {"a control character unescaped in a text", "[\"a\x01" "b\"]", true},
        {"lone surrogates", R"j(["\ud800", "\udc00x"])j", true},
        {"a key given twice", R"j({"a": 1, "b": 2, "a": [3]})j", true},
        {"nesting simdjson leaves to QJsonDocument", replyTestNested(600), true},
        {"nesting past QJsonDocument's limit", replyTestNested(1100), false},
        {"invalid UTF-8", "[\"\xff\"]", false},
        {"two values", "1, 2", false},
        {"nothing", "", false},
        {"garbage after the value", "{} x", false},
    };
    for (const auto &c : cases) {
        const std::optional<QJsonValue> reference = net::json::parseValue(c.text, true);
        ASSERT_EQ(reference.has_value(), c.valid) << c.desc << ": the reference reading changed";
        const KXJSONReply reply(c.text);
        EXPECT_EQ(reply.isValid(), c.valid) << c.desc;
        if (!reference)
            continue;
        EXPECT_EQ(replyTestTree(reply.toVariant()).toStdString(), replyTestTree(reference->toVariant()).toStdString())
            << c.desc;
        EXPECT_EQ(reply.isObject(), reference->isObject()) << c.desc;
    }
}

TEST(KXJSONReplyTest, EnvelopeHoldsTheCodeAndMessageTheReplyHas)
{
    const struct {
        QByteArray text;
        QVariant envelope;
    } cases[] = {
        {R"j({"code": 200, "message": "ok", "data": [1]})j", QVariantMap{{"code", 200LL}, {"message", "ok"}}},
        {R"j({"code": "801", "code": 801, "data": {}})j", QVariantMap{{"code", 801LL}}},
        {R"j({"message": null, "code": 1e-400})j", QVariant()}, // not JSON for QJsonDocument
        {R"j({"message": null, "code": 0.0})j", QVariantMap{{"code", 0LL}, {"message", QVariant::fromValue(nullptr)}}},
        {R"j([{"code": 200}])j", QVariant()},
    };
    for (const auto &c : cases) {
        const KXJSONReply reply(c.text);
        EXPECT_EQ(replyTestTree(reply.envelope()).toStdString(), replyTestTree(c.envelope).toStdString())
            << c.text.toStdString();
    }
}

TEST(KXJSONReplyTest, RepliesAliveTogetherKeepTheirOwnValues)
{
    // Each reply holds a parser of its own while it lives; parsers are reused after.
    const KXJSONReply first(R"j({"id": "first"})j");
    {
        const KXJSONReply second(R"j({"id": "second"})j");
        EXPECT_EQ(second.toVariant().toMap().value("id").toString(), QStringLiteral("second"));
    }
    const KXJSONReply third(R"j({"id": "third", "n": 3})j");
    EXPECT_EQ(first.toVariant().toMap().value("id").toString(), QStringLiteral("first"));
    EXPECT_EQ(third.toVariant().toMap().value("n").toLongLong(), 3);
}
