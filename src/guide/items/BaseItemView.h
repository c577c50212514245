#pragma once

#include "network/KBaseContent.h"

#include "ui/View.h"

#include <QPointer>

#include <functional>
#include <memory>

namespace ui {
class Button;
}

// One item of a guide list row: owns the record it shows, a transparent
// button over its whole area that carries the tap, and the two hints the row
// reads to place it (its top offset and whether a line belongs under the row).
// Subviews laid over the button take no touches, so the whole view reacts.
class BaseItemView : public ui::View {
    Q_OBJECT

public:
    using Record = std::shared_ptr<KBaseContent>;
    using ItemBlock = std::function<void(const Record &record)>;

    explicit BaseItemView(const ui::Rect &frame = ui::Rect());
    ~BaseItemView() override;

    // What a tap does; set by the row.
    const ItemBlock &getItemData() const { return m_getItemData; }
    void setGetItemData(ItemBlock block) { m_getItemData = std::move(block); }

    // The record last given to setData(); subclasses call this first, then
    // fill their subviews.
    const Record &data() const { return m_data; }
    virtual void setData(Record record);

    bool needLine() const { return m_needLine; }
    void setNeedLine(bool needLine) { m_needLine = needLine; }
    double marginTop() const { return m_marginTop; }
    void setMarginTop(double marginTop) { m_marginTop = marginTop; }

    // Calls getItemData with the record when both are set.
    void onTap();
    ui::Button *tapButton() const;

private:
    ItemBlock m_getItemData;
    Record m_data;
    bool m_needLine = false;
    double m_marginTop = 15;
    QPointer<ui::Button> m_tapButton;
};
