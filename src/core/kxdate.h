#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// Every date the user sees is written here (relative times, day-relative
// times, plain and short dates, play positions), with the calendar arithmetic
// of the schedule screens. All of it works in the device's time zone and
// locale; "now" comes from KXClock. Texts are Chinese and fixed. A date that
// "is nothing" is an invalid QDateTime.
namespace kxdate {

// The fields of a date in the current calendar. weekday: 1 = Sunday .. 7 = Saturday.
struct DateComponents {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    int week = 0, weekday = 0, weekdayOrdinal = 0;
};

// The components of the last date asked, kept for that date object (its
// address and value) and shared: the day and month helpers below set fields
// of it in place, so later reads of the same date object see those fields
// (after firstDayOfTheMonth(d), day(d) is 1). Each thread has its own.
// A date object is its address and value: a new date equal to the last one
// and built in the same place reads the same (possibly changed) components.
DateComponents &componentsOfDay(const QDateTime &date);

int year(const QDateTime &date);
int month(const QDateTime &date);
int day(const QDateTime &date);
int hour(const QDateTime &date);
int minute(const QDateTime &date);
int second(const QDateTime &date);
int weekday(const QDateTime &date);
int week(const QDateTime &date);
int weekdayOrdinal(const QDateTime &date);

// The two shared formats: "yyyy-MM-dd HH:mm:ss" and "yyyy-MM-dd".
const QString &shareFormatter();
const QString &shortFormatter();
QString formatteString(const QDateTime &date);
QString shortTimeFormatteString(const QDateTime &date);
QDateTime dateWithFormatterString(const QString &text);
QDateTime dateWithShortFormatterString(const QString &text);
// The text parsed with the given format (Qt's date-format letters).
QDateTime dateWithFormate(const QString &text, const QString &format);

// Now in milliseconds since 1970, as the request envelope sends it.
qint64 milliTimeIntervalSince1970();
// "HH:MM:SS" of a play position in milliseconds.
QString timeToHumanString(qint64 milliseconds);
// "MM-dd HH:mm" in the current year, else "yyyy-MM-dd HH:mm".
QString formatterYearDateStrSince1970(double secondsSince1970);
// "n秒前" .. "n天前", then the short date; a future time reads like a past one.
QString formatteStringSince1970(double secondsSince1970);
// The local date and time of day of an instant, as QDateTime's local time
// reads it, from the local days already found (as the dates above); none for
// an instant beyond the calendar.
struct LocalDateTime {
    QDate date;
    QTime time;
};
std::optional<LocalDateTime> localDateTimeOfMilliseconds(qint64 msecsSinceEpoch);
// The time today, "昨天", the weekday name within this week, else the date.
QString formatteStringByDays(const QDateTime &date, bool haveTime);
// "今天", "明天", "后天" or the empty text.
QString recentThreeDaysChineseFormart(const QDateTime &date);
// "周日" .. "周六".
QString chineseWeek(const QDateTime &date);
// Whole calendar days from date to other (negative when other is earlier).
int daysToDate(const QDateTime &date, const QDateTime &other);

// ---- calendar arithmetic -------------------------------------------------------
QDateTime beginingOfDay(const QDateTime &date);
QDateTime endOfDay(const QDateTime &date);
QDateTime firstDayOfTheMonth(const QDateTime &date);
QDateTime lastDayOfTheMonth(const QDateTime &date);
QDateTime firstDayOfThePreviousMonth(const QDateTime &date);
QDateTime firstDayOfTheFollowingMonth(const QDateTime &date);
QDateTime associateDayOfThePreviousMonth(const QDateTime &date);
QDateTime associateDayOfTheFollowingMonth(const QDateTime &date);
QDateTime previousDay(const QDateTime &date);
QDateTime followingDay(const QDateTime &date);
QDateTime intervalDay(const QDateTime &date, int days);
QDateTime intervalMounth(const QDateTime &date, int months);
QDateTime intervalYear(const QDateTime &date, int years);
int numberOfDaysInMonth(const QDateTime &date);
int numberOfWeeksInMonth(const QDateTime &date);
int weekOfDayInMonth(const QDateTime &date);
int weekOfDayInYear(const QDateTime &date);
QDateTime firstDayOfTheWeek(const QDateTime &date);
QDateTime firstDayOfTheWeekInTheMonth(const QDateTime &date);
QDateTime firstDayOfThePreviousWeekInTheMonth(const QDateTime &date);
QDateTime firstDayOfTheLastWeekInPreviousMonth(const QDateTime &date);
QDateTime firstDayOfTheFollowingWeekInTheMonth(const QDateTime &date);
QDateTime firstDayOfTheFirstWeekInFollowingMonth(const QDateTime &date);
int numberOfDaysInTheWeekInMonth(const QDateTime &date);
QDateTime associateDayOfThePreviousWeek(const QDateTime &date);
QDateTime associateDayOfTheFollowingWeek(const QDateTime &date);
bool sameDayWithDate(const QDateTime &date, const QDateTime &other);
bool sameWeekWithDate(const QDateTime &date, const QDateTime &other);
bool sameMonthWithDate(const QDateTime &date, const QDateTime &other);

} // namespace kxdate
