#pragma once

#include "guess/CompetitionShare.h"
#include "guess/CompetitionTeam.h"

#include <QJsonValue>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <memory>
#include <vector>

// A match (competition.match): status 0 not started, 1 running, 2 finished;
// teams left first.
// A plain object the model mapper fills; missing keys leave 0, false or "".
class CompetitionDetail {
public:
    QString cover_pic;
    QString match_id;
    QString short_name;
    QString title;
    QString phase;
    QString date;
    QString time;
    double timestamp = 0;
    qint64 status = 0;
    std::vector<std::shared_ptr<CompetitionTeam>> teams;
    QVariantList video_url;
    QString item_id;
    std::shared_ptr<CompetitionShare> share = std::make_shared<CompetitionShare>();
    QString webview;
    bool has_ding = false;
    qint64 ding_team = 0;

    // Null when `value` is no object.
    static std::shared_ptr<CompetitionDetail> modelWithDictionary(const QVariant &value);
    // The same read straight from the parsed document.
    static std::shared_ptr<CompetitionDetail> modelWithJSON(const QJsonValue &value);
    // One per object element of a JSON array, in order.
    static std::vector<std::shared_ptr<CompetitionDetail>> modelsWithArray(const QVariant &array);
    static std::vector<std::shared_ptr<CompetitionDetail>> modelsWithJSONArray(const QJsonValue &array);
};
