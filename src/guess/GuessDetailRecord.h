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

// The user's own bet on a guess; result_status is a GuessResultStatus.
// A plain object the model mapper fills; missing keys leave 0, false or "".
class GuessDetailRecord {
public:
    QString id;
    QString user_id;
    qint64 bet_score = 0;
    qint64 result_status = 0;
    QString result_text;
    qint64 result_score = 0;
    qint64 percent_rank = 0;
    qint64 win_count = 0;
    qint64 continue_win_count = 0;
    qint64 continue_lose_count = 0;
    QString sort_order;
    QString share_url;
    qint64 bet_score_rank = 0;
    qint64 win_score_rank = 0;

    // Null when `value` is no object.
    static std::shared_ptr<GuessDetailRecord> modelWithDictionary(const QVariant &value);
    // The same read straight from the parsed document.
    static std::shared_ptr<GuessDetailRecord> modelWithJSON(const QJsonValue &value);
    // One per object element of a JSON array, in order.
    static std::vector<std::shared_ptr<GuessDetailRecord>> modelsWithArray(const QVariant &array);
    static std::vector<std::shared_ptr<GuessDetailRecord>> modelsWithJSONArray(const QJsonValue &array);
};
