// The ways into the live screens: the guide pack's "直播" entry names the
// live-room list, the Me tab's row names the followed rooms, and both names
// make their screens.
#include "match/MyLiveViewController.h"
#include "match/TNBLiveViewController.h"

#include "network/KXViewDataParse.h"

#include "foundation/Bundle.h"
#include "foundation/ClassRegistry.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

QJsonObject guideEntryNamed(const QString &name)
{
    QFile file(fnd::Bundle::resource(QStringLiteral("guide/strategy/entries.json")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    for (const QJsonValue &row : QJsonDocument::fromJson(file.readAll()).object().value("data").toArray()) {
        if (row.toObject().value("name").toString() == name)
            return row.toObject();
    }
    return {};
}

TEST(LiveEntryPointsTest, TheGuideEntryAndTheMeRowMakeTheirScreensByName)
{
    const QJsonObject entry = guideEntryNamed(QStringLiteral("直播"));
    ASSERT_FALSE(entry.isEmpty());
    EXPECT_EQ(entry.value("flag").toString(), "2"); // a native screen
    const QString nativeView = KXViewDataParse::changeNativeView(entry.value("nativeView").toString());
    EXPECT_EQ(nativeView, "TNBLiveViewController");

    ASSERT_TRUE(TNBLiveViewController::registerByName());
    ASSERT_TRUE(MyLiveViewController::registerByName());
    const auto list = fnd::ClassRegistry::create<ui::ViewController>(nativeView);
    EXPECT_TRUE(qobject_cast<TNBLiveViewController *>(list.get()));
    const auto mine = fnd::ClassRegistry::create<ui::ViewController>(QStringLiteral("MyLiveViewController"));
    EXPECT_TRUE(qobject_cast<MyLiveViewController *>(mine.get()));
}

} // namespace
