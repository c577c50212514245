/*
 * Turns the fields of message elements into text attributes and content, and reads them back.
 * attributes() and read() of a class are a pair: a key must be spelled the same in both, or the
 * field silently comes back empty or zero. A read overwrites the fields it covers, so an attribute
 * that is absent resets its field.
 */
#include "im/Elem.h"

namespace im {

QMap<QString, QString> CustomElem::attributes() const
{
    return {{"desc", desc}, {"ext", ext}};
}

void CustomElem::read(const QMap<QString, QString> &attributes, const QString &content)
{
    desc = attributes.value("desc");
    ext = attributes.value("ext");
    // Base64 is plain ASCII, so toLatin1 loses nothing; characters outside its alphabet are
    // skipped.
    data = QByteArray::fromBase64(content.toLatin1());
}

QMap<QString, QString> LocationElem::attributes() const
{
    // Twelve significant digits keep the position exact: the default of six would turn 116.397428
    // into 116.397.
    return {{"desc", desc}, {"lat", QString::number(latitude, 'g', 12)}, {"lng", QString::number(longitude, 'g', 12)}};
}

void LocationElem::read(const QMap<QString, QString> &attributes, const QString &)
{
    desc = attributes.value("desc");
    latitude = attributes.value("lat").toDouble();
    longitude = attributes.value("lng").toDouble();
}

void FaceElem::read(const QMap<QString, QString> &attributes, const QString &content)
{
    index = attributes.value("index").toInt();
    data = QByteArray::fromBase64(content.toLatin1());
}

QMap<QString, QString> FriendSystemElem::attributes() const
{
    return {{"kind", QString::number(kind)}, {"users", users.join(',')}};
}

void FriendSystemElem::read(const QMap<QString, QString> &attributes, const QString &)
{
    kind = attributes.value("kind").toInt();
    // Splitting an empty text would otherwise give a list with one empty user instead of an empty
    // list.
    users = attributes.value("users").split(',', Qt::SkipEmptyParts);
}

QMap<QString, QString> GroupTipsElem::attributes() const
{
    return {{"kind", QString::number(tipsType)}, {"group", groupId}, {"op", opUser}, {"users", userList.join(',')}};
}

void GroupTipsElem::read(const QMap<QString, QString> &attributes, const QString &content)
{
    tipsType = attributes.value("kind").toInt();
    groupId = attributes.value("group");
    opUser = attributes.value("op");
    userList = attributes.value("users").split(',', Qt::SkipEmptyParts);
    text = content;
}

QMap<QString, QString> GroupSystemElem::attributes() const
{
    return {{"kind", QString::number(kind)}, {"group", group}, {"user", user}};
}

void GroupSystemElem::read(const QMap<QString, QString> &attributes, const QString &content)
{
    kind = attributes.value("kind").toInt();
    group = attributes.value("group");
    user = attributes.value("user");
    msg = content;
}

} // namespace im
