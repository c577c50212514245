/*
 * Builds the filter's option tables as lists of small maps and takes the initial selection from
 * them. Each map pairs a title to show with an id or flag, stored under the key its reader looks
 * up.
 */
#include "community/DynamicConditionSelect.h"

#include <QVariantMap>

namespace {

QVariantMap option(const QString &title, const QString &key, const QString &value)
{
    return {{QStringLiteral("title"), title}, {key, value}};
}

} // namespace

// The defaults are read from the first row of each table, so both start as "0"; putting another
// row first changes the default too.
DynamicConditionSelect::DynamicConditionSelect()
    : sexId(sexDataArray().constFirst().toMap().value(SexKey).toString()),
      rankId(rankDataArray().constFirst().toMap().value(RankKey).toString())
{
}

QVariantList DynamicConditionSelect::titleBtnArray()
{
    const QString flag = QStringLiteral("flag");
    return {option(QStringLiteral("选性别"), flag, SexFlag), option(QStringLiteral("看榜单"), flag, RankFlag)};
}

QVariantList DynamicConditionSelect::serverTitleBtnArray()
{
    // The area entry is put before a fresh copy of the two basic titles, giving server, sex, rank.
    QVariantList titles = titleBtnArray();
    titles.prepend(option(QStringLiteral("选大区"), QStringLiteral("flag"), ServerFlag));
    return titles;
}

QVariantList DynamicConditionSelect::sexDataArray()
{
    return {option(QStringLiteral("不限"), SexKey, QStringLiteral("0")),
            option(QStringLiteral("男"), SexKey, QStringLiteral("1")),
            option(QStringLiteral("女"), SexKey, QStringLiteral("2"))};
}

QVariantList DynamicConditionSelect::rankDataArray()
{
    return {option(QStringLiteral("最新"), RankKey, QStringLiteral("0")),
            option(QStringLiteral("日榜"), RankKey, QStringLiteral("1")),
            option(QStringLiteral("周榜"), RankKey, QStringLiteral("2")),
            option(QStringLiteral("总榜"), RankKey, QStringLiteral("3"))};
}
