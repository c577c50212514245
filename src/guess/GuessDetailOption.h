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

// One option of a GuessDetail: sort_order "0" the left side.
// A plain object the model mapper fills; missing keys leave 0, false or "".
class GuessDetailOption {
public:
    QString id;
    QString name;
    qint64 bet_score_total = 0;
    double rate = 0;
    QString sort_order;
    qint64 bet_score = 0;
    QString is_win;

    // Null when `value` is no object.
    static std::shared_ptr<GuessDetailOption> modelWithDictionary(const QVariant &value);
    // The same read straight from the parsed document.
    static std::shared_ptr<GuessDetailOption> modelWithJSON(const QJsonValue &value);
    // One per object element of a JSON array, in order.
    static std::vector<std::shared_ptr<GuessDetailOption>> modelsWithArray(const QVariant &array);
    static std::vector<std::shared_ptr<GuessDetailOption>> modelsWithJSONArray(const QJsonValue &array);
};
