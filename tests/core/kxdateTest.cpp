#include "core/KXClock.h"
#include "core/kxdate.h"

#include "QStringPrinter.h"

#include <QLocale>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <ctime>
#include <deque>

namespace {

QDateTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s));
}

// Wednesday 15 May 2024, 14:30 in Beijing time, weeks starting on Sunday.
class kxdateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_oldTz = qgetenv("TZ");
        qputenv("TZ", "Asia/Shanghai");
        ::tzset();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        m_now = at(2024, 5, 15, 14, 30, 0);
        KXClock::setNowProvider([this] { return m_now; });
    }
    void TearDown() override
    {
        KXClock::setNowProvider({});
        QLocale::setDefault(QLocale::system());
        if (m_oldTz.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", m_oldTz);
        ::tzset();
    }
    double nowSeconds() const { return m_now.toMSecsSinceEpoch() / 1000.0; }

    QByteArray m_oldTz;
    QDateTime m_now;
};

} // namespace

TEST_F(kxdateTest, RelativeTimesCountSecondsMinutesHoursAndDays)
{
    const struct {
        std::string desc;
        double secondsAgo;
        QString want;
    } cases[] = {
        {"exactly now shows 1 second", 0, "1秒前"},
        {"half a second shows 0", 0.5, "0秒前"},
        {"59.9 seconds", 59.9, "59秒前"},
        {"60 seconds", 60, "1分钟前"},
        {"a second under an hour", 3599, "59分钟前"},
        {"a second under a day", 86399, "23小时前"},
        {"a second under three days", 259199, "2天前"},
        {"exactly three days gives the date", 259200, "2024-05-12"},
        {"two hours in the future reads like the past", -7200, "2小时前"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(kxdate::formatteStringSince1970(nowSeconds() - c.secondsAgo), c.want) << c.desc;
}

TEST_F(kxdateTest, TimesBeyondAnyCalendarGiveTheEmptyText)
{
    const double cases[] = {std::nan(""), std::numeric_limits<double>::infinity(), 1e300, -1e300};
    for (const double seconds : cases) {
        EXPECT_EQ(kxdate::formatteStringSince1970(seconds), "") << seconds;
        EXPECT_EQ(kxdate::formatterYearDateStrSince1970(seconds), "") << seconds;
    }
}

// Rows asked one after the other: each date must be the instant's own local
// day, whatever day and zone the row before showed.
TEST_F(kxdateTest, OlderTimesShowTheirOwnLocalDayInTheZoneOfTheMoment)
{
    const auto utc = [](const char *text) {
        return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate).toMSecsSinceEpoch() / 1000.0;
    };
    const struct {
        std::string desc;
        const char *zone;
        double seconds;
        QString want;
    } cases[] = {
        {"a second before midnight in Beijing", "Asia/Shanghai", utc("2024-05-11T15:59:59Z"), "2024-05-11"},
        {"midnight in Beijing starts the next day", "Asia/Shanghai", utc("2024-05-11T16:00:00Z"), "2024-05-12"},
        {"the same instant in UTC is the day before", "UTC", utc("2024-05-11T16:00:00Z"), "2024-05-11"},
        {"and back in Beijing", "Asia/Shanghai", utc("2024-05-11T16:00:00Z"), "2024-05-12"},
        {"the first instant of a day of 23 hours", "Europe/Berlin", utc("2024-03-30T23:00:00Z"), "2024-03-31"},
        {"its last second, after the clocks went forward", "Europe/Berlin", utc("2024-03-31T21:59:59Z"), "2024-03-31"},
        {"the next day after 23 hours", "Europe/Berlin", utc("2024-03-31T22:00:00Z"), "2024-04-01"},
        {"the first instant of a day of 25 hours", "Europe/Berlin", utc("2024-10-26T22:00:00Z"), "2024-10-27"},
        {"its last second, after the clocks went back", "Europe/Berlin", utc("2024-10-27T22:59:59Z"), "2024-10-27"},
        {"the next day after 25 hours", "Europe/Berlin", utc("2024-10-27T23:00:00Z"), "2024-10-28"},
        {"a day before the Beijing one remembered", "Asia/Shanghai", utc("2024-05-10T15:59:59Z"), "2024-05-10"},
    };
    for (const auto &c : cases) {
        qputenv("TZ", c.zone);
        ::tzset();
        // Asked twice: the second answer is the remembered one.
        EXPECT_EQ(kxdate::formatteStringSince1970(c.seconds), c.want) << c.desc;
        EXPECT_EQ(kxdate::formatteStringSince1970(c.seconds), c.want) << c.desc << ", asked again";
    }
}

TEST_F(kxdateTest, RelativeTimesFollowTheClockAcrossMidnight)
{
    m_now = at(2024, 5, 15, 23, 59, 30);
    const double time = nowSeconds() - 259199;
    EXPECT_EQ(kxdate::formatteStringSince1970(time), "2天前");
    m_now = m_now.addSecs(60);
    ASSERT_EQ(m_now.date(), QDate(2024, 5, 16));
    EXPECT_EQ(kxdate::formatteStringSince1970(time), "2024-05-12");
    EXPECT_EQ(kxdate::formatteStringSince1970(nowSeconds() - 30), "30秒前");
}

// A long list's rows span many days and are asked over and over: every
// row's date must stay its own, however many days came between.
TEST_F(kxdateTest, ManyDaysAskedInTurnEachShowTheirOwnDate)
{
    // A hundred days, all more than three days before now.
    const qint64 first = QDateTime::fromString(QStringLiteral("2024-01-01T02:00:00Z"), Qt::ISODate).toSecsSinceEpoch();
    constexpr qint64 hour = 3600;
    for (int round = 0; round < 3; ++round)
        for (qint64 h = 0; h < 100 * 24; h += 7) {
            const qint64 seconds = first + h * hour;
            // Beijing keeps UTC+8 all year.
            const QString want = QDateTime::fromSecsSinceEpoch(seconds + 8 * hour, Qt::UTC).date().toString(Qt::ISODate);
            ASSERT_EQ(kxdate::formatteStringSince1970(double(seconds)), want) << "round " << round << ", hour " << h;
        }
}

// The local date and time of an instant, as the zone of the moment reads it,
// on both sides of midnight and of the clocks going forward and back.
TEST_F(kxdateTest, LocalDateAndTimeOfInstantsAcrossMidnightClockChangesAndZones)
{
    const auto utc = [](const char *text) {
        return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate).toMSecsSinceEpoch();
    };
    const struct {
        std::string desc;
        const char *zone;
        qint64 ms;
        QDate date;
        QTime time;
    } cases[] = {
        {"a second before midnight in Beijing", "Asia/Shanghai", utc("2024-05-11T15:59:59Z"), {2024, 5, 11}, {23, 59, 59}},
        {"midnight in Beijing", "Asia/Shanghai", utc("2024-05-11T16:00:00Z"), {2024, 5, 12}, {0, 0}},
        {"the same instant in UTC", "UTC", utc("2024-05-11T16:00:00Z"), {2024, 5, 11}, {16, 0}},
        {"and back in Beijing, a millisecond on", "Asia/Shanghai", utc("2024-05-11T16:00:00.001Z"), {2024, 5, 12}, {0, 0, 0, 1}},
        {"the day before midnight in New York", "America/New_York", utc("2024-06-01T03:59:59Z"), {2024, 5, 31}, {23, 59, 59}},
        {"a day without clock change in Berlin", "Europe/Berlin", utc("2024-03-30T12:00:00Z"), {2024, 3, 30}, {13, 0}},
        {"just before the clocks go forward", "Europe/Berlin", utc("2024-03-31T00:59:59Z"), {2024, 3, 31}, {1, 59, 59}},
        {"just after they went forward", "Europe/Berlin", utc("2024-03-31T01:00:00Z"), {2024, 3, 31}, {3, 0}},
        {"the last second of that short day", "Europe/Berlin", utc("2024-03-31T21:59:59Z"), {2024, 3, 31}, {23, 59, 59}},
        {"half past two before the clocks go back", "Europe/Berlin", utc("2024-10-27T00:30:00Z"), {2024, 10, 27}, {2, 30}},
        {"half past two again after", "Europe/Berlin", utc("2024-10-27T01:30:00Z"), {2024, 10, 27}, {2, 30}},
        {"the evening of that long day", "Europe/Berlin", utc("2024-10-27T22:59:59Z"), {2024, 10, 27}, {23, 59, 59}},
    };
    for (const auto &c : cases) {
        qputenv("TZ", c.zone);
        ::tzset();
        // Asked twice: the second answer comes from the remembered day.
        for (int ask = 0; ask < 2; ++ask) {
            const std::optional<kxdate::LocalDateTime> local = kxdate::localDateTimeOfMilliseconds(c.ms);
            ASSERT_TRUE(local.has_value()) << c.desc;
            EXPECT_EQ(local->date, c.date) << c.desc << ", ask " << ask;
            EXPECT_EQ(local->time, c.time) << c.desc << ", ask " << ask;
        }
    }
}

TEST_F(kxdateTest, DayRelativeTimesNameYesterdayAndTheWeekday)
{
    const struct {
        std::string desc;
        QDateTime date;
        QString plain, withTime;
    } cases[] = {
        {"later today", at(2024, 5, 15, 18, 5), "18:05", "18:05"},
        {"earlier today", at(2024, 5, 15, 9, 0), "09:00", "09:00"},
        {"yesterday", at(2024, 5, 14, 20, 0), "昨天", "昨天 20:00"},
        {"two days back in this week", at(2024, 5, 13, 8, 0), "星期一", "星期一08:00"},
        {"the Sunday that starts this week", at(2024, 5, 12, 10, 0), "星期日", "星期日10:00"},
        {"an earlier week", at(2024, 5, 10, 9, 15), "2024-05-10", "2024-05-10 09:15"},
        {"last year", at(2023, 5, 15, 9, 15), "2023-05-15", "2023-05-15 09:15"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(kxdate::formatteStringByDays(c.date, false), c.plain) << c.desc;
        EXPECT_EQ(kxdate::formatteStringByDays(c.date, true), c.withTime) << c.desc;
    }
}

TEST_F(kxdateTest, ShortTextsOfDates)
{
    EXPECT_EQ(kxdate::recentThreeDaysChineseFormart(at(2024, 5, 15, 1)), "今天");
    EXPECT_EQ(kxdate::recentThreeDaysChineseFormart(at(2024, 5, 16, 23)), "明天");
    EXPECT_EQ(kxdate::recentThreeDaysChineseFormart(at(2024, 5, 17)), "后天");
    EXPECT_EQ(kxdate::recentThreeDaysChineseFormart(at(2024, 5, 18)), "");
    EXPECT_EQ(kxdate::recentThreeDaysChineseFormart(at(2024, 5, 14)), "");

    EXPECT_EQ(kxdate::chineseWeek(at(2024, 5, 12)), "周日");
    EXPECT_EQ(kxdate::chineseWeek(at(2024, 5, 13)), "周一");
    EXPECT_EQ(kxdate::chineseWeek(at(2024, 5, 15)), "周三");
    EXPECT_EQ(kxdate::chineseWeek(at(2024, 5, 18)), "周六");

    const double lastYear = at(2023, 12, 31, 10, 0).toMSecsSinceEpoch() / 1000.0;
    const double thisYear = at(2024, 3, 1, 8, 0).toMSecsSinceEpoch() / 1000.0;
    EXPECT_EQ(kxdate::formatterYearDateStrSince1970(lastYear), "2023-12-31 10:00");
    EXPECT_EQ(kxdate::formatterYearDateStrSince1970(thisYear), "03-01 08:00");

    EXPECT_EQ(kxdate::formatteString(m_now), "2024-05-15 14:30:00");
    EXPECT_EQ(kxdate::shortTimeFormatteString(m_now), "2024-05-15");
    EXPECT_EQ(kxdate::dateWithFormatterString("2024-05-15 14:30:00"), m_now);
    EXPECT_FALSE(kxdate::dateWithFormatterString("2024-05-15").isValid());
    EXPECT_EQ(kxdate::dateWithShortFormatterString("2024-05-15"), at(2024, 5, 15));
    EXPECT_EQ(kxdate::dateWithFormate("15/05/2024 14:30", "dd/MM/yyyy HH:mm"), m_now);
    EXPECT_FALSE(kxdate::dateWithFormate("nonsense", "yyyy").isValid());
    EXPECT_EQ(kxdate::milliTimeIntervalSince1970(), m_now.toMSecsSinceEpoch());
}

TEST_F(kxdateTest, PlayPositionsAndDayDifferences)
{
    const struct {
        qint64 ms;
        QString want;
    } positions[] = {{187000, "00:03:07"}, {3600000, "01:00:00"}, {0, "00:00:00"}, {-1000, "00:00:-1"},
                     {360000000, "100:00:00"}};
    for (const auto &c : positions)
        EXPECT_EQ(kxdate::timeToHumanString(c.ms), c.want) << c.ms;

    EXPECT_EQ(kxdate::daysToDate(at(2024, 5, 15, 23), at(2024, 5, 16, 1)), 1);
    EXPECT_EQ(kxdate::daysToDate(at(2024, 5, 15, 1), at(2024, 5, 15, 23)), 0);
    EXPECT_EQ(kxdate::daysToDate(at(2024, 5, 15), at(2024, 5, 10)), -5);
    EXPECT_EQ(kxdate::daysToDate(at(2024, 2, 28), at(2024, 3, 1)), 2);
}

TEST_F(kxdateTest, CalendarArithmetic)
{
    // Each case gets its own date object: the day helpers change the shared
    // components of the object they are given.
    std::deque<QDateTime> objects;
    auto wed = [&]() -> const QDateTime & { return objects.emplace_back(m_now); }; // 2024-05-15 14:30
    const struct {
        std::string desc;
        QDateTime got, want;
    } cases[] = {
        {"beginning of day", kxdate::beginingOfDay(wed()), at(2024, 5, 15)},
        {"end of day", kxdate::endOfDay(wed()), at(2024, 5, 15, 23, 59, 59)},
        {"first of the month keeps the time", kxdate::firstDayOfTheMonth(wed()), at(2024, 5, 1, 14, 30)},
        {"last of the month", kxdate::lastDayOfTheMonth(wed()), at(2024, 5, 31, 14, 30)},
        {"first of the previous month", kxdate::firstDayOfThePreviousMonth(wed()), at(2024, 4, 1, 14, 30)},
        {"first of the following month", kxdate::firstDayOfTheFollowingMonth(wed()), at(2024, 6, 1, 14, 30)},
        {"a month back from 31 March clamps", kxdate::associateDayOfThePreviousMonth(at(2024, 3, 31)), at(2024, 2, 29)},
        {"a month on", kxdate::associateDayOfTheFollowingMonth(wed()), at(2024, 6, 15, 14, 30)},
        {"previous day", kxdate::previousDay(at(2024, 3, 1)), at(2024, 2, 29)},
        {"following day", kxdate::followingDay(at(2024, 12, 31)), at(2025, 1, 1)},
        {"a year after 29 February", kxdate::intervalYear(at(2024, 2, 29), 1), at(2025, 2, 28)},
        {"minus 20 months", kxdate::intervalMounth(wed(), -20), at(2022, 9, 15, 14, 30)},
        {"plus 100 days", kxdate::intervalDay(wed(), 100), at(2024, 8, 23, 14, 30)},
        {"week start", kxdate::firstDayOfTheWeek(wed()), at(2024, 5, 12)},
        {"week start in month", kxdate::firstDayOfTheWeekInTheMonth(wed()), at(2024, 5, 12)},
        {"week starting in April gives the 1st", kxdate::firstDayOfTheWeekInTheMonth(at(2024, 5, 2, 9)), at(2024, 5, 1, 9)},
        {"previous week from a Sunday-started week", kxdate::firstDayOfThePreviousWeekInTheMonth(wed()), at(2024, 5, 8, 14, 30)},
        {"previous week when the week began on the 5th", kxdate::firstDayOfThePreviousWeekInTheMonth(at(2024, 5, 5, 7)), at(2024, 5, 1, 7)},
        {"previous week of a week not started on Sunday", kxdate::firstDayOfThePreviousWeekInTheMonth(at(2024, 5, 2)), QDateTime()},
        {"previous week of the week of the 1st", kxdate::firstDayOfThePreviousWeekInTheMonth(at(2024, 9, 3)), QDateTime()},
        {"last week of the previous month", kxdate::firstDayOfTheLastWeekInPreviousMonth(wed()), at(2024, 4, 28)},
        {"following week in the month", kxdate::firstDayOfTheFollowingWeekInTheMonth(wed()), at(2024, 5, 21, 14, 30)},
        {"no following week at the month's end", kxdate::firstDayOfTheFollowingWeekInTheMonth(at(2024, 5, 28)), QDateTime()},
        {"first week of the following month", kxdate::firstDayOfTheFirstWeekInFollowingMonth(wed()), at(2024, 6, 1, 14, 30)},
        {"a week back", kxdate::associateDayOfThePreviousWeek(wed()), at(2024, 5, 8, 14, 30)},
        {"a week back early in the month, weekday below day", kxdate::associateDayOfThePreviousWeek(at(2024, 5, 7, 6)), at(2024, 5, 1, 6)},
        {"a week back into the previous month", kxdate::associateDayOfThePreviousWeek(at(2024, 5, 3, 6)), at(2024, 4, 30, 6)},
        {"a week on", kxdate::associateDayOfTheFollowingWeek(wed()), at(2024, 5, 22, 14, 30)},
        {"a week on past the month's end", kxdate::associateDayOfTheFollowingWeek(at(2024, 5, 28)), at(2024, 6, 1)},
        {"a week on to the month's last day", kxdate::associateDayOfTheFollowingWeek(at(2024, 5, 25, 3)), at(2024, 5, 31, 3)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.got, c.want) << c.desc << ": " << c.got.toString(Qt::ISODate).toStdString();
}

TEST_F(kxdateTest, MonthAndWeekCounts)
{
    EXPECT_EQ(kxdate::numberOfDaysInMonth(at(2024, 2, 10)), 29);
    EXPECT_EQ(kxdate::numberOfDaysInMonth(at(2023, 2, 10)), 28);
    EXPECT_EQ(kxdate::numberOfWeeksInMonth(at(2024, 5, 15)), 5);
    EXPECT_EQ(kxdate::numberOfWeeksInMonth(at(2024, 6, 15)), 6);
    EXPECT_EQ(kxdate::weekOfDayInMonth(at(2024, 5, 15)), 3);
    EXPECT_EQ(kxdate::weekOfDayInYear(at(2024, 5, 15)), 20);
    EXPECT_EQ(kxdate::weekOfDayInYear(at(2024, 1, 6)), 1);
    EXPECT_EQ(kxdate::weekOfDayInYear(at(2024, 1, 7)), 2);
    EXPECT_EQ(kxdate::numberOfDaysInTheWeekInMonth(at(2024, 5, 15)), 7);
    EXPECT_EQ(kxdate::numberOfDaysInTheWeekInMonth(at(2024, 5, 30)), 6);
    EXPECT_EQ(kxdate::numberOfDaysInTheWeekInMonth(at(2024, 5, 2)), 4);
    EXPECT_TRUE(kxdate::sameDayWithDate(at(2024, 5, 15, 1), at(2024, 5, 15, 23)));
    EXPECT_FALSE(kxdate::sameDayWithDate(at(2024, 5, 15), at(2023, 5, 15)));
    EXPECT_TRUE(kxdate::sameWeekWithDate(at(2024, 5, 12), at(2024, 5, 18)));
    EXPECT_FALSE(kxdate::sameWeekWithDate(at(2024, 5, 11), at(2024, 5, 12)));
    EXPECT_TRUE(kxdate::sameMonthWithDate(at(2024, 5, 1), at(2024, 5, 31)));
    EXPECT_FALSE(kxdate::sameMonthWithDate(at(2024, 5, 1), at(2023, 5, 1)));
}

TEST_F(kxdateTest, ComponentReadersAndTheSharedComponents)
{
    const QDateTime date = at(2024, 5, 15, 14, 30, 9);
    EXPECT_EQ(kxdate::year(date), 2024);
    EXPECT_EQ(kxdate::month(date), 5);
    EXPECT_EQ(kxdate::hour(date), 14);
    EXPECT_EQ(kxdate::minute(date), 30);
    EXPECT_EQ(kxdate::second(date), 9);
    EXPECT_EQ(kxdate::weekday(date), 4);
    EXPECT_EQ(kxdate::weekdayOrdinal(date), 3);
    EXPECT_EQ(kxdate::week(date), 20);
    EXPECT_EQ(kxdate::day(date), 15);

    kxdate::firstDayOfTheMonth(date);
    EXPECT_EQ(kxdate::day(date), 1) << "the same date object reads the changed components";
    const QDateTime sameValueElsewhere = date;
    EXPECT_EQ(kxdate::day(sameValueElsewhere), 15) << "another date object has its own components";

    const QDateTime evening = at(2024, 5, 15, 9, 0);
    kxdate::endOfDay(evening);
    EXPECT_EQ(kxdate::firstDayOfTheMonth(evening), at(2024, 5, 1, 23, 59, 59))
        << "the end of day set on this object's components carries into the next helper";
}
