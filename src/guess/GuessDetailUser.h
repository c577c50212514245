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

// The current user inside a GuessDetail.
// A plain object the model mapper fills; missing keys leave 0, false or "".
class GuessDetailUser {
public:
    QString nickname;
    qint64 usable_score = 0;

    // Null when `value` is no object.
    static std::shared_ptr<GuessDetailUser> modelWithDictionary(const QVariant &value);
    // The same read straight from the parsed document.
    static std::shared_ptr<GuessDetailUser> modelWithJSON(const QJsonValue &value);
    // One per object element of a JSON array, in order.
    static std::vector<std::shared_ptr<GuessDetailUser>> modelsWithArray(const QVariant &array);
    static std::vector<std::shared_ptr<GuessDetailUser>> modelsWithJSONArray(const QJsonValue &array);
};
