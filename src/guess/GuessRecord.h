#pragma once

#include "guess/GuessRecordOption.h"

#include <QJsonValue>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <memory>
#include <vector>

// One guess the user has bet on, a row of bet.mybetrecords in typed form;
// bet_record_id holds one id per element of bet_option, in the same order.
// A plain object the model mapper fills; missing keys leave 0, false or "".
class GuessRecord {
public:
    qint64 sort = 0;
    QStringList bet_record_id;
    QString bet_info_id;
    QString title;
    QString content;
    QString relate_type;
    QString relate_id;
    QString bet_option_id;
    bool can_bet = false;
    std::vector<std::shared_ptr<GuessRecordOption>> bet_option;
    qint64 result_status = 0;
    QString result_text;
    qint64 result_score = 0;

    // Null when `value` is no object.
    static std::shared_ptr<GuessRecord> modelWithDictionary(const QVariant &value);
    // The same read straight from the parsed document.
    static std::shared_ptr<GuessRecord> modelWithJSON(const QJsonValue &value);
    // One per object element of a JSON array, in order.
    static std::vector<std::shared_ptr<GuessRecord>> modelsWithArray(const QVariant &array);
    static std::vector<std::shared_ptr<GuessRecord>> modelsWithJSONArray(const QJsonValue &array);
};
