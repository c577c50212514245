#include "network/KXUpdateDataManager.h"

#include "core/kxobject.h"
#include "network/KBaseContent.h"
#include "network/KXDataPackInstaller.h"
#include "network/KXHTTP.h"
#include "network/KXRequestManager.h"
#include "network/KXRequestObject.h"
#include "network/KXWebAddress.h"

#include "core/KXAppEngine.h"
#include "core/kxscan.h"

#include "ui/Window.h"
#include "ui/overlays/AlertView.h"
#include "ui/overlays/PopUpProgressView.h"
#include "ui/overlays/Toast.h"
#include "ui/text/Font.h"

#include "foundation/Bundle.h"
#include "foundation/Dispatch.h"
#include "foundation/Log.h"
#include "foundation/NotificationCenter.h"

#include <QFile>
#include <QFileInfo>

namespace {

// ---- the pack's files -------------------------------------------------------------
const QString kBundlePack = QStringLiteral("guide");
const QString kViewTemplates = QStringLiteral("viewTempletConfig.json");
const QString kSearchConfig = QStringLiteral("searchConfig.json");
const QString kBindConfig = QStringLiteral("gameUserInfoBindConfig.json");
const QString kDownloadedConfigFolder = QStringLiteral("/config/");
const QString kGameTable = QStringLiteral("/%1/total/total.json");
const QString kUpdateDataManagerVersionKey = QStringLiteral("packdata_version\": ");

// ---- the offer and the question ---------------------------------------------------
const QString kUpdateSwitch = QStringLiteral("f_verify_update");
const QString kQuestionTitle = QStringLiteral("有新的数据，是否现在更新");
const QString kQuestionSuffix = QStringLiteral("，也可以在设置中选择关于Voxabo更新数据哦");
const QString kLaterButton = QStringLiteral("稍后提醒");
const QString kConfirmButton = QStringLiteral("确定");
const QString kUnpacking = QStringLiteral("解压中...");
const QString kUnpacked = QStringLiteral("解压完成");

// ---- the progress bar of a download the user asked for -----------------------------
constexpr double kDimAlpha = 0.3;
constexpr double kBarWidth = 280;
constexpr double kBarHeight = 100;
constexpr double kBarFontSize = 16;
const QList<QColor> kBarColors = {QColor(0xE5, 0x48, 0x4D), QColor(0xF5, 0xA6, 0x23), QColor(0x30, 0xA4, 0x6C)};
constexpr ui::Size kFallbackScreen{375, 667};

bool g_useDownloadedPack = false;

QVariantMap dictionary(const QVariant &value)
{
    if (value.typeId() != QMetaType::QVariantHash)
        return value.toMap();
    const QVariantHash hash = value.toHash();
    QVariantMap map;
    for (auto it = hash.begin(); it != hash.end(); ++it)
        map.insert(it.key(), it.value());
    return map;
}

// The number a text starts with, as the pack versions are compared (in
// single precision); 0 when it starts with none.
float leadingNumber(const QString &text) { return float(kxscan::leadingDouble(text)); }

// Null when the bundle lacks the item, as a bundle resource look-up answers.
QString bundleItem(const QString &name)
{
    const QString path = fnd::Bundle::resource(name);
    return QFileInfo::exists(path) ? path : QString();
}

QString bundlePack() { return bundleItem(kBundlePack); }

bool isNonEmptyFile(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() && info.size() > 0;
}

QString versionLine(const QVariantMap &offer)
{
    return QStringLiteral("\"packdata_version\": %1,").arg(KBaseContent::getDicValueForKey(offer.value("version")));
}

bool namesAnotherFolder(const QString &gameCode)
{
    return gameCode.contains(QLatin1Char('/')) || gameCode.contains(QLatin1Char('\\'))
           || gameCode == QLatin1String(".") || gameCode == QLatin1String("..");
}

} // namespace

KXUpdateDataManager &KXUpdateDataManager::shareInstance()
{
    // Lives as long as the process: callbacks of its requests may come late.
    static KXUpdateDataManager *instance = new KXUpdateDataManager;
    return *instance;
}

KXUpdateDataManager::KXUpdateDataManager() { updateLocalData(); }

// ---- the copy in use -----------------------------------------------------------------

void KXUpdateDataManager::updateLocalData()
{
    if (!KXDataPackInstaller::isInstalling())
        KXDataPackInstaller::recover();
    const QString pack = KXDataPackInstaller::packFolder();
    const float downloaded = leadingNumber(downloadVersonString(pack));
    const float bundled = leadingNumber(downloadVersonString(bundlePack()));
    g_useDownloadedPack = QFileInfo(pack).isDir() && bundled < downloaded;
}

bool KXUpdateDataManager::useDownloadedPack() { return g_useDownloadedPack; }

QString KXUpdateDataManager::versionString()
{
    return downloadVersonString(g_useDownloadedPack ? KXDataPackInstaller::packFolder() : bundlePack());
}

QString KXUpdateDataManager::downloadVersonString(const QString &folderPath)
{
    if (folderPath.isEmpty())
        return QString();
    QFile file(folderPath + QLatin1Char('/') + KXDataPackInstaller::VersionFileName);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QString text = QString::fromUtf8(file.readAll());
    const qsizetype key = text.indexOf(kUpdateDataManagerVersionKey);
    if (key < 0)
        return QString();
    const qsizetype start = key + kUpdateDataManagerVersionKey.size();
    const qsizetype comma = text.indexOf(QLatin1Char(','), start);
    QString value = text.mid(start, comma < 0 ? -1 : comma - start);
    // Every blank goes, not only the ASCII ones a plain \s matches: a no-break
    // space left in the text was sent on as the pack's version.
    value.removeIf([](QChar c) { return c.isSpace(); });
    return value;
}

// ---- paths ---------------------------------------------------------------------------

QString KXUpdateDataManager::xmlDocPath()
{
    if (g_useDownloadedPack)
        return KXDataPackInstaller::packFolder() + QLatin1Char('/') + KXDataPackInstaller::TableFolderName;
    return bundlePack();
}

QString KXUpdateDataManager::viewTempPath()
{
    if (g_useDownloadedPack)
        return KXDataPackInstaller::packFolder() + kDownloadedConfigFolder + kViewTemplates;
    return bundleItem(kViewTemplates);
}

QString KXUpdateDataManager::searchConfigPath() { return bundleItem(kSearchConfig); }

QString KXUpdateDataManager::bindTempPath()
{
    const QString downloaded = KXDataPackInstaller::packFolder() + kDownloadedConfigFolder + kBindConfig;
    if (g_useDownloadedPack && isNonEmptyFile(downloaded))
        return downloaded;
    const QString bundle = bundlePack();
    return bundle.isNull() ? QString() : bundle + QLatin1Char('/') + kBindConfig;
}

QString KXUpdateDataManager::getUserGameBindPath(const QString &gameCode)
{
    if (namesAnotherFolder(gameCode))
        return QString();
    const QString table = kGameTable.arg(gameCode);
    const QString downloaded = KXDataPackInstaller::packFolder() + table;
    if (g_useDownloadedPack && isNonEmptyFile(downloaded))
        return downloaded;
    const QString bundle = bundlePack();
    return bundle.isNull() ? QString() : bundle + table;
}

ui::PopUpProgressView *KXUpdateDataManager::progressView() const { return m_progressView; }

void KXUpdateDataManager::cancelUpdate() { shareInstance().cancelRequest(); }

// ---- checking --------------------------------------------------------------------------

void KXUpdateDataManager::checkDataUpdate()
{
    if (m_checkUpdateHandl != -1 || m_alertViewIsShow)
        return;
    m_checkUpdateHandl = KXRequestManager::datapackCheckupdateSuccess(
        versionString(),
        [this](const KXResponse &response, int) {
            m_checkUpdateHandl = -1;
            const QVariant reply = response.object();
            if (!kxobject::isDictionary(reply))
                return;
            const QVariant data = dictionary(reply).value("data");
            if (!kxobject::isDictionary(data) || dictionary(data).isEmpty())
                return;
            const QVariant offer = dictionary(data).value("dataPkg");
            if (kxobject::isDictionary(offer))
                offerReceived(dictionary(offer));
        },
        [this](const fnd::Error &, int) { m_checkUpdateHandl = -1; });
}

void KXUpdateDataManager::cancelRequest()
{
    for (int *handle : {&m_checkUpdateHandl, &m_doUpdateHandl}) {
        if (*handle != -1) {
            KXRequestManager::cancelRequest(*handle);
            *handle = -1;
        }
    }
}

void KXUpdateDataManager::offerReceived(const QVariantMap &offer)
{
    m_updateDic = offer;
    m_version = versionLine(offer);
    const QVariant archive = offer.value("ossUrl");
    if (archive.typeId() != QMetaType::QString || archive.toString().isEmpty())
        return;
    if (!KXWebAddress::isWebAddress(archive.toString())) {
        fnd::log::warn(QStringLiteral("data pack: the offered archive is no web address"));
        return;
    }
    if (offer.value("pushWay").toInt() == SilentPushWay)
        doDataUpdateRequest();
    else if (KXAppEngine::boolForUCMKey(kUpdateSwitch))
        askForUpdate(offer);
}

void KXUpdateDataManager::askForUpdate(const QVariantMap &offer)
{
    m_alertViewIsShow = true;
    const bool forced = offer.value("forceUpdate").toBool();
    const QString message = KBaseContent::getDicValueForKey(offer.value("notification")) + kQuestionSuffix;
    auto *alert = new ui::AlertView(kQuestionTitle, message, forced ? QString() : kLaterButton, {kConfirmButton});
    alert->setClicked(this, [this](ui::AlertView &answered, int index) { alertViewClickedButtonAtIndex(answered, index); });
    m_alert = alert;
    alert->show();
}

void KXUpdateDataManager::alertViewClickedButtonAtIndex(ui::AlertView &alertView, int buttonIndex)
{
    m_alertViewIsShow = false;
    // One download at a time, whether it shows a bar or runs silently.
    if (m_progressView || m_busy)
        return;
    if (buttonIndex == alertView.cancelButtonIndex()) {
        m_updateDic.clear();
        return;
    }
    showProgress();
    doDataUpdateRequest();
}

// ---- downloading and installing --------------------------------------------------------

void KXUpdateDataManager::doDataUpdateRequest()
{
    if (m_busy)
        return;
    const QString address = m_updateDic.value("ossUrl").toString();
    if (!KXWebAddress::isWebAddress(address)) {
        hideProgress();
        return;
    }
    // A later offer may change the manager's version while this one downloads.
    const Install install{m_updateDic.value("pushWay").toInt(), m_version};
    m_busy = true;
    m_downloadHandle = KXRequestObject::getWithURLToFileProgressSuccessFailure(
        KXHTTP::escapeURLText(address), KXDataPackInstaller::archivePath(),
        [this](qint64, qint64 received, qint64 expected) {
            if (m_progressView && expected > 0)
                m_progressView->setProgress(double(received) / double(expected));
        },
        [this, install](const KXResponse &, int) {
            m_downloadHandle = -1;
            hideProgress();
            fnd::Dispatch::main([this, install] { unpack(install); }, this);
        },
        [this](const fnd::Error &error, int) {
            m_downloadHandle = -1;
            hideProgress();
            m_busy = false;
            fnd::log::info(QStringLiteral("data pack: the download failed: %1").arg(error.localizedDescription()));
        });
}

void KXUpdateDataManager::unpack(const Install &install)
{
    if (install.pushWay != SilentPushWay)
        ui::Toast::showSuccess(kUnpacking);
    KXDataPackInstaller::install(KXDataPackInstaller::archivePath(), install.versionLine, this,
                                 [this](bool installed) { unpacked(installed); });
}

void KXUpdateDataManager::unpacked(bool installed)
{
    m_busy = false;
    updateLocalData();
    if (!installed) {
        fnd::log::warn(QStringLiteral("data pack: the new pack was not installed; the pack in use stays"));
        return;
    }
    ui::Toast::showSuccess(kUnpacked);
    fnd::NotificationCenter::defaultCenter().post(BaseDataHasNewNotification, QStringLiteral("1"));
}

void KXUpdateDataManager::showProgress()
{
    ui::Window *window = ui::Window::keyWindow();
    const ui::Rect area = window ? window->bounds() : ui::Rect(ui::Point(), kFallbackScreen);
    auto *dim = new ui::View(area);
    QColor dimColor(Qt::black);
    dimColor.setAlphaF(kDimAlpha);
    dim->setBackgroundColor(dimColor);
    auto *bar = new ui::PopUpProgressView(ui::Rect(0, 0, kBarWidth, kBarHeight));
    bar->setCenter(ui::Point(area.midX(), area.midY()));
    bar->setFont(ui::Font::systemFont(kBarFontSize));
    bar->setPopUpViewColors(kBarColors);
    bar->showPopUpView(true);
    dim->addSubview(bar);
    if (window)
        window->addSubview(dim);
    m_dimView = dim;
    m_progressView = bar;
}

void KXUpdateDataManager::hideProgress()
{
    if (m_dimView) {
        if (m_dimView->superview())
            m_dimView->removeFromSuperview();
        else
            delete m_dimView;
    }
    m_dimView = nullptr;
    m_progressView = nullptr;
}

void KXUpdateDataManager::reset()
{
    cancelRequest();
    if (m_downloadHandle != -1)
        KXRequestObject::cancelRequest(m_downloadHandle);
    m_downloadHandle = -1;
    if (m_alert)
        m_alert->dismissWithClickedButtonIndex(-1, false);
    hideProgress();
    m_alert = nullptr;
    m_alertViewIsShow = false;
    m_updateDic.clear();
    m_version.clear();
    m_busy = false;
}
