#include "network/KXUCMManager.h"

#include "core/kxobject.h"
#include "network/KXHTTPManager.h"
#include "network/KXParamProtocol.h"

#include "net/HTTPRequestOperation.h"

#include "core/KXAppEngine.h"
#include "core/KXSandbox.h"

#include "foundation/Log.h"
#include "foundation/NotificationCenter.h"
#include "foundation/PropertyList.h"

namespace {

const QString kFileName = QStringLiteral("ucm.plist");
const QString kVersionKey = QStringLiteral("version");
const QString kConfigKey = QStringLiteral("config");
const QString kNoVersion = QStringLiteral("0");
const QString kStoreFailed = QStringLiteral("持久化UCM失败！");

// Readers take string values only: a version the server sends as a number
// is kept as its text, so the next comparison still sends it.
QVariant versionText(const QVariant &version)
{
    switch (version.typeId()) {
    case QMetaType::QString:
        return version;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return QString::number(version.toLongLong());
    case QMetaType::Double:
        return QString::number(version.toDouble(), 'g', 15);
    default:
        return QVariant();
    }
}

} // namespace

void KXUCMManager::applicationDidBecomeActive(ui::Application *)
{
    // Queued or running: one fetch at a time.
    if (m_operation && !m_operation->isFinished())
        return;
    QString version = KXAppEngine::stringForUCMKey(kVersionKey);
    if (version.isNull())
        version = kNoVersion;
    m_operation = KXHTTPManager::KX_POST_V1_OLD(
        KXAppEngine::urlForUcm(), CompareAction,
        [version](QVariantMap &params) { KXParamProtocol::setString(params, version, "localConfVersion"); }, {},
        [](const QVariantMap &, const QVariant &data) {
            if (kxobject::isDictionary(data))
                storeConfiguration(data.toMap());
        },
        {});
}

net::HTTPRequestOperation *KXUCMManager::operation() const { return m_operation; }

bool KXUCMManager::storeConfiguration(const QVariantMap &data)
{
    const QVariant config = data.value(kConfigKey);
    if (!kxobject::isDictionary(config)) {
        fnd::log::warn(kStoreFailed);
        return false;
    }
    QVariantMap stored = config.toMap();
    stored.remove(kVersionKey);
    const QVariant version = versionText(data.value(kVersionKey));
    if (version.isValid())
        stored.insert(kVersionKey, version);

    fnd::Error error;
    if (!fnd::PropertyList::writeFile(configurationPath(), stored, fnd::PropertyList::Format::Xml, &error)) {
        fnd::log::warn(kStoreFailed);
        fnd::log::debug(error.localizedDescription());
        return false;
    }
    KXAppEngine::loadUCMConfigDic();
    fnd::NotificationCenter::defaultCenter().post(UpdateSuccessNotification);
    return true;
}

QString KXUCMManager::configurationPath() { return KXSandbox::cachePath() + QLatin1Char('/') + kFileName; }
