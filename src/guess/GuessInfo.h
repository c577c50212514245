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

// The user's guessing statistics (bet.mybetinfo).
// A plain object the model mapper fills; missing keys leave 0, false or "".
class GuessInfo {
public:
    QString honor;
    QVariantMap usable_score_array;
    qint64 usable_score = 0;
    qint64 bet_count = 0;
    qint64 win_count = 0;
    qint64 continue_win_count = 0;
    qint64 max_continue_win_count = 0;
    qint64 bet_score_total = 0;
    qint64 win_score_total = 0;
    qint64 win_score_rank = 0;
    qint64 lose_count = 0;

    // Null when `value` is no object.
    static std::shared_ptr<GuessInfo> modelWithDictionary(const QVariant &value);
    // The same read straight from the parsed document.
    static std::shared_ptr<GuessInfo> modelWithJSON(const QJsonValue &value);
    // One per object element of a JSON array, in order.
    static std::vector<std::shared_ptr<GuessInfo>> modelsWithArray(const QVariant &array);
    static std::vector<std::shared_ptr<GuessInfo>> modelsWithJSONArray(const QJsonValue &array);
};
