#include "foundation/Bundle.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <gtest/gtest.h>

namespace {

// The rows of one of the bundle pack's tables ({"data": [...]}).
QJsonArray packRows(const QString &relativePath)
{
    QFile file(fnd::Bundle::resource(QStringLiteral("guide/") + relativePath));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object().value("data").toArray();
}

QSet<QString> idsOf(const QJsonArray &rows, QStringList *repeated)
{
    QSet<QString> ids;
    for (const QJsonValue &row : rows) {
        const QString id = row.toObject().value("id").toString();
        if (ids.contains(id))
            *repeated << id;
        ids.insert(id);
    }
    return ids;
}

} // namespace

// The guide grid's entries and the page templates are edited by hand, and
// entries of different pages are added side by side: an id given twice
// makes the grid's marks and taps land on the wrong entry, and an entry
// naming a template the table lacks opens nothing.
TEST(GuidePackTablesTest, EntriesAndTemplatesHaveOneIdEachAndEveryEntryOpensATemplateThatExists)
{
    const QJsonArray entries = packRows("strategy/entries.json");
    const QJsonArray templates = packRows("config/viewTempletConfig.json");
    ASSERT_FALSE(entries.isEmpty());
    ASSERT_FALSE(templates.isEmpty());
    QStringList repeated;
    idsOf(entries, &repeated);
    const QSet<QString> templateIds = idsOf(templates, &repeated);
    EXPECT_TRUE(repeated.isEmpty()) << repeated.join(", ").toStdString();
    for (const QJsonArray &rows : {entries, templates}) {
        for (const QJsonValue &row : rows) {
            const QJsonObject object = row.toObject();
            const QString next = object.value("nextTemplet").toString();
            EXPECT_TRUE(next.isEmpty() || templateIds.contains(next))
                << object.value("id").toString().toStdString() << " names template " << next.toStdString();
        }
    }
}
