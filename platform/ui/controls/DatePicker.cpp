#include "ui/controls/DatePicker.h"

#include "ui/scroll/ScrollView.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"
#include "ui/text/ParagraphStyle.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

constexpr double kDatePickerFontSize = 20;
// Share of the width each wheel takes: year, month, day.
constexpr std::array<double, 3> kDatePickerWheelShares{0.4, 0.3, 0.3};
const QColor kDatePickerText(Qt::black);
const QColor kDatePickerBandLine(0, 0, 0, 60);
constexpr double kDatePickerBandLineWidth = 0.5;
const QString kDatePickerYearFormat = QStringLiteral("%1年");
const QString kDatePickerMonthFormat = QStringLiteral("%1月");
const QString kDatePickerDayFormat = QStringLiteral("%1日");

} // namespace

DatePicker::DatePicker(const Rect &frame)
    : Control(frame.size.isEmpty() ? Rect(frame.origin, DefaultSize) : frame)
    , m_date(QDate::currentDate())
{
    setClipsToBounds(true);
    for (ScrollView *&wheel : m_wheels) {
        wheel = new ScrollView();
        wheel->setShowsVerticalScrollIndicator(false);
        wheel->setShowsHorizontalScrollIndicator(false);
        wheel->setAlwaysBounceVertical(true);
        wheel->setDelegate(this);
        addSubview(wheel);
    }
    m_band = new View();
    m_band->setUserInteractionEnabled(false);
    m_band->setBorderWidth(kDatePickerBandLineWidth);
    m_band->setBorderColor(kDatePickerBandLine);
    addSubview(m_band);
    layoutSubviews();
    rebuildAll();
}

DatePicker::~DatePicker()
{
    for (ScrollView *wheel : m_wheels)
        wheel->setDelegate(nullptr);
}

void DatePicker::setMinimumDate(const QDate &date)
{
    m_minimum = date;
    m_date = clamped(m_date);
    rebuildAll();
}

void DatePicker::setMaximumDate(const QDate &date)
{
    m_maximum = date;
    m_date = clamped(m_date);
    rebuildAll();
}

void DatePicker::setDate(const QDate &date, bool animated)
{
    if (!date.isValid())
        return;
    m_date = clamped(date);
    rebuildWheel(DayWheel);
    showDate(animated);
}

QDate DatePicker::clamped(const QDate &date) const
{
    QDate out = date;
    if (m_minimum.isValid() && out < m_minimum)
        out = m_minimum;
    if (m_maximum.isValid() && out > m_maximum)
        out = m_maximum;
    return out;
}

int DatePicker::firstYear() const
{
    return m_minimum.isValid() ? m_minimum.year() : FirstYear;
}

int DatePicker::rowCount(Wheel which) const
{
    switch (which) {
    case YearWheel: {
        const int last = m_maximum.isValid() ? m_maximum.year() : LastYear;
        return std::max(1, last - firstYear() + 1);
    }
    case MonthWheel:
        return 12;
    case DayWheel:
        return m_date.daysInMonth();
    }
    return 0;
}

int DatePicker::valueAtRow(Wheel which, int row) const
{
    return which == YearWheel ? firstYear() + row : row + 1;
}

double DatePicker::inset() const
{
    return std::max(0.0, (bounds().height() - RowHeight) / 2);
}

int DatePicker::rowAtOffset(Wheel which, double y) const
{
    const int row = int(std::lround((y + inset()) / RowHeight));
    return std::clamp(row, 0, rowCount(which) - 1);
}

int DatePicker::selectedRow(Wheel which) const
{
    return rowAtOffset(which, m_wheels[which]->contentOffset().y);
}

void DatePicker::layoutSubviews()
{
    Control::layoutSubviews();
    const Rect b = bounds();
    double x = 0;
    for (int i = 0; i < 3; ++i) {
        const double width = b.width() * kDatePickerWheelShares[i];
        m_wheels[i]->setFrame(Rect(x, 0, width, b.height()));
        m_wheels[i]->setContentInset(EdgeInsets(inset(), 0, inset(), 0));
        x += width;
    }
    m_band->setFrame(Rect(-1, inset(), b.width() + 2, RowHeight));
}

void DatePicker::rebuildWheel(Wheel which)
{
    ScrollView *wheel = m_wheels[which];
    const int rows = rowCount(which);
    if (rows == m_builtRows[which])
        return;
    m_builtRows[which] = rows;
    for (View *old : std::vector<View *>(wheel->subviews()))
        if (qobject_cast<Label *>(old))
            old->removeFromSuperview();
    const QString &format =
        which == YearWheel ? kDatePickerYearFormat : (which == MonthWheel ? kDatePickerMonthFormat : kDatePickerDayFormat);
    const double width = wheel->bounds().width();
    for (int row = 0; row < rows; ++row) {
        auto *label = new Label(Rect(0, row * RowHeight, width, RowHeight));
        label->setFont(Font::systemFont(kDatePickerFontSize));
        label->setTextColor(kDatePickerText);
        label->setTextAlignment(TextAlignment::Center);
        label->setText(format.arg(valueAtRow(which, row)));
        wheel->addSubview(label);
    }
    wheel->setContentSize(Size(width, rows * RowHeight));
}

void DatePicker::rebuildAll()
{
    m_builtRows = {};
    for (int i = 0; i < 3; ++i)
        rebuildWheel(Wheel(i));
    showDate(false);
}

void DatePicker::showDate(bool animated)
{
    const std::array<int, 3> rows{m_date.year() - firstYear(), m_date.month() - 1, m_date.day() - 1};
    m_settling = true;
    for (int i = 0; i < 3; ++i) {
        const Point target(0, rows[i] * RowHeight - inset());
        if (m_wheels[i]->contentOffset() != target)
            m_wheels[i]->setContentOffset(target, animated);
    }
    m_settling = false;
}

void DatePicker::scrollViewWillEndDragging(ScrollView &scrollView, const Point &, Point &targetContentOffset)
{
    for (int i = 0; i < 3; ++i)
        if (m_wheels[i] == &scrollView)
            targetContentOffset.y = rowAtOffset(Wheel(i), targetContentOffset.y) * RowHeight - inset();
}

void DatePicker::scrollViewDidEndDragging(ScrollView &scrollView, bool willDecelerate)
{
    if (!willDecelerate)
        settle(scrollView);
}

void DatePicker::scrollViewDidEndDecelerating(ScrollView &scrollView)
{
    settle(scrollView);
}

void DatePicker::scrollViewDidEndScrollingAnimation(ScrollView &) {}

// The wheels' rows make the date; a day past the month's end becomes its
// last day, and a date past a bound the bound, to which the wheels return.
void DatePicker::settle(ScrollView &)
{
    if (m_settling)
        return;
    const int year = valueAtRow(YearWheel, selectedRow(YearWheel));
    const int month = valueAtRow(MonthWheel, selectedRow(MonthWheel));
    const int day = std::min(valueAtRow(DayWheel, selectedRow(DayWheel)), QDate(year, month, 1).daysInMonth());
    const QDate chosen = clamped(QDate(year, month, day));
    const bool changed = chosen != m_date;
    m_date = chosen;
    rebuildWheel(DayWheel);
    showDate(true);
    if (changed)
        sendActionsForControlEvents(ValueChanged);
}

} // namespace ui
