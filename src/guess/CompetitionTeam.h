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

// A team of a match.
// A plain object the model mapper fills; missing keys leave 0, false or "".
class CompetitionTeam {
public:
    QString id;
    QString name;
    QString logo;
    qint64 score = 0;
    qint64 ding = 0;

    // Null when `value` is no object.
    static std::shared_ptr<CompetitionTeam> modelWithDictionary(const QVariant &value);
    // The same read straight from the parsed document.
    static std::shared_ptr<CompetitionTeam> modelWithJSON(const QJsonValue &value);
    // One per object element of a JSON array, in order.
    static std::vector<std::shared_ptr<CompetitionTeam>> modelsWithArray(const QVariant &array);
    static std::vector<std::shared_ptr<CompetitionTeam>> modelsWithJSONArray(const QJsonValue &array);
};
