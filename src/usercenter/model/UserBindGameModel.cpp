/*
 * Builds the binding form from a JSON file and copies a form by way of its dictionary.
 * createWithDataPack supplies the path, createWithFile reads it through bindFileObject, and a
 * failed read ends in a form without fields, not a null pointer.
 */
#include "usercenter/model/UserBindGameModel.h"

#include "network/KXUpdateDataManager.h"

#include "foundation/Log.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonParseError>

namespace {

// The file's top-level object; nothing for a missing or unreadable file, an
// undecodable text or another kind of top level.
QJsonObject bindFileObject(const QString &path)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return {};
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    // Two cases land here: text that does not parse, and valid JSON whose top is an array. The
    // warning is for the first alone, and an empty file stays silent too.
    if (!document.isObject()) {
        if (error.error != QJsonParseError::NoError && file.size() > 0)
            fnd::log::warn(QStringLiteral("binding form %1: %2 at offset %3")
                               .arg(path, error.errorString())
                               .arg(error.offset));
        return {};
    }
    return document.object();
}

} // namespace

std::shared_ptr<UserBindGameModel> UserBindGameModel::createWithDataPack()
{
    return createWithFile(KXUpdateDataManager::bindTempPath());
}

std::shared_ptr<UserBindGameModel> UserBindGameModel::createWithFile(const QString &path)
{
    const QJsonObject object = bindFileObject(path);
    auto model = create();
    // An empty object stands for each kind of failed read, so the new form is then left as
    // created.
    if (!object.isEmpty())
        model->parseIfJSONObject(object);
    return model;
}

std::shared_ptr<UserBindGameModel> UserBindGameModel::copyThroughDictionary() const
{
    return createWithDictionary(jsonDictionary());
}
