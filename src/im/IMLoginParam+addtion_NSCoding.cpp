/*
 * Turns a login parameter into archive bytes and back by way of a map with four named fields. Both
 * directions share the key constants, so they must change together.
 */
#include "im/IMLoginParam+addtion_NSCoding.h"

#include "foundation/KeyedArchive.h"

#include <QVariantMap>

namespace {

// These texts are part of the stored format: after renaming one, archives written earlier read
// back with that field empty or 0.
const QString kAccountType = QStringLiteral("kAccountType");
const QString kIdentifier = QStringLiteral("kIdentifier");
const QString kUserSig = QStringLiteral("kUserSig");
const QString kSdkAppId = QStringLiteral("kSdkAppId");

} // namespace

QByteArray addtion_NSCoding::encodeWithCoder(const im::LoginParam &param)
{
    const QVariantMap fields{{kAccountType, param.accountType},
                             {kIdentifier, param.identifier},
                             {kUserSig, param.userSig},
                             {kSdkAppId, qint64(param.sdkAppId)}};
    // A failed encoding yields an empty array, so callers must check for that before storing it.
    return fnd::KeyedArchive::encode(fields).value_or(QByteArray());
}

std::optional<im::LoginParam> addtion_NSCoding::initWithCoder(const QByteArray &archive)
{
    const std::optional<QVariant> tree = fnd::KeyedArchive::decode(archive);
    if (!tree || tree->typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariantMap fields = tree->toMap();
    im::LoginParam param;
    // A missing field does not fail the decoding: texts become empty and the number 0, so a
    // returned parameter may be incomplete.
    param.accountType = fields.value(kAccountType).toString();
    param.identifier = fields.value(kIdentifier).toString();
    param.userSig = fields.value(kUserSig).toString();
    param.sdkAppId = int(fields.value(kSdkAppId).toLongLong());
    return param;
}
