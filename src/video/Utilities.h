#pragma once

#include <QColor>
#include <QDateTime>
#include <QString>

#include <cstdint>

// The player's toolbox: paths inside its folders (VAppInfo), human-readable
// sizes and times, colours, the device's volume and brightness, and a few
// checks. A "name" is appended as a path component.
namespace Utilities {

QString bundlePath(const QString &name);
QString documentsPath(const QString &name);
QString cachesPath(const QString &name);
QString preferencesPath(const QString &name);
QString cachesPathWithCString(const char *name);
// Inside the bundle's "<first preferred language>.lproj" folder.
QString localePath(const QString &name);

bool fileIsExist(const QString &path);
QString getDirPathCreateIfNeed(const QString &dir);
QString getFilePathCreateIfNeed(const QString &dir, const QString &file);
// As above with the file named by the MD5 of its name.
QString getMD5FilePathCreateIfNeed(const QString &dir, const QString &file);
QString MD5StringWithKey(const QString &key);

// "1.50GB"; below that the whole MB or KB plus one ("2MB" for 1,048,576
// bytes); below 1 KB the bytes ("1023B").
QString diskSizeToHumanString(qint64 bytes);
// Milliseconds as "hh:mm:ss"; hours are not wrapped.
QString timeToHumanString(qint64 milliseconds);
QString getNowTimeForHumanString();
// Short date and time in the local zone; a null text for an invalid date.
QString dateTimeToHumanString(const QDateTime &date);
// The device's battery level as a whole percentage ("-100%" when unknown).
QString getBatteryLevelForHumanString();
QString percentageToHumanString(double fraction);

bool isLocalMedia(const QString &address);
bool isIPodOrCameraFile(const QString &address);
// Deletes the file of a file address; other addresses are left alone.
void removeFileInSharingLibrary(const QString &address);
// True for no path, nothing there, or last changed `seconds` ago or longer.
bool fileIsExpiration(const QString &path, qint64 seconds);

bool systemVersionIsHighOrEqualToIt(const QString &version);
bool systemVersionIsEqualToIt(const QString &version);
// Yes the first time a key is asked, ever (kept in the user defaults).
bool isFirstTimeTouchHere(const QString &key);

QColor colorRGBA(int r, int g, int b, int a);
QColor colorWithRGB(int r, int g, int b);
// 0xRRGGBBAA.
QColor colorWithHexNumber(std::uint32_t hex);
std::uint32_t colorHexNumberWithColor(const QColor &color);

// The audio-video volume, 0 to 1.
float getCurSystemVolume();
void setCurSystemVolume(float volume);
// The screen's brightness; 1 where the screen has none, and a set is ignored.
float getCurSystemBright();
void setCurSystemBright(float brightness);

// Yes when it took, when there is no such file, or on an older system.
bool addSkipBackupAttributeToItemAtURL(const QString &path);

// A system alert with the error as title and the reason as message, and "OK".
void showErrorView(const QString &error, const QString &reason);

// A raw planar 4:2:0 picture into the home folder: width and height as
// 4-byte integers in the device's order, then the Y, U and V planes taken as
// tightly packed (the line sizes are not read). No when the file cannot be
// opened.
bool saveYUV420PDataToFile(const QString &fileName, const std::uint8_t *y, const std::uint8_t *u,
                           const std::uint8_t *v, const int *lineSize, int width, int height);

} // namespace Utilities
