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

// A row of the boards of one guess (bet.rank4betscore, bet.rank4winscore).
// A plain object the model mapper fills; missing keys leave 0, false or "".
class GuessCurrentRank {
public:
    QString id;
    QString app;
    QString user_id;
    QString bet_info_id;
    QString bet_option_id;
    qint64 bet_count = 0;
    qint64 bet_score = 0;
    qint64 win_score = 0;
    qint64 bet_sum_rank = 0;
    qint64 real_win = 0;
    qint64 win_rank = 0;
    QString user_nickname;
    QString user_avatar;

    // Null when `value` is no object.
    static std::shared_ptr<GuessCurrentRank> modelWithDictionary(const QVariant &value);
    // The same read straight from the parsed document.
    static std::shared_ptr<GuessCurrentRank> modelWithJSON(const QJsonValue &value);
    // One per object element of a JSON array, in order.
    static std::vector<std::shared_ptr<GuessCurrentRank>> modelsWithArray(const QVariant &array);
    static std::vector<std::shared_ptr<GuessCurrentRank>> modelsWithJSONArray(const QJsonValue &array);
};
