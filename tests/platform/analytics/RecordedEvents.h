#pragma once

#include "analytics/AnalyticsClient.h"

#include <QByteArray>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

namespace analyticstest {

// The analytics records of one kind ("event" or "eventEnd") written so far,
// whole (name, label, ...), in the order they were recorded; flushed first so
// that none still waits in memory.
inline QList<QJsonObject> recordedRecords(const QString &type = QStringLiteral("event"))
{
    analytics::AnalyticsClient::shared().flush();
    QFile file(analytics::AnalyticsClient::eventFilePath());
    QList<QJsonObject> records;
    if (!file.open(QIODevice::ReadOnly))
        return records;
    for (const QByteArray &line : file.readAll().split('\n')) {
        const QJsonObject record = QJsonDocument::fromJson(line).object();
        if (record.value("type").toString() == type)
            records << record;
    }
    return records;
}

// The same records by name only.
inline QStringList recordedEvents(const QString &type = QStringLiteral("event"))
{
    QStringList names;
    for (const QJsonObject &record : recordedRecords(type))
        names << record.value("event").toString();
    return names;
}

} // namespace analyticstest
