#pragma once

#include "analytics/AnalyticsClient.h"

#include <QByteArray>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace analyticstest {

// The analytics records of one kind ("event" or "eventEnd") written so far,
// by name, in the order they were recorded; flushed first so that none still
// waits in memory.
inline QStringList recordedEvents(const QString &type = QStringLiteral("event"))
{
    analytics::AnalyticsClient::shared().flush();
    QFile file(analytics::AnalyticsClient::eventFilePath());
    QStringList names;
    if (!file.open(QIODevice::ReadOnly))
        return names;
    for (const QByteArray &line : file.readAll().split('\n')) {
        const QJsonObject record = QJsonDocument::fromJson(line).object();
        if (record.value("type").toString() == type)
            names << record.value("event").toString();
    }
    return names;
}

} // namespace analyticstest
