/*
 * Free functions that keep no state of their own and pass most work to the app's folder record,
 * the device, the user defaults and the audio volume. The path helpers build on one another: a
 * folder is looked up or created, then a name is joined to it with a slash. The rest format sizes
 * and times, classify media addresses, pack colours and write a raw picture to disk. Calls can
 * come in any order, but a few leave something behind, such as a created folder or a stored key.
 */
#include "video/Utilities.h"

#include "video/VAppInfo.h"

#include "foundation/Crypto.h"
#include "foundation/Device.h"
#include "foundation/FileAttributes.h"
#include "foundation/UserDefaults.h"
#include "media/AudioVolume.h"
#include "ui/overlays/AlertView.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QUrl>
#include <QVersionNumber>

namespace Utilities {

namespace {

QString utilitiesJoin(const QString &folder, const QString &name) { return folder + "/" + name; }

// Negative, zero or positive as the system is older than, equal to or newer than the given
// version. Segments compare as numbers, so 10.0 ranks above 9.3, which a text comparison would
// reverse. Trailing zeros count: "9" and "9.0" are not equal.
int utilitiesCompareSystemVersion(const QString &version)
{
    return QVersionNumber::compare(QVersionNumber::fromString(fnd::Device::current().systemVersion()),
                                   QVersionNumber::fromString(version));
}

} // namespace

QString bundlePath(const QString &name) { return utilitiesJoin(VAppInfo::sharedInstance().bundlePath, name); }
QString documentsPath(const QString &name) { return utilitiesJoin(VAppInfo::sharedInstance().docmentsPath, name); }
QString cachesPath(const QString &name) { return utilitiesJoin(VAppInfo::sharedInstance().cachesPath, name); }
QString preferencesPath(const QString &name)
{
    return utilitiesJoin(VAppInfo::sharedInstance().preferencesPath, name);
}
QString cachesPathWithCString(const char *name) { return cachesPath(QString::fromUtf8(name)); }

QString localePath(const QString &name)
{
    const QStringList languages = QLocale::system().uiLanguages();
    // English is the fallback when the system reports no languages. Whether the resulting folder
    // exists is not checked.
    const QString language = languages.isEmpty() ? QStringLiteral("en") : languages.first();
    return utilitiesJoin(bundlePath(language + ".lproj"), name);
}

bool fileIsExist(const QString &path) { return QFileInfo::exists(path); }

QString getDirPathCreateIfNeed(const QString &dir) { return VAppInfo::createDirPathIfNeed(dir); }

QString getFilePathCreateIfNeed(const QString &dir, const QString &file)
{
    // Only the folder is created; the file itself is left to the caller.
    return utilitiesJoin(getDirPathCreateIfNeed(dir), file);
}

QString getMD5FilePathCreateIfNeed(const QString &dir, const QString &file)
{
    // Hashing gives a fixed-length hex name, so a key with slashes, such as a web address, cannot
    // turn into subfolders. The original extension is lost.
    return getFilePathCreateIfNeed(dir, MD5StringWithKey(file));
}

QString MD5StringWithKey(const QString &key) { return fnd::crypto::md5Hex(key); }

QString diskSizeToHumanString(qint64 bytes)
{
    constexpr qint64 gb = 1073741824, mb = 1048576, kb = 1024;
    if (bytes >= gb)
        return QString::number(double(bytes) / gb, 'f', 2) + "GB";
    // Integer division drops the remainder and the added one makes up for it, so 1536 bytes become
    // "2KB". One byte short of a gigabyte reads "1024MB".
    if (bytes / mb >= 1)
        return QString::number(bytes / mb + 1) + "MB";
    if (bytes / kb >= 1)
        return QString::number(bytes / kb + 1) + "KB";
    return QString::number(bytes) + "B";
}

QString timeToHumanString(qint64 milliseconds)
{
    const qint64 hours = milliseconds / 3600000;
    // Seconds left after whole hours. 3,725,000 ms gives 1 hour and 125 seconds, shown as
    // "01:02:05"; part seconds are dropped. Two digits is a minimum, so 100 hours read
    // "100:00:00".
    const qint64 withinHour = (milliseconds / 1000) % 3600;
    return QStringLiteral("%1:%2:%3")
        .arg(hours, 2, 10, QChar('0'))
        .arg(withinHour / 60, 2, 10, QChar('0'))
        .arg(withinHour % 60, 2, 10, QChar('0'));
}

QString getNowTimeForHumanString() { return QDateTime::currentDateTime().toString(QStringLiteral("HH:mm")); }

QString dateTimeToHumanString(const QDateTime &date)
{
    if (!date.isValid())
        return {};
    return QLocale::system().toString(date.toLocalTime(), QLocale::ShortFormat);
}

QString getBatteryLevelForHumanString() { return percentageToHumanString(fnd::Device::current().batteryLevel()); }

// The cast cuts off decimals instead of rounding, so 0.857 gives "85%".
QString percentageToHumanString(double fraction) { return QString::number(qint64(fraction * 100)) + "%"; }

bool isLocalMedia(const QString &address)
{
    // Prefixes are matched case-sensitively and only at the start of the address; the file itself
    // is not looked up.
    for (const char *prefix : {"/", "file://localhost/", "ipod-library://", "assets-library://"}) {
        if (address.startsWith(QLatin1String(prefix)))
            return true;
    }
    return false;
}

bool isIPodOrCameraFile(const QString &address)
{
    return address.startsWith(QLatin1String("ipod-library://")) ||
           address.startsWith(QLatin1String("assets-library://"));
}

void removeFileInSharingLibrary(const QString &address)
{
    const QUrl url(address);
    // A plain path such as "/a/b" has no file scheme, so it does not count as a local file here
    // and is not deleted.
    if (url.isLocalFile())
        QFile::remove(url.toLocalFile());
}

bool fileIsExpiration(const QString &path, qint64 seconds)
{
    if (path.isEmpty())
        return true;
    const QFileInfo info(path);
    if (!info.exists())
        return true;
    // The limit is inclusive: with 60 seconds, a file changed at 11:59:00 has expired at 12:00:00.
    return info.lastModified() <= QDateTime::currentDateTime().addSecs(-seconds);
}

bool systemVersionIsHighOrEqualToIt(const QString &version) { return utilitiesCompareSystemVersion(version) >= 0; }
bool systemVersionIsEqualToIt(const QString &version) { return utilitiesCompareSystemVersion(version) == 0; }

// Asking uses up the first time, because the key is stored before true is returned. Any value
// already held under the key counts as seen, so keys must not clash with other settings.
bool isFirstTimeTouchHere(const QString &key)
{
    auto &defaults = fnd::UserDefaults::standard();
    if (defaults.objectForKey(key).isValid())
        return false;
    defaults.setObject(key, key);
    defaults.synchronize();
    return true;
}

QColor colorRGBA(int r, int g, int b, int a) { return QColor(r, g, b, a); }
QColor colorWithRGB(int r, int g, int b) { return QColor(r, g, b); }

QColor colorWithHexNumber(std::uint32_t hex)
{
    // Each shift brings one byte down and the mask isolates it: 0xff800040 gives red 255, green
    // 128, blue 0 and alpha 64.
    return QColor(int(hex >> 24 & 0xff), int(hex >> 16 & 0xff), int(hex >> 8 & 0xff), int(hex & 0xff));
}

std::uint32_t colorHexNumberWithColor(const QColor &color)
{
    // 255 is 0x000000ff, so an invalid colour packs as opaque black.
    if (!color.isValid())
        return 255;
    // The casts come before the shifts because a red of 128 or more moved up 24 bits would not fit
    // a signed int.
    return std::uint32_t(color.red()) << 24 | std::uint32_t(color.green()) << 16 | std::uint32_t(color.blue()) << 8 |
           std::uint32_t(color.alpha());
}

float getCurSystemVolume()
{
    float volume = 0;
    // A failed read counts as silence.
    return media::AudioVolume::volume(media::AudioVolume::Category::AudioVideo, &volume) ? volume : 0;
}

void setCurSystemVolume(float volume)
{
    media::AudioVolume::setVolume(media::AudioVolume::Category::AudioVideo, volume);
}

float getCurSystemBright()
{
    const double brightness = fnd::Device::current().screenBrightness();
    // A negative reading stands for no adjustable brightness and is reported as full.
    return brightness < 0 ? 1 : float(brightness);
}

// A desktop window has no screen brightness to change.
void setCurSystemBright(float) {}

bool addSkipBackupAttributeToItemAtURL(const QString &path)
{
    if (!QFileInfo::exists(path))
        return true;
    return fnd::FileAttributes::setExcludedFromBackup(path);
}

void showErrorView(const QString &error, const QString &reason)
{
    auto *alert = new ui::AlertView(error.isEmpty() ? QStringLiteral("Unknown Error") : error,
                                    reason.isEmpty() ? QStringLiteral("Unknown Reason!") : reason,
                                    QStringLiteral("OK"));
    alert->show();
}

bool saveYUV420PDataToFile(const QString &fileName, const std::uint8_t *y, const std::uint8_t *u,
                           const std::uint8_t *v, const int *, int width, int height)
{
    // Opening for writing empties an existing file of the same name.
    QFile file(getFilePathCreateIfNeed(VAppInfo::sharedInstance().homePath, fileName));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const std::int32_t size[2] = {width, height};
    file.write(reinterpret_cast<const char *>(size), sizeof size);
    // Each chroma plane has half the width and half the height, odd sizes rounding down. A 640 by
    // 480 picture takes 8 + 307,200 + 2 × 76,800 = 460,808 bytes, and the three buffers must hold
    // at least their share. Widening to 64 bits first keeps large products from overflowing.
    const qint64 chroma = qint64(width / 2) * (height / 2);
    file.write(reinterpret_cast<const char *>(y), qint64(width) * height);
    file.write(reinterpret_cast<const char *>(u), chroma);
    file.write(reinterpret_cast<const char *>(v), chroma);
    return true;
}

} // namespace Utilities
