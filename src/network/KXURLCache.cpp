#include "network/KXURLCache.h"

#include "net/JSONSerialization.h"

#include "core/KXAppEngine.h"
#include "core/KXClock.h"
#include "core/KXCommons.h"

#include "foundation/AtomicFile.h"
#include "foundation/Crypto.h"
#include "foundation/Log.h"
#include "foundation/PropertyList.h"
#include "foundation/Reachability.h"
#include "foundation/Sandbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <memory>

namespace {

const QString kInfoSuffix = QStringLiteral("_infoFile");
const QString kLastKey = QStringLiteral("last");
const QString kRemoved = QStringLiteral("清除对应缓存成功");

struct Piece {
    QString name;
    QString value;
    QString text;
};

// The body's "name=value" pieces; those without "=" carry no pair.
QList<Piece> bodyPieces(const net::URLRequest &request)
{
    QList<Piece> pieces;
    const QString body = QString::fromUtf8(request.body());
    if (body.isEmpty())
        return pieces;
    for (const QString &text : body.split(QLatin1Char('&'))) {
        const qsizetype equals = text.indexOf(QLatin1Char('='));
        if (equals < 0)
            continue;
        pieces.append(Piece{text.left(equals), text.mid(equals + 1), text});
    }
    return pieces;
}

double nowSeconds() { return double(KXClock::now().toMSecsSinceEpoch()) / 1000.0; }

bool ensureFolder(const QString &path)
{
    return QFileInfo(path).isDir() || QDir().mkpath(path);
}

QByteArray jsonText(const QVariant &object)
{
    const int type = object.metaType().id();
    if (type == QMetaType::QVariantMap || type == QMetaType::QVariantHash)
        return QJsonDocument(QJsonObject::fromVariantMap(object.toMap())).toJson(QJsonDocument::Indented);
    if (type == QMetaType::QVariantList)
        return QJsonDocument(QJsonArray::fromVariantList(object.toList())).toJson(QJsonDocument::Indented);
    // A bare value: the text of a one-element array without its brackets.
    const QByteArray wrapped = QJsonDocument(QJsonArray{QJsonValue::fromVariant(object)}).toJson(QJsonDocument::Compact);
    return wrapped.mid(1, wrapped.size() - 2);
}

std::unique_ptr<KXURLCache> &instance()
{
    static std::unique_ptr<KXURLCache> cache;
    return cache;
}

} // namespace

KXURLCache::KXURLCache()
    : m_root(fnd::Sandbox::root()), m_path(KXCommons::getLibraryCachesPath() + QStringLiteral("/urlCache")),
      m_apiTimeDic(KXAppEngine::dictionaryForSystemKey(QStringLiteral("CacheApiTime")).value_or(QVariantMap()))
{
    if (!ensureFolder(m_path))
        fnd::log::warn(QStringLiteral("the response cache folder %1 cannot be made").arg(m_path));
}

KXURLCache &KXURLCache::shareInstache()
{
    std::unique_ptr<KXURLCache> &cache = instance();
    if (!cache || cache->m_root != fnd::Sandbox::root())
        cache.reset(new KXURLCache());
    return *cache;
}

double KXURLCache::timeToLive(const QString &action) const
{
    if (action.isNull())
        return 0;
    const QVariant value = m_apiTimeDic.value(action);
    bool ok = false;
    const double seconds = value.metaType().id() == QMetaType::QString ? value.toString().toDouble(&ok)
                                                                       : value.toDouble(&ok);
    return ok ? seconds : 0;
}

namespace {

QString storeKeyOf(const net::URLRequest &request, const QList<Piece> &pieces)
{
    QString key = QString::fromUtf8(request.url().toEncoded());
    for (const Piece &piece : pieces) {
        if (piece.name == QLatin1String("sign") || piece.name == QLatin1String("time")
            || piece.name == QLatin1String("osVersion"))
            continue;
        key += QLatin1Char('&') + piece.text;
    }
    return key;
}

QString valueOf(const QList<Piece> &pieces, const QString &name)
{
    for (const Piece &piece : pieces) {
        if (piece.name == name)
            return piece.value;
    }
    return QString();
}

QString itemIdOf(const QList<Piece> &pieces)
{
    for (const Piece &piece : pieces) {
        if (piece.name == QLatin1String("params[id]") || piece.name == QLatin1String("params[topicId]"))
            return piece.value;
    }
    return QString();
}

} // namespace

QString KXURLCache::storeKeyForRequest(const net::URLRequest &request)
{
    return storeKeyOf(request, bodyPieces(request));
}

QString KXURLCache::bodyValue(const net::URLRequest &request, const QString &name)
{
    return valueOf(bodyPieces(request), name);
}

QString KXURLCache::actionForRequest(const net::URLRequest &request)
{
    return bodyValue(request, QStringLiteral("api"));
}

QString KXURLCache::itemIdForRequest(const net::URLRequest &request)
{
    return itemIdOf(bodyPieces(request));
}

QString KXURLCache::cachePathForRequest(const net::URLRequest &request)
{
    // Every request is looked up here before it is sent: its body is split once.
    const QList<Piece> pieces = bodyPieces(request);
    // Values in the body are percent-escaped, so the action and the id cannot
    // carry a path separator into the name.
    const QString name = fnd::crypto::md5Hex(storeKeyOf(request, pieces)) + valueOf(pieces, QStringLiteral("api"))
        + itemIdOf(pieces);
    return shareInstache().m_path + QLatin1Char('/') + name;
}

QString KXURLCache::infoPathForRequest(const net::URLRequest &request)
{
    return cachePathForRequest(request) + kInfoSuffix;
}

bool KXURLCache::requestNeedCache(const net::URLRequest &request)
{
    return shareInstache().timeToLive(actionForRequest(request)) > 0;
}

KXResponse KXURLCache::getDataWithRequest(const net::URLRequest &request, const KXObjectClass &dataClass)
{
    const QString path = cachePathForRequest(request);
    if (!QFileInfo(path).isFile())
        return KXResponse();
    if (!dataClass.isNull())
        return KXResponse(dataClass.createWithPath(path));
    const std::optional<QByteArray> bytes = fnd::AtomicFile::readFile(path);
    if (!bytes)
        return KXResponse();
    const std::optional<QVariant> decoded = net::json::parse(*bytes, true);
    return decoded ? KXResponse(*decoded) : KXResponse();
}

bool KXURLCache::requestIsExiper(const net::URLRequest &request)
{
    double last = 0;
    const std::optional<QVariant> info = fnd::PropertyList::readFile(infoPathForRequest(request));
    if (info)
        last = info->toMap().value(kLastKey).toString().toDouble();
    const double ttl = shareInstache().timeToLive(actionForRequest(request));
    return nowSeconds() - last > ttl;
}

bool KXURLCache::storeData(const KXResponse &answer, const net::URLRequest &request)
{
    if (answer.isNull())
        return false;
    KXURLCache &cache = shareInstache();
    // Made again after a clear, so answers are kept for the rest of the run too.
    if (!ensureFolder(cache.m_path))
        return false;
    const QString path = cachePathForRequest(request);
    fnd::Error error;
    const QVariantMap info{{kLastKey, QString::asprintf("%f", nowSeconds())}};
    if (!fnd::PropertyList::writeFile(path + kInfoSuffix, info, fnd::PropertyList::Format::Xml, &error))
        fnd::log::warn(QStringLiteral("cache information not written: %1").arg(error.localizedDescription()));
    const bool written = answer.isRecord() ? answer.record()->writeToPath(path, &error)
                                           : fnd::AtomicFile::writeFile(path, jsonText(answer.object()), &error);
    if (!written)
        fnd::log::warn(QStringLiteral("cached answer not written: %1").arg(error.localizedDescription()));
    return written;
}

void KXURLCache::clearCacheWithParam(const QVariantMap &param)
{
    const QString folder = shareInstache().m_path;
    if (!fnd::Reachability::shared().isReachable())
        return;
    QStringList values;
    for (const QVariant &value : param)
        values.append(value.toString());
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    for (const QString &name : names) {
        const bool matches = std::all_of(values.cbegin(), values.cend(),
                                         [&name](const QString &value) { return name.contains(value); });
        if (matches && QFile::remove(folder + QLatin1Char('/') + name))
            fnd::log::info(kRemoved);
    }
}

void KXURLCache::clearCacheWithRequest(const net::URLRequest &request)
{
    const QString path = cachePathForRequest(request);
    if (QFileInfo(path).isFile() && QFile::remove(path))
        fnd::log::info(kRemoved);
}

void KXURLCache::clear()
{
    if (QDir(shareInstache().m_path).removeRecursively())
        fnd::log::info(QStringLiteral("clear cache success"));
}
