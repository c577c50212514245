/*
 * Looks things up in JSON files of the data pack. Both kinds of file are read by
 * bindHelperFileObject: choice tables through dataArrayWithTableName, the form through
 * getConfigureModel. showFieldWithCurrentText joins two tables by following a row's parentid.
 * Nothing is cached, so for many lookups it is cheaper to load the rows or the form once and call
 * the overloads that take them.
 */
#include "usercenter/model/BindInfoHelper.h"

#include "usercenter/model/UserBindGameModel.h"

#include "core/KXCommons.h"
#include "network/KXUpdateDataManager.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

const QString kBindRowsKey = QStringLiteral("data");
const QString kBindRowIdKey = QStringLiteral("id");
const QString kBindRowNameKey = QStringLiteral("name");
const QString kBindRowParentKey = QStringLiteral("parentid");
const QString kBindRowIconKey = QStringLiteral("icon_ossdata");
const QString kBindTwoStageTemplate = QStringLiteral("TwoStageList");

// The file's top-level object; nothing for a missing or unreadable file or
// any other kind of top level.
std::optional<QVariantMap> bindHelperFileObject(const QString &path)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Broken JSON gives a null document, so the isObject test below catches parse errors as well
    // as arrays.
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    if (!document.isObject())
        return std::nullopt;
    return document.object().toVariantMap();
}

// Table ids are numbers in some packs and texts in others; a stored value
// is always text, so both sides are compared as text.
QString bindRowText(const QVariantMap &row, const QString &key) { return KBaseContent::getDicValueForKey(row.value(key)); }

// The last row whose member equals the text.
std::optional<QVariantMap> lastBindRowWith(const QVariantList &rows, const QString &key, const QString &text)
{
    // Walks backwards so that the later of two rows with the same value wins.
    for (auto it = rows.crbegin(); it != rows.crend(); ++it) {
        const QVariantMap row = it->toMap();
        // The contains test keeps a row without the member from matching an empty search text.
        if (it->typeId() == QMetaType::QVariantMap && row.contains(key) && bindRowText(row, key) == text)
            return row;
    }
    return std::nullopt;
}

} // namespace

std::optional<QVariantList> BindInfoHelper::dataArrayWithTableName(const QString &tableName)
{
    const auto table = bindHelperFileObject(KXUpdateDataManager::getUserGameBindPath(tableName));
    // A missing "data" gives an invalid variant, which fails the type test like any other
    // non-list. An empty list passes and is returned as an empty list, not as nothing.
    if (!table || table->value(kBindRowsKey).typeId() != QMetaType::QVariantList)
        return std::nullopt;
    return table->value(kBindRowsKey).toList();
}

QString BindInfoHelper::imgUrlStrWithNameKey(const QString &name, const QVariantList &tableDatas)
{
    // Takes the first match, unlike the id and alias lookups, which take the last. A matching row
    // without an icon ends the search with a null text.
    for (const QVariant &row : tableDatas) {
        const QVariantMap fields = row.toMap();
        if (row.typeId() == QMetaType::QVariantMap && fields.contains(kBindRowNameKey)
            && fields.value(kBindRowNameKey).toString() == name)
            return fields.value(kBindRowIconKey).toString();
    }
    return {};
}

QString BindInfoHelper::imgUrlStrWithNameKey(const QString &name, const QString &tableName)
{
    const auto rows = dataArrayWithTableName(tableName);
    return rows ? imgUrlStrWithNameKey(name, *rows) : QString();
}

std::shared_ptr<UserBindGameModel> BindInfoHelper::getConfigureModel()
{
    const auto form = bindHelperFileObject(KXUpdateDataManager::bindTempPath());
    return form ? UserBindGameModel::createWithDictionary(*form) : nullptr;
}

std::shared_ptr<UserBindGameModelData> BindInfoHelper::getConfigureDataModelWithAlias(const QString &alias,
                                                                                       const UserBindGameModel *bindModel)
{
    if (!bindModel)
        return nullptr;
    // The records are shared pointers, so the returned field stays valid after the model is gone.
    const auto fields = bindModel->data.records();
    for (auto it = fields.crbegin(); it != fields.crend(); ++it) {
        if (*it && (*it)->alias == alias)
            return *it;
    }
    return nullptr;
}

std::shared_ptr<UserBindGameModelData> BindInfoHelper::getConfigureDataModelWithAlias(const QString &alias)
{
    // The model lives only for this call. If the form could not be read, get() passes null and the
    // answer is null.
    const auto model = getConfigureModel();
    return getConfigureDataModelWithAlias(alias, model.get());
}

QString BindInfoHelper::showFieldWithCurrentText(const QString &currentText, const UserBindGameModelData &modelData)
{
    if (modelData.gototemplate != kBindTwoStageTemplate || !KXCommons::judgeNil(modelData.apiname))
        return {};
    // A table that cannot be read counts as empty, so the lookup below misses and the result is a
    // null text.
    const QVariantList children = dataArrayWithTableName(modelData.subdatasourcetable).value_or(QVariantList());
    const QVariantList parents = dataArrayWithTableName(modelData.datasourcetable).value_or(QVariantList());
    const auto child = lastBindRowWith(children, kBindRowIdKey, currentText);
    if (!child)
        return {};
    // For example, id "12" finds the child {id 12, parentid 3, name "S2"}; parentid 3 finds the
    // parent {id "3", name "East"}; with the split "-" the result is "East-S2".
    const auto parent = lastBindRowWith(parents, kBindRowIdKey, bindRowText(*child, kBindRowParentKey));
    if (!parent)
        return {};
    return bindRowText(*parent, kBindRowNameKey) + modelData.valuesplit.toString() + bindRowText(*child, kBindRowNameKey);
}
