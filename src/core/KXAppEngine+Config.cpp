// The configuration readers of KXAppEngine: the system configuration and the
// colour tables from the bundle, the remote configuration from the caches
// folder or the bundle, the server environment and the base addresses.
//
// Main thread only, like the launch handlers and theme switches that load them.

#include "core/KXAppEngine.h"

#include "core/KXSandbox.h"
#include "core/kxcolor.h"
#include "core/kxscan.h"

#include "foundation/Bundle.h"
#include "foundation/Log.h"
#include "foundation/PropertyList.h"
#include "foundation/Sandbox.h"
#include "foundation/UserDefaults.h"

#include <QFileInfo>
#include <QUrl>

#include <array>

namespace {

const QString kSystemConfigFile = QStringLiteral("SystemConfiguration.plist");
const QString kUcmFile = QStringLiteral("ucm.plist");
const QString kDayColorFile = QStringLiteral("KXColorConfiger.plist");
const QString kNightColorFile = QStringLiteral("night__KXColorConfiger.plist");

const QString kPlantformTypeKey = QStringLiteral("KX_PLANTFORM_TYPE");
const QString kAddressTableKey = QStringLiteral("服务器地址");
const QString kDefaultEnvironmentKey = QStringLiteral("default");
const QString kAddressError = QStringLiteral("获取接口地址配置出错！");

constexpr int kNightTheme = 1;

// Environment names by KXPlantformType; also the game API's address keys.
const std::array<QString, 3> kEnvironmentNames = {
    QStringLiteral("gameForOnline"), QStringLiteral("gameForPerOnline"), QStringLiteral("gameForRD")};

// Address keys by KXApiType, then by environment. The guessing game's test key
// really ends in "Rd".
const std::array<std::array<const char *, 3>, 10> kAddressKeys = {{
    {"gameForOnline", "gameForPerOnline", "gameForRD"},
    {"userForOnline", "userForPerOnline", "userForRD"},
    {"ucmForOnline", "ucmForPerOnline", "ucmForRD"},
    {"luaForOnline", "luaForPerOnline", "luaForRD"},
    {"videoLuaForOnline", "videoLuaForPerOnline", "videoLuaForRD"},
    {"videoWorkForOnline", "videoWorkForPerOnline", "videoWorkForRD"},
    {"upLoadApiForOnline", "upLoadApiForPerOnline", "upLoadApiForRD"},
    {"betApiForOnline", "betApiForPerOnline", "betApiForRd"},
    {"advertApiForOnline", "advertApiForPerOnline", "advertApiForRD"},
    {"selfAdvertApiForOnline", "selfAdvertApiForPerOnline", "selfAdvertApiForRD"},
}};

// A dictionary held for the files it came from. The process normally keeps
// one bundle and one sandbox for its life; a test that points either
// elsewhere reads that place's files afresh instead of the old dictionary.
struct Held {
    QString origin;
    std::optional<QVariantMap> dictionary;

    const std::optional<QVariantMap> &forOrigin(const QString &current)
    {
        if (origin != current) {
            origin = current;
            dictionary.reset();
        }
        return dictionary;
    }
};

Held g_system;
Held g_ucm;
Held g_color;
QHash<QString, QColor> g_colorCache;
// Each colour key's first colour in the dictionary held now: every row and
// tile made asks for the same few keys. Emptied with g_colorCache.
QHash<QString, QColor> g_keyColors;

QString bundleOrigin() { return fnd::Bundle::path(); }
QString sandboxAndBundleOrigin() { return fnd::Sandbox::root() + QLatin1Char('\n') + fnd::Bundle::path(); }

// A property list whose root is a dictionary; a missing or damaged file gives
// nothing and a line that says where.
std::optional<QVariantMap> readDictionary(const QString &path)
{
    if (!QFileInfo::exists(path)) {
        fnd::log::warn(QStringLiteral("configuration file missing: %1").arg(path));
        return std::nullopt;
    }
    fnd::Error error;
    const std::optional<QVariant> root = fnd::PropertyList::readFile(path, &error);
    if (!root) {
        fnd::log::error(QStringLiteral("configuration file unreadable: %1").arg(error.localizedDescription()));
        return std::nullopt;
    }
    if (root->typeId() != QMetaType::QVariantMap) {
        fnd::log::error(QStringLiteral("configuration file %1: expected dict at root").arg(path));
        return std::nullopt;
    }
    return root->toMap();
}

std::optional<QVariantMap> readUcm()
{
    const QString downloaded = KXSandbox::cachePath() + QLatin1Char('/') + kUcmFile;
    // A downloaded file that does not parse is not replaced by the bundle's.
    if (QFileInfo::exists(downloaded))
        return readDictionary(downloaded);
    return readDictionary(fnd::Bundle::resource(kUcmFile));
}

bool isNightTheme()
{
    const auto theme = KXAppEngine::themeManager();
    return theme && theme->themeType() == kNightTheme;
}

// The configuration value under the key, missing keys logged.
std::optional<QVariant> systemValue(const QString &key)
{
    if (key.isNull())
        return std::nullopt;
    const QVariantMap system = KXAppEngine::systemConfigDic();
    const auto found = system.constFind(key);
    if (found == system.constEnd()) {
        fnd::log::error(QStringLiteral("获取System配置出错：%1").arg(key));
        return std::nullopt;
    }
    return found.value();
}

QColor cachedColor(const QString &text)
{
    const auto cached = g_colorCache.constFind(text);
    if (cached != g_colorCache.constEnd())
        return cached.value();
    const QColor color = kxcolor::kx_colorWithHexString(text);
    if (color.isValid())
        g_colorCache.insert(text, color);
    return color;
}

QString movedToServer(const QByteArray &base, const QString &address)
{
    const QUrl server(QString::fromUtf8(base));
    QUrl url(address);
    if (!server.isValid() || !url.isValid())
        return address;
    url.setScheme(server.scheme());
    url.setHost(server.host());
    url.setPort(server.port());
    return url.toString();
}

// Tests reach a development server on a free port through $KX_SERVER_BASE.
// Every request asks for its address: the last one moved is kept for the
// same base and address, so the two are not parsed again each time.
QString withServerBase(const QString &address)
{
    const QByteArray base = qgetenv("KX_SERVER_BASE");
    if (base.isEmpty() || address.isEmpty())
        return address;
    struct Moved {
        QByteArray base;
        QString address;
        QString moved;
    };
    thread_local Moved last;
    if (last.base != base || last.address != address)
        last = {base, address, movedToServer(base, address)};
    return last.moved;
}

} // namespace

// ---- dictionaries -----------------------------------------------------------------

QVariantMap KXAppEngine::systemConfigDic()
{
    if (!g_system.forOrigin(bundleOrigin()))
        g_system.dictionary = readDictionary(fnd::Bundle::resource(kSystemConfigFile));
    return g_system.dictionary.value_or(QVariantMap());
}

QVariantMap KXAppEngine::ucmConfigDic()
{
    if (!g_ucm.forOrigin(sandboxAndBundleOrigin()))
        g_ucm.dictionary = readUcm();
    return g_ucm.dictionary.value_or(QVariantMap());
}

QVariantMap KXAppEngine::loadUCMConfigDic()
{
    g_ucm.forOrigin(sandboxAndBundleOrigin());
    g_ucm.dictionary = readUcm();
    return g_ucm.dictionary.value_or(QVariantMap());
}

QVariantMap KXAppEngine::colorConfigDic()
{
    if (!g_color.forOrigin(bundleOrigin()))
        return loadColorConfigDic();
    return *g_color.dictionary;
}

QVariantMap KXAppEngine::loadColorConfigDic()
{
    g_color.forOrigin(bundleOrigin());
    g_color.dictionary = readDictionary(fnd::Bundle::resource(isNightTheme() ? kNightColorFile : kDayColorFile));
    g_colorCache.clear();
    g_keyColors.clear();
    return g_color.dictionary.value_or(QVariantMap());
}

QHash<QString, QColor> &KXAppEngine::colorConfigCache() { return g_colorCache; }

// ---- system readers ---------------------------------------------------------------

QString KXAppEngine::stringForSystemKey(const QString &key)
{
    const auto value = systemValue(key);
    if (!value || value->typeId() != QMetaType::QString)
        return {};
    return value->toString();
}

std::optional<QVariantMap> KXAppEngine::dictionaryForSystemKey(const QString &key)
{
    const auto value = systemValue(key);
    if (!value || value->typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    return value->toMap();
}

std::optional<QVariantList> KXAppEngine::arrayForSystemKey(const QString &key)
{
    const auto value = systemValue(key);
    if (!value || value->typeId() != QMetaType::QVariantList)
        return std::nullopt;
    return value->toList();
}

// ---- remote readers ---------------------------------------------------------------

QString KXAppEngine::stringForUCMKey(const QString &key)
{
    if (key.isNull())
        return {};
    const QVariant value = ucmConfigDic().value(key);
    if (value.typeId() != QMetaType::QString)
        return {};
    return value.toString();
}

bool KXAppEngine::boolForUCMKey(const QString &key) { return kxscan::leadingBool(stringForUCMKey(key)); }

// ---- colours ----------------------------------------------------------------------

QString KXAppEngine::stringForColorKey(const QString &colorKey)
{
    if (colorKey.isNull())
        return {};
    const QVariant value = colorConfigDic().value(colorKey);
    if (value.typeId() != QMetaType::QString)
        return {};
    return value.toString();
}

QColor KXAppEngine::colorForColorKey(const QString &colorKey)
{
    if (colorKey.isNull())
        return {};
    // A dictionary read afresh (another bundle) empties the colours kept.
    if (!g_color.forOrigin(bundleOrigin()))
        loadColorConfigDic();
    const auto kept = g_keyColors.constFind(colorKey);
    if (kept != g_keyColors.constEnd())
        return kept.value();
    const QString text = stringForColorKey(colorKey);
    const QColor color = text.isEmpty() ? QColor() : cachedColor(text.section(QLatin1Char('-'), 0, 0));
    g_keyColors.insert(colorKey, color);
    return color;
}

QList<QColor> KXAppEngine::arrayForColorKey(const QString &colorKey)
{
    QList<QColor> colors;
    const QString text = stringForColorKey(colorKey);
    if (text.isEmpty())
        return colors;
    for (const QString &part : text.split(QLatin1Char('-'))) {
        const QColor color = cachedColor(part);
        if (color.isValid())
            colors.append(color);
    }
    return colors;
}

QImage KXAppEngine::imageForColorKey(const QString &colorKey)
{
    const QColor color = colorForColorKey(colorKey);
    if (!color.isValid())
        return {};
    return kxcolor::createImageWithColor(color);
}

// ---- environment and addresses ----------------------------------------------------

KXPlantformType KXAppEngine::plantformType()
{
    QString name = fnd::UserDefaults::standard().stringForKey(kPlantformTypeKey);
    if (name.isNull()) {
        const auto table = dictionaryForSystemKey(kAddressTableKey);
        const QVariant fallback = table ? table->value(kDefaultEnvironmentKey) : QVariant();
        if (fallback.isValid())
            name = fallback.toString();
        else
            fnd::log::error(kAddressError);
    }
    for (int type = 0; type < int(kEnvironmentNames.size()); ++type) {
        if (name == kEnvironmentNames[type])
            return KXPlantformType(type);
    }
    return KXPlantformTypeOnline;
}

void KXAppEngine::setPlantformType(int type)
{
    auto &defaults = fnd::UserDefaults::standard();
    if (type >= 0 && type < int(kEnvironmentNames.size()))
        defaults.setObject(kEnvironmentNames[type], kPlantformTypeKey);
    else
        defaults.removeObjectForKey(kPlantformTypeKey);
    defaults.synchronize();
}

QString KXAppEngine::urlForApiType(int apiType)
{
    if (apiType < 0 || apiType >= int(kAddressKeys.size())) {
        fnd::log::error(kAddressError);
        return {};
    }
    const KXPlantformType environment = plantformType();
    const auto table = dictionaryForSystemKey(kAddressTableKey);
    const QString key = QString::fromLatin1(kAddressKeys[apiType][environment]);
    const QVariant value = table ? table->value(key) : QVariant();
    if (!value.isValid()) {
        fnd::log::error(kAddressError);
        return {};
    }
    const QString address = value.toString();
    return environment == KXPlantformTypeRD ? withServerBase(address) : address;
}

QString KXAppEngine::addressForSystemKey(const QString &key)
{
    const QString address = stringForSystemKey(key);
    return plantformType() == KXPlantformTypeRD ? withServerBase(address) : address;
}

QString KXAppEngine::urlForGame() { return urlForApiType(KXApiTypeGame); }
QString KXAppEngine::urlForUser() { return urlForApiType(KXApiTypeUser); }
QString KXAppEngine::urlForUcm() { return urlForApiType(KXApiTypeUcm); }
QString KXAppEngine::urlForLua() { return urlForApiType(KXApiTypeLua); }
QString KXAppEngine::urlForVideoLua() { return urlForApiType(KXApiTypeVideoLua); }
QString KXAppEngine::urlForVideoWork() { return urlForApiType(KXApiTypeVideoWork); }
QString KXAppEngine::urlForUpLoadFile() { return urlForApiType(KXApiTypeUpLoadFile); }
QString KXAppEngine::urlForBet() { return urlForApiType(KXApiTypeBet); }
QString KXAppEngine::urlForAdvert() { return urlForApiType(KXApiTypeAdvert); }
QString KXAppEngine::urlForSelfAdvert() { return urlForApiType(KXApiTypeSelfAdvert); }
