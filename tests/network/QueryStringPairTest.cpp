#include "network/QueryStringPair.h"

#include "core/QStringPrinter.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

struct EncodingCase {
    const char *desc;
    QVariantMap parameters;
    QString expected;
};

TEST(QueryStringPairTest, FlattensAndEncodesParametersByOneFixedRule)
{
    const EncodingCase cases[] = {
        {"an empty map gives nothing", {}, ""},
        {"keys sort as if lower-case: B after a", {{"Banana", "1"}, {"apple", "2"}}, "apple=2&Banana=1"},
        {"a nested map names its entries in brackets, which stay as they are",
         {{"params", QVariantMap{{"topicId", "9"}, {"id", "7"}}}}, "params[id]=7&params[topicId]=9"},
        {"two levels of nesting give two bracketed keys",
         {{"params", QVariantMap{{"user", QVariantMap{{"name", "x"}}}}}}, "params[user][name]=x"},
        {"list elements share the name with empty brackets",
         {{"params", QVariantMap{{"tags", QVariantList{"a", "b"}}}}}, "params[tags][]=a&params[tags][]=b"},
        {"a null value is the name alone", {{"gone", QVariant::fromValue(nullptr)}, {"kept", "1"}}, "gone&kept=1"},
        {"a blank is %20, an ampersand %26, brackets in a value %5B and %5D",
         {{"q", "a b&[c]"}}, "q=a%20b%26%5Bc%5D"},
        {"Chinese text is encoded byte by byte from UTF-8", {{"title", "英雄"}}, "title=%E8%8B%B1%E9%9B%84"},
        {"numbers and flags travel as their decimal text",
         {{"n", 12}, {"f", 0.5}, {"b", true}}, "b=1&f=0.5&n=12"},
        {"unreserved marks stay, others are escaped", {{"k", "-_.~+/="}}, "k=-_.~%2B%2F%3D"},
        {"a set's elements share the bare name", {{"s", QVariant::fromValue(QSet<QString>{"y", "x"})}}, "s=x&s=y"},
    };
    for (const EncodingCase &c : cases)
        EXPECT_EQ(QueryStringFromParametersWithEncoding(c.parameters), c.expected) << c.desc;
}

TEST(QueryStringPairTest, AnEnvelopeTravelsInItsFixedFieldOrder)
{
    const QVariantMap envelope{{"userToken", "t"}, {"userId", "u"}, {"time", "1"}, {"sign", "s"},
                               {"platformVersion", "100"}, {"platform", "p"}, {"osVersion", "12"},
                               {"os", "ios"}, {"game", "krov"}, {"deviceId", "d"}, {"apiVersion", "v1"},
                               {"api", "news.getbyid"},
                               {"params", QVariantMap{{"topicId", "2"}, {"id", "1"}}}};
    QStringList names;
    for (const QueryStringPair &pair : QueryStringPairsFromDictionary(envelope))
        names.append(pair.field().toString());
    EXPECT_EQ(names, (QStringList{"api", "apiVersion", "deviceId", "game", "os", "osVersion", "params[id]",
                                  "params[topicId]", "platform", "platformVersion", "sign", "time", "userId",
                                  "userToken"}));
}

TEST(QueryStringPairTest, APairKeepsItsFieldAndValue)
{
    const QueryStringPair pair("params[id]", 42);
    EXPECT_EQ(pair.field().toString(), "params[id]");
    EXPECT_EQ(pair.value().toInt(), 42);
    EXPECT_EQ(pair.URLEncodedStringValueWithEncoding(), "params[id]=42");
    EXPECT_EQ(QueryStringPair("empty", QVariant()).URLEncodedStringValueWithEncoding(), "empty");
}

} // namespace
