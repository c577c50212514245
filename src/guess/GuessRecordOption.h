#pragma once

#include <QJsonValue>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <memory>
#include <vector>

// One of the user's bets within a GuessRecord.
// A plain object the model mapper fills; missing keys leave 0, false or "".
class GuessRecordOption {
public:
    QString id;
    QString name;
    double rate = 0;
    qint64 bet_score = 0;
    qint64 win_score = 0;
    double create_time = 0;
    QString settle_status;

    // Null when `value` is no object.
    static std::shared_ptr<GuessRecordOption> modelWithDictionary(const QVariant &value);
    // The same read straight from the parsed document.
    static std::shared_ptr<GuessRecordOption> modelWithJSON(const QJsonValue &value);
    // One per object element of a JSON array, in order.
    static std::vector<std::shared_ptr<GuessRecordOption>> modelsWithArray(const QVariant &array);
    static std::vector<std::shared_ptr<GuessRecordOption>> modelsWithJSONArray(const QJsonValue &array);
};
