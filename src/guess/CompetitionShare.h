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

// The share texts of a match.
// A plain object the model mapper fills; missing keys leave 0, false or "".
class CompetitionShare {
public:
    QString title;
    QString desc;
    QString pic;
    QString url;

    // Null when `value` is no object.
    static std::shared_ptr<CompetitionShare> modelWithDictionary(const QVariant &value);
    // The same read straight from the parsed document.
    static std::shared_ptr<CompetitionShare> modelWithJSON(const QJsonValue &value);
    // One per object element of a JSON array, in order.
    static std::vector<std::shared_ptr<CompetitionShare>> modelsWithArray(const QVariant &array);
    static std::vector<std::shared_ptr<CompetitionShare>> modelsWithJSONArray(const QJsonValue &array);
};
