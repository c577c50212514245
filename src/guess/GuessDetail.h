#pragma once

#include "guess/GuessDetailOption.h"
#include "guess/GuessDetailRecord.h"
#include "guess/GuessDetailUser.h"

#include <QJsonValue>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <memory>
#include <vector>

// One guess of the guess detail screen with its options, the user's bet and
// balance. bet_record and user are always there, empty when not sent.
// A plain object the model mapper fills; missing keys leave 0, false or "".
class GuessDetail {
public:
    QString id;
    QString title;
    QString content;
    QString related_type;
    QString related_id;
    double bet_start_time = 0;
    double bet_end_time = 0;
    double bet_countdown_time = 0;
    qint64 bet_status = 0;
    qint64 bet_score_total = 0;
    qint64 bet_count = 0;
    QVariantList bet_score_options;
    std::vector<std::shared_ptr<GuessDetailOption>> options;
    qint64 status = 0;
    std::shared_ptr<GuessDetailRecord> bet_record = std::make_shared<GuessDetailRecord>();
    std::shared_ptr<GuessDetailUser> user = std::make_shared<GuessDetailUser>();
    QString currency_type;

    // Whether the reply gave that key a value (bet_countdown_time tells a
    // running countdown from none).
    bool cameWith(const QString &key) const { return m_present.contains(key); }

    // Null when `value` is no object.
    static std::shared_ptr<GuessDetail> modelWithDictionary(const QVariant &value);
    // The same read straight from the parsed document.
    static std::shared_ptr<GuessDetail> modelWithJSON(const QJsonValue &value);
    // One per object element of a JSON array, in order.
    static std::vector<std::shared_ptr<GuessDetail>> modelsWithArray(const QVariant &array);
    static std::vector<std::shared_ptr<GuessDetail>> modelsWithJSONArray(const QJsonValue &array);

private:
    QSet<QString> m_present;
};
