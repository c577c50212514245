#include "core/kxdate.h"

#include "core/KXClock.h"

#include <QLocale>

#include <array>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>

namespace kxdate {
namespace {

// Below 2^63, so the conversion to a 64-bit count is defined.
constexpr double kLargestMilliseconds = 9.2e18;
// Local days remembered for the dates of a list's rows, and how long they
// are trusted: the zone the C library last took from TZ is checked on every
// use, a change of the system's own zone is seen once they expire. Enough days for the rows of a
// long list asked over and over, so that they do not push each other out.
constexpr size_t kShortDateDays = 64;
constexpr auto kShortDateLifetime = std::chrono::seconds(1);

// 1 = Sunday .. 7 = Saturday, from Qt's 1 = Monday .. 7 = Sunday.
int sundayBased(int qtDayOfWeek) { return qtDayOfWeek % 7 + 1; }
int weekdayOf(const QDate &date) { return sundayBased(date.dayOfWeek()); }
int firstWeekday() { return sundayBased(QLocale().firstDayOfWeek()); }

// Ordinal of the calendar week within the year: week 1 holds 1 January.
int weekOrdinalInYear(const QDate &date)
{
    const int offset = (weekdayOf(QDate(date.year(), 1, 1)) - firstWeekday() + 7) % 7;
    return (date.dayOfYear() - 1 + offset) / 7 + 1;
}

DateComponents componentsFor(const QDateTime &dateTime)
{
    const QDateTime local = dateTime.toLocalTime();
    const QDate date = local.date();
    const QTime time = local.time();
    DateComponents c;
    c.year = date.year();
    c.month = date.month();
    c.day = date.day();
    c.hour = time.hour();
    c.minute = time.minute();
    c.second = time.second();
    c.week = weekOrdinalInYear(date);
    c.weekday = weekdayOf(date);
    c.weekdayOrdinal = (date.day() - 1) / 7 + 1;
    return c;
}

// Out-of-range days roll into the neighbouring months, as calendars do.
// Months are counted in 64 bits (a date's year can pass 2^31 / 12) and
// divided rounding down, so years before the common era keep their months.
QDateTime dateFrom(const DateComponents &c)
{
    const qint64 monthIndex = qint64(c.year) * 12 + (c.month - 1);
    const qint64 year = monthIndex >= 0 ? monthIndex / 12 : -((-monthIndex + 11) / 12);
    const int month = int(monthIndex - year * 12) + 1;
    const QDate first(int(year), month, 1);
    return QDateTime(first.addDays(c.day - 1), QTime(c.hour, c.minute, c.second));
}

struct ComponentCache {
    const QDateTime *address = nullptr;
    QDateTime value;
    DateComponents components;
};

QString weekdayName(int weekday)
{
    static const char16_t *const names[] = {u"星期日", u"星期一", u"星期二", u"星期三",
                                            u"星期四", u"星期五", u"星期六"};
    return weekday >= 1 && weekday <= 7 ? QString::fromUtf16(names[weekday - 1]) : QString();
}

// Times come from server records: one that is no number or lies beyond any
// calendar (its milliseconds would not fit 64 bits) is no date.
std::optional<qint64> millisecondsOf(double secondsSince1970)
{
    const double milliseconds = std::floor(secondsSince1970 * 1000.0);
    if (!std::isfinite(milliseconds) || std::fabs(milliseconds) >= kLargestMilliseconds)
        return std::nullopt;
    return qint64(milliseconds);
}

QDateTime fromSeconds(double secondsSince1970)
{
    const std::optional<qint64> milliseconds = millisecondsOf(secondsSince1970);
    return milliseconds ? QDateTime::fromMSecsSinceEpoch(*milliseconds) : QDateTime();
}

// One local calendar day: the instants [start, end), their date text, and
// whether the offset from UTC stays the same all day (no clock change), so
// that an instant's time of day follows from the day's start.
struct ShortDateDay {
    qint64 start = 0, end = 0;
    QString text;
    QDate date;
    int startTimeMs = 0;
    bool uniform = false;
};

// The zone as the C library holds it since its last tzset(), which setting
// TZ calls for and every local time conversion makes: names, offset and
// daylight rule. Read from memory, so that a list's rows do not each search
// the environment for TZ.
struct ZoneMark {
    long offset = 0;
    int daylight = 0;
    std::string standardName, daylightName;

    static const char *nameAt(int i) { return ::tzname[i] ? ::tzname[i] : ""; }
    bool isCurrent() const
    {
        return offset == ::timezone && daylight == ::daylight && std::strcmp(nameAt(0), standardName.c_str()) == 0
               && std::strcmp(nameAt(1), daylightName.c_str()) == 0;
    }
    static ZoneMark current() { return {::timezone, ::daylight, nameAt(0), nameAt(1)}; }
};

// Rows of a list show times of a few days; finding an instant's local day
// costs time-zone lookups, the day does not change within it.
struct ShortDateCache {
    ZoneMark zone;
    std::chrono::steady_clock::time_point expires;
    std::array<ShortDateDay, kShortDateDays> days;
    size_t next = 0;
    size_t lastFound = 0;

    void resetUnlessCurrent(std::chrono::steady_clock::time_point now)
    {
        if (now < expires && zone.isCurrent())
            return;
        // Takes up TZ as it is now, set with or without a tzset() of its own.
        ::tzset();
        zone = ZoneMark::current();
        expires = now + kShortDateLifetime;
        days.fill({});
        next = 0;
        lastFound = 0;
    }
    // Rows come in order: the day found last is tried first.
    const ShortDateDay *find(qint64 ms)
    {
        if (holds(days[lastFound], ms))
            return &days[lastFound];
        for (size_t i = 0; i < days.size(); ++i)
            if (holds(days[i], ms)) {
                lastFound = i;
                return &days[i];
            }
        return nullptr;
    }
    const ShortDateDay *remember(ShortDateDay day)
    {
        lastFound = next;
        days[next] = std::move(day);
        next = (next + 1) % days.size();
        return &days[lastFound];
    }
    static bool holds(const ShortDateDay &day, qint64 ms) { return day.start < day.end && ms >= day.start && ms < day.end; }
};

ShortDateCache &currentShortDateCache()
{
    thread_local ShortDateCache cache;
    cache.resetUnlessCurrent(std::chrono::steady_clock::now());
    return cache;
}

// The local day of a valid instant, remembered; null for a day the calendar
// cannot bound (at its very ends), which is not remembered.
const ShortDateDay *localDayOfMilliseconds(ShortDateCache &cache, qint64 ms)
{
    if (const ShortDateDay *day = cache.find(ms))
        return day;
    const QDate date = QDateTime::fromMSecsSinceEpoch(ms).date();
    const QDateTime start = date.startOfDay();
    const QDateTime end = date.addDays(1).startOfDay();
    if (!start.isValid() || !end.isValid())
        return nullptr;
    const qint64 startMs = start.toMSecsSinceEpoch(), endMs = end.toMSecsSinceEpoch();
    if (ms < startMs || ms >= endMs)
        return nullptr;
    ShortDateDay day{startMs, endMs, date.toString(shortFormatter()), date, start.time().msecsSinceStartOfDay(), false};
    day.uniform = start.offsetFromUtc() == QDateTime::fromMSecsSinceEpoch(endMs - 1).offsetFromUtc()
                  && qint64(day.startTimeMs) + (endMs - startMs) <= qint64(24) * 3600 * 1000;
    return cache.remember(std::move(day));
}

// The "yyyy-MM-dd" of a valid instant in the local zone.
QString shortDateOfMilliseconds(qint64 ms)
{
    if (const ShortDateDay *day = localDayOfMilliseconds(currentShortDateCache(), ms))
        return day->text;
    return QDateTime::fromMSecsSinceEpoch(ms).toString(shortFormatter());
}

} // namespace

DateComponents &componentsOfDay(const QDateTime &date)
{
    thread_local ComponentCache cache;
    if (cache.address != &date || cache.value != date) {
        cache.address = &date;
        cache.value = date;
        cache.components = componentsFor(date);
    }
    return cache.components;
}

int year(const QDateTime &date) { return componentsOfDay(date).year; }
int month(const QDateTime &date) { return componentsOfDay(date).month; }
int day(const QDateTime &date) { return componentsOfDay(date).day; }
int hour(const QDateTime &date) { return componentsOfDay(date).hour; }
int minute(const QDateTime &date) { return componentsOfDay(date).minute; }
int second(const QDateTime &date) { return componentsOfDay(date).second; }
int weekday(const QDateTime &date) { return componentsOfDay(date).weekday; }
int week(const QDateTime &date) { return componentsOfDay(date).week; }
int weekdayOrdinal(const QDateTime &date) { return componentsOfDay(date).weekdayOrdinal; }

const QString &shareFormatter()
{
    static const QString format = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    return format;
}

const QString &shortFormatter()
{
    static const QString format = QStringLiteral("yyyy-MM-dd");
    return format;
}

QString formatteString(const QDateTime &date) { return date.toLocalTime().toString(shareFormatter()); }
QString shortTimeFormatteString(const QDateTime &date) { return date.toLocalTime().toString(shortFormatter()); }
QDateTime dateWithFormatterString(const QString &text) { return QDateTime::fromString(text, shareFormatter()); }
QDateTime dateWithShortFormatterString(const QString &text) { return QDateTime::fromString(text, shortFormatter()); }
QDateTime dateWithFormate(const QString &text, const QString &format) { return QDateTime::fromString(text, format); }

qint64 milliTimeIntervalSince1970() { return KXClock::now().toMSecsSinceEpoch(); }

QString timeToHumanString(qint64 milliseconds)
{
    const qint64 hours = milliseconds / 3600000;
    const qint64 seconds = milliseconds / 1000 - hours * 3600;
    return QString::asprintf("%02lld:%02lld:%02lld", static_cast<long long>(hours),
                             static_cast<long long>(seconds / 60), static_cast<long long>(seconds % 60));
}

QString formatterYearDateStrSince1970(double secondsSince1970)
{
    const QDateTime date = fromSeconds(secondsSince1970);
    const bool thisYear = date.date().year() == KXClock::now().date().year();
    return date.toString(thisYear ? QStringLiteral("MM-dd HH:mm") : QStringLiteral("yyyy-MM-dd HH:mm"));
}

QString formatteStringSince1970(double secondsSince1970)
{
    const double s = std::fabs(KXClock::nowMSecsSinceEpoch() / 1000.0 - secondsSince1970);
    if (s < 60)
        return QStringLiteral("%1秒前").arg(s == 0.0 ? 1 : int(s));
    if (s < 3600)
        return QStringLiteral("%1分钟前").arg(int(s / 60));
    if (s < 86400)
        return QStringLiteral("%1小时前").arg(int(s / 3600));
    if (s < 259200)
        return QStringLiteral("%1天前").arg(int(s / 86400));
    const std::optional<qint64> milliseconds = millisecondsOf(secondsSince1970);
    return milliseconds ? shortDateOfMilliseconds(*milliseconds) : QString();
}

std::optional<LocalDateTime> localDateTimeOfMilliseconds(qint64 msecsSinceEpoch)
{
    const ShortDateDay *day = localDayOfMilliseconds(currentShortDateCache(), msecsSinceEpoch);
    if (day && day->uniform)
        return LocalDateTime{day->date, QTime::fromMSecsSinceStartOfDay(day->startTimeMs + int(msecsSinceEpoch - day->start))};
    // A day whose clocks change: its times come from the zone itself.
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(msecsSinceEpoch);
    if (!local.isValid())
        return std::nullopt;
    return LocalDateTime{local.date(), local.time()};
}

QString formatteStringByDays(const QDateTime &date, bool haveTime)
{
    const QDateTime now = KXClock::now();
    const QDateTime end = endOfDay(now);
    const int endOffset = end.offsetFromUtc();
    const int dateOffset = date.offsetFromUtc();
    const double c = date.msecsTo(end) / 1000.0 + endOffset - dateOffset;
    const QString time = date.toLocalTime().toString(QStringLiteral("HH:mm"));
    if (c < 86400)
        return time;
    if (c < 172800)
        return haveTime ? QStringLiteral("昨天 %1").arg(time) : QStringLiteral("昨天");
    const QDateTime shiftedEnd = end.addSecs(endOffset);
    if (year(date) == year(shiftedEnd) && weekOfDayInYear(date) == weekOfDayInYear(end)) {
        const QString name = weekdayName(weekday(date));
        return haveTime ? name + time : name;
    }
    return date.toLocalTime().toString(haveTime ? QStringLiteral("yyyy-MM-dd HH:mm") : QStringLiteral("yyyy-MM-dd"));
}

QString recentThreeDaysChineseFormart(const QDateTime &date)
{
    const DateComponents nowParts = componentsFor(KXClock::now());
    DateComponents c;
    c.year = nowParts.year;
    c.month = nowParts.month;
    c.day = nowParts.day;
    c.hour = nowParts.hour;
    static const char16_t *const words[] = {u"今天", u"明天", u"后天"};
    for (const char16_t *word : words) {
        const QDateTime candidate = dateFrom(c);
        if (sameDayWithDate(date, candidate))
            return QString::fromUtf16(word);
        c.day += 1;
    }
    return {};
}

QString chineseWeek(const QDateTime &date)
{
    switch (weekday(date)) {
    case 1: return QStringLiteral("周日");
    case 3: return QStringLiteral("周二");
    case 4: return QStringLiteral("周三");
    case 5: return QStringLiteral("周四");
    case 6: return QStringLiteral("周五");
    case 7: return QStringLiteral("周六");
    default: return QStringLiteral("周一");
    }
}

int daysToDate(const QDateTime &date, const QDateTime &other)
{
    return int(date.toLocalTime().date().daysTo(other.toLocalTime().date()));
}

// ---- calendar arithmetic -------------------------------------------------------

QDateTime beginingOfDay(const QDateTime &date)
{
    DateComponents &c = componentsOfDay(date);
    c.hour = c.minute = c.second = 0;
    return dateFrom(c);
}

QDateTime endOfDay(const QDateTime &date)
{
    DateComponents &c = componentsOfDay(date);
    c.hour = 23;
    c.minute = 59;
    c.second = 59;
    return dateFrom(c);
}

QDateTime firstDayOfTheMonth(const QDateTime &date)
{
    DateComponents &c = componentsOfDay(date);
    c.day = 1;
    return dateFrom(c);
}

QDateTime lastDayOfTheMonth(const QDateTime &date)
{
    const int days = numberOfDaysInMonth(date);
    DateComponents &c = componentsOfDay(date);
    c.day = days;
    return dateFrom(c);
}

QDateTime firstDayOfThePreviousMonth(const QDateTime &date)
{
    return firstDayOfTheMonth(associateDayOfThePreviousMonth(date));
}

QDateTime firstDayOfTheFollowingMonth(const QDateTime &date)
{
    return firstDayOfTheMonth(associateDayOfTheFollowingMonth(date));
}

QDateTime associateDayOfThePreviousMonth(const QDateTime &date) { return intervalMounth(date, -1); }
QDateTime associateDayOfTheFollowingMonth(const QDateTime &date) { return intervalMounth(date, 1); }
QDateTime previousDay(const QDateTime &date) { return intervalDay(date, -1); }
QDateTime followingDay(const QDateTime &date) { return intervalDay(date, 1); }
QDateTime intervalDay(const QDateTime &date, int days) { return date.toLocalTime().addDays(days); }
QDateTime intervalMounth(const QDateTime &date, int months) { return date.toLocalTime().addMonths(months); }
QDateTime intervalYear(const QDateTime &date, int years) { return date.toLocalTime().addYears(years); }

int numberOfDaysInMonth(const QDateTime &date) { return date.toLocalTime().date().daysInMonth(); }

int numberOfWeeksInMonth(const QDateTime &date)
{
    const int w = weekday(firstDayOfTheMonth(date));
    const int n = numberOfDaysInMonth(date);
    return (w + n - 1 + 6) / 7;
}

int weekOfDayInMonth(const QDateTime &date)
{
    const int d = day(date);
    const int w = weekday(firstDayOfTheMonth(date));
    return (w + d - 1 + 6) / 7;
}

int weekOfDayInYear(const QDateTime &date) { return weekOrdinalInYear(date.toLocalTime().date()); }

QDateTime firstDayOfTheWeek(const QDateTime &date)
{
    if (!date.isValid())
        return {};
    const QDate day = date.toLocalTime().date();
    return QDateTime(day.addDays(-((weekdayOf(day) - firstWeekday() + 7) % 7)), QTime(0, 0));
}

QDateTime firstDayOfTheWeekInTheMonth(const QDateTime &date)
{
    const QDateTime start = firstDayOfTheWeek(date);
    if (!start.isValid())
        return {};
    return sameMonthWithDate(start, date) ? start : firstDayOfTheMonth(date);
}

QDateTime firstDayOfThePreviousWeekInTheMonth(const QDateTime &date)
{
    const QDateTime start = firstDayOfTheWeekInTheMonth(date);
    if (!start.isValid() || weekday(start) > 1)
        return {};
    const int startDay = day(start);
    if (startDay >= 8)
        return intervalDay(date, -7);
    if (startDay >= 2)
        return firstDayOfTheMonth(date);
    return {};
}

QDateTime firstDayOfTheLastWeekInPreviousMonth(const QDateTime &date)
{
    return firstDayOfTheWeekInTheMonth(lastDayOfTheMonth(firstDayOfThePreviousMonth(date)));
}

QDateTime firstDayOfTheFollowingWeekInTheMonth(const QDateTime &date)
{
    const QDateTime start = firstDayOfTheWeekInTheMonth(date);
    if (!start.isValid())
        return {};
    if (day(start) + 6 < numberOfDaysInMonth(date))
        return intervalDay(date, 6);
    return {};
}

QDateTime firstDayOfTheFirstWeekInFollowingMonth(const QDateTime &date)
{
    return firstDayOfTheWeekInTheMonth(firstDayOfTheFollowingMonth(date));
}

int numberOfDaysInTheWeekInMonth(const QDateTime &date)
{
    const QDateTime weekStart = firstDayOfTheWeek(date);
    const QDateTime inMonth = firstDayOfTheWeekInTheMonth(date);
    if (sameMonthWithDate(weekStart, inMonth)) {
        const int rest = numberOfDaysInMonth(date) - day(weekStart) + 1;
        return rest <= 6 ? rest : 7;
    }
    return 8 - weekday(inMonth);
}

QDateTime associateDayOfThePreviousWeek(const QDateTime &date)
{
    const int d = day(date);
    const int w = weekday(date);
    if (d >= 8)
        return intervalDay(date, -7);
    if (w < d)
        return firstDayOfTheMonth(date);
    return intervalDay(firstDayOfTheWeekInTheMonth(date), -1);
}

QDateTime associateDayOfTheFollowingWeek(const QDateTime &date)
{
    const int n = numberOfDaysInMonth(date);
    const int d = day(date);
    const int w = weekday(date);
    if (d + 7 <= n)
        return intervalDay(date, 7);
    if (n < d - w + 8)
        return firstDayOfTheFollowingMonth(date);
    return intervalDay(date, n - d);
}

bool sameDayWithDate(const QDateTime &date, const QDateTime &other)
{
    return year(date) == year(other) && month(date) == month(other) && day(date) == day(other);
}

bool sameWeekWithDate(const QDateTime &date, const QDateTime &other)
{
    return year(date) == year(other) && month(date) == month(other)
           && weekOfDayInYear(date) == weekOfDayInYear(other);
}

bool sameMonthWithDate(const QDateTime &date, const QDateTime &other)
{
    return year(date) == year(other) && month(date) == month(other);
}

} // namespace kxdate
