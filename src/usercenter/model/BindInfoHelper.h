#pragma once

#include <QString>
#include <QVariantList>

#include <memory>
#include <optional>

class UserBindGameModel;
class UserBindGameModelData;

// What the binding screens ask of the data pack's binding files: the rows
// of a choice table, a row's picture by name, a form field by alias and the
// display text of a stored two-level value. Every call reads the files
// again; every miss is an empty answer, never an error.
class BindInfoHelper {
public:
    // The "data" rows of the choice table; nothing for a missing file, a
    // text that is no JSON object or a table without "data".
    static std::optional<QVariantList> dataArrayWithTableName(const QString &tableName);
    // icon_ossdata of the first row of that name, or a null text.
    static QString imgUrlStrWithNameKey(const QString &name, const QVariantList &tableDatas);
    static QString imgUrlStrWithNameKey(const QString &name, const QString &tableName);
    // The binding form as the data pack holds it; null when the file cannot
    // be read or is not an object at its top.
    static std::shared_ptr<UserBindGameModel> getConfigureModel();
    // The last field of that alias: a later definition overrides an earlier.
    static std::shared_ptr<UserBindGameModelData> getConfigureDataModelWithAlias(const QString &alias,
                                                                                  const UserBindGameModel *bindModel);
    static std::shared_ptr<UserBindGameModelData> getConfigureDataModelWithAlias(const QString &alias);
    // "<region><valuesplit><server>" for the stored id of a second-level row
    // of a table-backed two-level field; a null text for any other field,
    // an unknown id or a row whose region is missing.
    static QString showFieldWithCurrentText(const QString &currentText, const UserBindGameModelData &modelData);
};
