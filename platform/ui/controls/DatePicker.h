#pragma once

#include "ui/controls/Control.h"
#include "ui/scroll/ScrollViewDelegate.h"

#include <QDate>

#include <array>

namespace ui {

class Label;
class ScrollView;

// A date chooser of three wheels (year, month, day) that scroll and snap to a
// row; the row in the middle band is the chosen one. The date stays within
// the minimum and maximum dates: a wheel turned past a bound springs back to
// it. A change made by the user sends ValueChanged; setDate does not.
class DatePicker : public Control, private ScrollViewDelegate {
    Q_OBJECT

public:
    enum class Mode { Date };

    explicit DatePicker(const Rect &frame = Rect());
    ~DatePicker() override;

    Mode datePickerMode() const { return m_mode; }
    void setDatePickerMode(Mode mode) { m_mode = mode; }

    QDate date() const { return m_date; }
    // Clamped to the bounds; an invalid date is ignored.
    void setDate(const QDate &date, bool animated = false);

    // An invalid date means no bound on that side.
    QDate minimumDate() const { return m_minimum; }
    void setMinimumDate(const QDate &date);
    QDate maximumDate() const { return m_maximum; }
    void setMaximumDate(const QDate &date);

    enum Wheel { YearWheel = 0, MonthWheel = 1, DayWheel = 2 };
    ScrollView *wheel(Wheel which) const { return m_wheels[which]; }
    // The value the wheel's row shows (year, month 1-12 or day 1-31).
    int valueAtRow(Wheel which, int row) const;
    int selectedRow(Wheel which) const;

    static constexpr double RowHeight = 36;
    static constexpr Size DefaultSize{320, 216};
    // Years offered when no bound is set.
    static constexpr int FirstYear = 1900;
    static constexpr int LastYear = 2100;

protected:
    void layoutSubviews() override;

private:
    void scrollViewWillEndDragging(ScrollView &scrollView, const Point &velocity, Point &targetContentOffset) override;
    void scrollViewDidEndDragging(ScrollView &scrollView, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(ScrollView &scrollView) override;
    void scrollViewDidEndScrollingAnimation(ScrollView &scrollView) override;

    int firstYear() const;
    int rowCount(Wheel which) const;
    double inset() const;
    int rowAtOffset(Wheel which, double y) const;
    void rebuildWheel(Wheel which);
    void rebuildAll();
    void showDate(bool animated);
    void settle(ScrollView &scrollView);
    QDate clamped(const QDate &date) const;

    Mode m_mode = Mode::Date;
    QDate m_date;
    QDate m_minimum;
    QDate m_maximum;
    std::array<ScrollView *, 3> m_wheels{};
    std::array<int, 3> m_builtRows{};
    View *m_band = nullptr;
    bool m_settling = false;
};

} // namespace ui
