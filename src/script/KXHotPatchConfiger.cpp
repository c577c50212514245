/*
 * Turns a patch descriptor between its published JSON text, its keyed archive on disk and the
 * values an update compares. Text enters through createWithJSONText, goes to disk through
 * encodeWithCoder and archiveToFile, and returns through unarchiveFromFile and initWithCoder, with
 * null as the answer to input that can't be read. Numbers and the folder name are worked out from
 * the text fields at the time of the call, so they follow a changed field at once.
 */
#include "script/KXHotPatchConfiger.h"

#include "net/JSONSerialization.h"

#include "foundation/KeyedArchive.h"

#include <limits>

namespace {

const QString kHotPatchZipSuffix = QStringLiteral(".zip");

// A text's leading integer as the platform reads numbers in texts: blanks,
// an optional sign, digits; 0 when there are none, the nearest bound when it
// overflows.
qint64 hotPatchIntegerValue(const QString &text)
{
    int i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == u'+' || text.at(i) == u'-'))
        negative = text.at(i++) == u'-';
    qint64 value = 0;
    // Stops at the first character that is not an ASCII digit: "3.7" reads as 3, and a lone "-" as
    // 0.
    for (; i < text.size() && text.at(i) >= u'0' && text.at(i) <= u'9'; ++i) {
        const int digit = text.at(i).unicode() - u'0';
        // Tested before the multiplication, because signed overflow is undefined. After
        // 922337203685477580 a digit 7 still fits and gives the maximum, while an 8 returns here;
        // with a minus sign that 8 gives the minimum, which is the exact value.
        if (value > (std::numeric_limits<qint64>::max() - digit) / 10)
            return negative ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

QString hotPatchArchiveText(const QVariantMap &coder, const QString &key)
{
    // A missing key and a value of another type both give a null text, which the number readers
    // take as 0.
    const QVariant value = coder.value(key);
    return value.metaType().id() == QMetaType::QString ? value.toString() : QString();
}

} // namespace

std::shared_ptr<KXHotPatchConfiger> KXHotPatchConfiger::createWithJSONText(const QString &text)
{
    if (text.isNull())
        return nullptr;
    const std::optional<QJsonValue> value = net::json::parseValue(text.toUtf8(), /*allowFragments=*/true);
    if (!value)
        return nullptr;
    return createWithJSON(*value);
}

QVariant KXHotPatchConfiger::encodeWithCoder() const
{
    QVariantMap coder;
    // Walks the record's field table, so a field added to KX_RECORD is written without a change
    // here; initWithCoder names its keys by hand and needs a line of its own for it.
    for (const kxrecord::Field *field : recordFields().all()) {
        const QVariant value = field->write(*this);
        if (value.isValid())
            coder.insert(field->key, value);
    }
    return coder;
}

std::shared_ptr<KXHotPatchConfiger> KXHotPatchConfiger::initWithCoder(const QVariant &coder)
{
    if (coder.metaType().id() != QMetaType::QVariantMap)
        return nullptr;
    const QVariantMap entries = coder.toMap();
    auto record = std::make_shared<KXHotPatchConfiger>();
    record->md5 = hotPatchArchiveText(entries, QStringLiteral("md5"));
    record->version = hotPatchArchiveText(entries, QStringLiteral("version"));
    record->patchUrl = hotPatchArchiveText(entries, QStringLiteral("patchUrl"));
    record->updateTime = hotPatchArchiveText(entries, QStringLiteral("updateTime"));
    record->packageName = hotPatchArchiveText(entries, QStringLiteral("packageName"));
    record->signature = hotPatchArchiveText(entries, QStringLiteral("signature"));
    return record;
}

bool KXHotPatchConfiger::archiveToFile(const QString &path, fnd::Error *error) const
{
    return fnd::KeyedArchive::writeFile(path, encodeWithCoder(), error);
}

std::shared_ptr<KXHotPatchConfiger> KXHotPatchConfiger::unarchiveFromFile(const QString &path)
{
    const std::optional<QVariant> root = fnd::KeyedArchive::readFile(path);
    return root ? initWithCoder(*root) : nullptr;
}

std::optional<QString> KXHotPatchConfiger::packageFolderName() const { return packageFolderName(packageName); }

std::optional<QString> KXHotPatchConfiger::packageFolderName(const QString &packageName)
{
    if (!packageName.endsWith(kHotPatchZipSuffix))
        return std::nullopt;
    const QString stem = packageName.chopped(kHotPatchZipSuffix.size());
    // The stem is joined to a directory path, so it must stay one component below it:
    // "patch_7.zip" gives "patch_7", while "..zip" leaves "." and is refused. Any ".." is refused
    // too, even inside a name such as "a..b.zip".
    if (stem.isEmpty() || stem == u"." || stem.contains(u'/') || stem.contains(u'\\') || stem.contains(u"..")
        || stem.contains(QChar(0)))
        return std::nullopt;
    return stem;
}

qint64 KXHotPatchConfiger::integerValue(const QString &text) { return hotPatchIntegerValue(text); }

qint64 KXHotPatchConfiger::versionNumber() const { return hotPatchIntegerValue(version); }

qint64 KXHotPatchConfiger::updateTimeNumber() const { return hotPatchIntegerValue(updateTime); }
