#pragma once

#include "guide/emulator/PropertyValueModel.h"

#include "ui/View.h"

#include <memory>
#include <vector>

class singelPropertyView;

// The attribute grid of the level emulator: two columns of rows 30 high,
// attribute i tagged 100 + i; the level and star count reach every row.
class PropertyValueView : public ui::View {
    Q_OBJECT

public:
    using Models = std::vector<std::shared_ptr<PropertyValueModel>>;

    PropertyValueView(const ui::Rect &frame, Models modelArray, qint64 level, qint64 starLevel);
    // As wide as the screen, at the origin.
    static PropertyValueView *PropertyValueWithData(Models modelArray, qint64 level, qint64 starLevel);

    const Models &modelArray() const { return m_modelArray; }
    // Lays the rows out afresh; the grid becomes as high as its rows.
    void setModelArray(Models modelArray);
    qint64 level() const { return m_level; }
    void setLevel(qint64 level);
    qint64 starLevel() const { return m_starLevel; }
    void setStarLevel(qint64 starLevel);

    singelPropertyView *row(int index);

    static constexpr double RowHeight = 30;
    static constexpr int RowTagBase = 100;
    // 30 × ⌈n / 2⌉.
    static double heightForCount(qsizetype count);

private:
    Models m_modelArray;
    qint64 m_level = 0;
    qint64 m_starLevel = 0;
};
