#include "core/kxobject.h"

#include <QDateTime>
#include <QTimeZone>
#include "QStringPrinter.h"

#include <gtest/gtest.h>

#include <memory>

TEST(kxobjectTest, DisplayTextOfValues)
{
    const struct {
        std::string desc;
        QVariant value;
        QString want;
    } cases[] = {
        {"a text is itself", QStringLiteral("abc"), "abc"},
        {"2.6 rounds to 3", 2.6, "3"},
        {"2.5 rounds to even", 2.5, "2"},
        {"3.5 rounds to even", 3.5, "4"},
        {"negative", -7.4, "-7"},
        {"an integer", 42, "42"},
        {"the null object is empty", QVariant::fromValue(nullptr), ""},
        {"nothing is empty", QVariant(), ""},
        {"an array is empty", QVariantList{1, 2}, ""},
        {"bytes give their description", QByteArray("abcde"), "<61626364 65>"},
        {"a date gives its description", QDateTime(QDate(2024, 3, 1), QTime(8, 5, 9), QTimeZone::utc()),
         "2024-03-01 08:05:09 +0000"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(kxobject::toRealString(c.value), c.want) << c.desc;
}

TEST(kxobjectTest, DescriptionsOfCollectionsUseTheBracketedForm)
{
    const QVariantList list{1, QStringLiteral("a b"), QVariantMap{{"k", QStringLiteral("v")}}};
    EXPECT_EQ(kxobject::description(list), "(\n    1,\n    \"a b\",\n    {\n        k = v;\n    }\n)");
    EXPECT_EQ(kxobject::description(QVariantList()), "(\n)");
    EXPECT_EQ(kxobject::description(QVariant::fromValue(nullptr)), "<null>");
    EXPECT_EQ(kxobject::description(true), "1");
    EXPECT_EQ(kxobject::description(0.1), "0.1");
}

TEST(kxobjectTest, NumbersAreDescribedInPlainDecimalsUpToSixteenDigits)
{
    const struct {
        std::string desc;
        QVariant value;
        QString want;
    } cases[] = {
        {"a small ratio keeps its zeros", 0.0001, "0.0001"},
        {"a large real has no exponent", 1.7e12, "1700000000000"},
        {"a real with a fraction", 1700000000000.5, "1700000000000.5"},
        {"binary noise beyond sixteen digits is dropped", 0.1 + 0.2, "0.3"},
        {"a third", 1.0 / 3.0, "0.3333333333333333"},
        {"a tiny real uses an exponent", 1e-5, "1e-05"},
        {"a whole real", 3.0, "3"},
        {"zero", 0.0, "0"},
        {"a float", 2.5f, "2.5"},
        {"a 64-bit integer", qlonglong(1234567890123456789), "1234567890123456789"},
        {"a negative integer", -12, "-12"},
        {"false", false, "0"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(kxobject::description(c.value), c.want) << c.desc;
}

TEST(kxobjectTest, AttachedValuesAreKeyedByAddressAndLiveWithTheOwner)
{
    static const char kFirst[] = "key";
    static const char kSecond[] = "key"; // same text, different constant
    auto owner = std::make_unique<QObject>();
    auto payload = std::make_shared<int>(7);
    std::weak_ptr<int> watch = payload;

    kxobject::setAssociatedObject(owner.get(), QVariant::fromValue(payload), kFirst);
    payload.reset();
    EXPECT_FALSE(watch.expired()) << "the owner holds the object strongly";
    EXPECT_EQ(*kxobject::associatedObjectForKey(owner.get(), kFirst).value<std::shared_ptr<int>>(), 7);
    EXPECT_FALSE(kxobject::associatedObjectForKey(owner.get(), kSecond).isValid())
        << "an equal text at another address is another key";

    int calls = 0;
    kxobject::setAssociatedBlock<void(int)>(owner.get(), [&calls](int n) { calls += n; }, kSecond);
    kxobject::associatedBlockForKey<void(int)>(owner.get(), kSecond)(3);
    EXPECT_EQ(calls, 3);
    EXPECT_FALSE(kxobject::associatedBlockForKey<void()>(owner.get(), kSecond))
        << "a block of another signature is not handed out";

    owner.reset();
    EXPECT_TRUE(watch.expired()) << "attached objects go with their owner";
}

TEST(kxobjectTest, RegisteredBlocksHearTheirNameAndSenderUntilRemoved)
{
    QObject sender;
    QObject other;
    QStringList heard;
    const fnd::NotificationCenter::Token token = kxobject::registerNotification(
        "kx.test.changed", QVariant::fromValue(&sender),
        [&heard](const fnd::Notification &n) { heard << n.userInfo.value("what").toString(); });
    fnd::NotificationCenter &center = fnd::NotificationCenter::defaultCenter();

    center.post("kx.test.changed", QVariant::fromValue(&sender), {{"what", "first"}});
    center.post("kx.test.changed", QVariant::fromValue(&other), {{"what", "other sender"}});
    center.post("kx.test.other", QVariant::fromValue(&sender), {{"what", "other name"}});
    EXPECT_EQ(heard, QStringList({"first"})) << "registered on the main thread: delivered at once on it";

    center.removeObserver(token);
    center.post("kx.test.changed", QVariant::fromValue(&sender), {{"what", "after removal"}});
    EXPECT_EQ(heard, QStringList({"first"}));
}
