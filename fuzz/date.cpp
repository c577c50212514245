// Date texts from server records: the two shared formats, times in seconds
// as text, and the same times as raw numbers (a JSON reply can carry any
// double), followed through every calendar helper the schedule screens use.
// A date read from a format writes back as text that reads as the same
// date. "Now" is pinned and the zone is one with past daylight saving, so a
// run is repeatable and meets shifted days.
#include "support/FuzzSupport.h"

#include "core/KXClock.h"
#include "core/kxdate.h"
#include "core/kxscan.h"

#include <QTimeZone>

#include <cmath>
#include <cstring>

namespace {

void throughCalendar(const QDateTime &date)
{
    using namespace kxdate;
    const QDateTime other = KXClock::now();
    for (const QDateTime &d :
         {beginingOfDay(date), endOfDay(date), firstDayOfTheMonth(date), lastDayOfTheMonth(date),
          firstDayOfThePreviousMonth(date), firstDayOfTheFollowingMonth(date), previousDay(date), followingDay(date),
          intervalDay(date, 40), intervalMounth(date, -13), intervalYear(date, 3), firstDayOfTheWeek(date),
          firstDayOfTheWeekInTheMonth(date), firstDayOfThePreviousWeekInTheMonth(date),
          firstDayOfTheLastWeekInPreviousMonth(date), firstDayOfTheFollowingWeekInTheMonth(date),
          firstDayOfTheFirstWeekInFollowingMonth(date), associateDayOfThePreviousWeek(date),
          associateDayOfTheFollowingWeek(date)}) {
        formatteString(d);
    }
    year(date);
    week(date);
    weekdayOrdinal(date);
    numberOfDaysInMonth(date);
    numberOfWeeksInMonth(date);
    weekOfDayInMonth(date);
    weekOfDayInYear(date);
    numberOfDaysInTheWeekInMonth(date);
    daysToDate(date, other);
    sameDayWithDate(date, other);
    sameWeekWithDate(date, other);
    sameMonthWithDate(date, other);
    formatteStringByDays(date, true);
    formatteStringByDays(date, false);
    recentThreeDaysChineseFormart(date);
    chineseWeek(date);
    shortTimeFormatteString(date);
}

void checkFormat(const QString &text, QDateTime (*read)(const QString &), QString (*write)(const QDateTime &),
                 const char *name)
{
    const QDateTime date = read(text);
    if (!date.isValid())
        return;
    const QString written = write(date);
    FUZZ_CHECK(read(written) == date, QStringLiteral("%1: \"%2\" -> %3 -> \"%4\"")
                                          .arg(name, text, date.toString(Qt::ISODateWithMs), written));
    throughCalendar(date);
}

void throughSeconds(double seconds)
{
    kxdate::formatteStringSince1970(seconds);
    kxdate::formatterYearDateStrSince1970(seconds);
    const double milliseconds = std::floor(seconds * 1000.0);
    if (std::isfinite(milliseconds) && std::fabs(milliseconds) < 9.2e18)
        throughCalendar(QDateTime::fromMSecsSinceEpoch(qint64(milliseconds)));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    if (qEnvironmentVariableIsEmpty("TZ"))
        qputenv("TZ", "Asia/Shanghai");
    fuzz::start(argc, argv);
    const QDateTime pinned = QDateTime::fromMSecsSinceEpoch(1714550400123LL);
    KXClock::setNowProvider([pinned] { return pinned; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(fuzz::bytes(data, size));
    checkFormat(text, kxdate::dateWithFormatterString, kxdate::formatteString, "yyyy-MM-dd HH:mm:ss");
    checkFormat(text, kxdate::dateWithShortFormatterString, kxdate::shortTimeFormatteString, "yyyy-MM-dd");
    kxdate::dateWithFormate(text, QStringLiteral("yyyy/MM/dd HH:mm"));

    throughSeconds(kxscan::leadingDouble(text));
    if (size >= sizeof(double)) {
        double raw = 0;
        std::memcpy(&raw, data, sizeof raw);
        throughSeconds(raw);
    }
    kxdate::timeToHumanString(kxscan::leadingInteger<qint64>(text));
    return 0;
}
