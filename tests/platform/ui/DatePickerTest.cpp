#include "ControlsTestSupport.h"

#include "ui/Animation.h"
#include "ui/controls/DatePicker.h"
#include "ui/scroll/ScrollView.h"
#include "ui/testing/EventLoop.h"
#include "ui/testing/TouchInput.h"

#include <gtest/gtest.h>

using namespace ui;
using controls_test::EventLog;

namespace {

class DatePickerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        picker->setMinimumDate(QDate(1900, 1, 1));
        picker->setMaximumDate(QDate(2016, 6, 15));
        picker->setDate(QDate(2000, 3, 31));
    }
    // A slow drag of the wheel by whole rows (positive: later values), then
    // until the wheel has come to rest.
    void turn(DatePicker::Wheel which, int rows)
    {
        ScrollView *wheel = picker->wheel(which);
        // In the picker's coordinates.
        const double x = wheel->frame().x() + wheel->frame().width() / 2;
        const double y = picker->bounds().height() / 2 + rows * DatePicker::RowHeight / 2;
        // The finger rests before it lifts, so the wheel does not coast on.
        test::press(picker, Point(x, y));
        const int steps = 20;
        for (int i = 1; i <= steps; ++i)
            test::moveTo(picker, Point(x, y - rows * DatePicker::RowHeight * i / steps), 0.03);
        test::moveTo(picker, Point(x, y - rows * DatePicker::RowHeight), 0.3);
        test::release(picker, Point(x, y - rows * DatePicker::RowHeight), 0.3);
        ASSERT_TRUE(test::runUntil([&] { return !wheel->isDecelerating() && !wheel->isDragging(); }, 10000));
        test::runFor(400);
    }

    controls_test::ScreenFixture screen;
    DatePicker *picker = screen.add(new DatePicker(Rect(0, 300, 0, 0)));
};

TEST_F(DatePickerTest, DatesFromCodeAreClampedToTheBoundsAndNotReported)
{
    EventLog log(*picker);
    struct Case {
        QDate asked, shown;
    };
    for (const Case &c : {Case{QDate(1899, 12, 31), QDate(1900, 1, 1)}, Case{QDate(2016, 6, 16), QDate(2016, 6, 15)},
                          Case{QDate(1990, 12, 31), QDate(1990, 12, 31)}, Case{QDate(), QDate(1990, 12, 31)}}) {
        picker->setDate(c.asked);
        EXPECT_EQ(picker->date(), c.shown) << c.asked.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(picker->valueAtRow(DatePicker::YearWheel, picker->selectedRow(DatePicker::YearWheel)),
                  c.shown.year());
        EXPECT_EQ(picker->selectedRow(DatePicker::MonthWheel), c.shown.month() - 1);
        EXPECT_EQ(picker->selectedRow(DatePicker::DayWheel), c.shown.day() - 1);
    }
    EXPECT_TRUE(log.events.isEmpty());
    // The year wheel offers the bounds' years only.
    EXPECT_EQ(picker->valueAtRow(DatePicker::YearWheel, 0), 1900);
    EXPECT_DOUBLE_EQ(picker->wheel(DatePicker::YearWheel)->contentSize().height, 117 * DatePicker::RowHeight);
}

TEST_F(DatePickerTest, TurningAWheelChangesTheDateAndReportsIt)
{
    EventLog log(*picker);
    ASSERT_NO_FATAL_FAILURE(turn(DatePicker::YearWheel, 3));
    EXPECT_EQ(picker->date(), QDate(2003, 3, 31));
    EXPECT_EQ(log.events.count("value"), 1);
    // 31 March, one month on: the day becomes April's last, and the day
    // wheel offers thirty rows.
    ASSERT_NO_FATAL_FAILURE(turn(DatePicker::MonthWheel, 1));
    EXPECT_EQ(picker->date(), QDate(2003, 4, 30));
    EXPECT_DOUBLE_EQ(picker->wheel(DatePicker::DayWheel)->contentSize().height, 30 * DatePicker::RowHeight);
    EXPECT_EQ(picker->selectedRow(DatePicker::DayWheel), 29);
    EXPECT_EQ(log.events.count("value"), 2);
}

TEST_F(DatePickerTest, AWheelTurnedPastTheMaximumSpringsBackToIt)
{
    picker->setDate(QDate(2016, 3, 1));
    EventLog log(*picker);
    ASSERT_NO_FATAL_FAILURE(turn(DatePicker::MonthWheel, 5));
    EXPECT_EQ(picker->date(), QDate(2016, 6, 15));
    EXPECT_EQ(picker->selectedRow(DatePicker::MonthWheel), 5);
    EXPECT_EQ(picker->selectedRow(DatePicker::DayWheel), 14);
    EXPECT_EQ(log.events.count("value"), 1);
}

} // namespace
