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

// A row of the all-time TOP100 boards (bet.rank4win, bet.rank4score).
// A plain object the model mapper fills; missing keys leave 0, false or "".
class GuessRank {
public:
    QString id;
    QString user_id;
    qint64 bet_count = 0;
    qint64 win_count = 0;
    qint64 lose_count = 0;
    qint64 continue_win_count = 0;
    qint64 max_continue_win_count = 0;
    qint64 continue_lose_count = 0;
    qint64 bet_score_total = 0;
    qint64 win_score_total = 0;
    QString last_bet_info_id;
    qint64 rank = 0;
    QString user_nickname;
    QString user_avatar;

    // Null when `value` is no object.
    static std::shared_ptr<GuessRank> modelWithDictionary(const QVariant &value);
    // The same read straight from the parsed document.
    static std::shared_ptr<GuessRank> modelWithJSON(const QJsonValue &value);
    // One per object element of a JSON array, in order.
    static std::vector<std::shared_ptr<GuessRank>> modelsWithArray(const QVariant &array);
    static std::vector<std::shared_ptr<GuessRank>> modelsWithJSONArray(const QJsonValue &array);
};
