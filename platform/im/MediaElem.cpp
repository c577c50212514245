/*
 * Converts picture, sound and file elements to and from the string maps that messages are stored
 * and sent as, and fetches their uploaded copies through HttpFiles. Reading accepts whatever the
 * map holds, with missing values becoming empty or 0. The checks come separately: keepOnly filters
 * a picture's items with isSafe, and each download tests its item again.
 */
#include "im/MediaElem.h"

#include "im/HttpFiles.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace im {
namespace {

QMap<QString, QString> uploadAttributes(const UploadedItem &item)
{
    return {{"uuid", item.uuid}, {"url", item.url}, {"size", QString::number(item.size)}};
}

// A missing or unreadable size becomes 0, which isSafe accepts; a missing uuid is refused there.
UploadedItem uploadFrom(const QMap<QString, QString> &attributes)
{
    return {attributes.value("uuid"), attributes.value("url"), attributes.value("size").toLongLong()};
}

} // namespace

// The uuid must be 1 to 64 letters, digits or hyphens. An empty base refuses every item, so
// nothing passes before the server's base is known.
bool UploadedItem::isSafe(const QString &uploadBase) const
{
    static const QRegularExpression uuidPattern(QStringLiteral("^[0-9A-Za-z-]{1,64}$"));
    return uuidPattern.match(uuid).hasMatch() && !uploadBase.isEmpty() && url.startsWith(uploadBase)
        && !url.contains(QLatin1String("/../")) && size >= 0;
}

// The map is flat, so the whole item list travels as one compact JSON string. Sizes are written as
// doubles, exact up to 2^53 and thus far beyond the 16 MiB limit.
QMap<QString, QString> ImageElem::attributes() const
{
    QJsonArray list;
    for (const Item &item : items) {
        list.append(QJsonObject{{"type", item.type}, {"width", item.width}, {"height", item.height},
                                {"uuid", item.uuid}, {"url", item.url}, {"size", double(item.size)}});
    }
    QMap<QString, QString> attributes{{"items", QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact))}};
    // A picture not uploaded yet is stored with its file, so that a resend
    // after a restart still has it. It never travels so: a message goes once
    // its items are there, and what arrives keeps no path (keepOnly).
    if (items.isEmpty() && !path.isEmpty())
        attributes.insert("path", path);
    return attributes;
}

void ImageElem::read(const QMap<QString, QString> &attributes, const QString &)
{
    items.clear();
    path = attributes.value("path");
    // Broken or absent JSON gives an empty array, hence no items and no error.
    const QJsonArray list = QJsonDocument::fromJson(attributes.value("items").toUtf8()).array();
    for (const QJsonValue &value : list) {
        const QJsonObject object = value.toObject();
        Item item;
        item.type = object.value("type").toInt();
        item.width = object.value("width").toInt();
        item.height = object.value("height").toInt();
        item.uuid = object.value("uuid").toString();
        item.url = object.value("url").toString();
        // Read as a double because toInt would give 0 for a size beyond the int range.
        item.size = qint64(object.value("size").toDouble());
        items.append(item);
    }
}

// The path is cleared so that a received picture cannot name a file on this device. False means
// that no usable item is left.
bool ImageElem::keepOnly(const QString &uploadBase)
{
    path.clear();
    items.removeIf([&](const Item &item) {
        return item.type < Original || item.type > Large || !item.isSafe(uploadBase);
    });
    return !items.isEmpty();
}

void ImageElem::Item::getImage(const QString &path, Succ ok, Fail fail) const
{
    // The item is only read during this call, so it need not outlive the transfer.
    HttpFiles::download(*this, path, std::move(ok), std::move(fail));
}

void SoundElem::getSound(const QString &path, Succ ok, Fail fail) const
{
    HttpFiles::download(upload, path, std::move(ok), std::move(fail));
}

QMap<QString, QString> SoundElem::attributes() const
{
    QMap<QString, QString> attributes = uploadAttributes(upload);
    attributes.insert("second", QString::number(second));
    return attributes;
}

void SoundElem::read(const QMap<QString, QString> &attributes, const QString &)
{
    upload = uploadFrom(attributes);
    second = attributes.value("second").toInt();
}

QMap<QString, QString> FileElem::attributes() const
{
    QMap<QString, QString> attributes = uploadAttributes(upload);
    attributes.insert("name", fileName);
    return attributes;
}

// A name like "../../docs/a.txt" is cut to "a.txt"; one ending in a slash becomes empty.
void FileElem::read(const QMap<QString, QString> &attributes, const QString &)
{
    upload = uploadFrom(attributes);
    // Only the name: a received file is saved where this device chooses.
    fileName = QFileInfo(attributes.value("name")).fileName();
}

} // namespace im
