#pragma once

#include "widgets/KXScrollSegmentDelegate.h"

#include "ui/scroll/ScrollView.h"

#include <memory>
#include <optional>
#include <vector>

namespace ui {
class GestureRecognizer;
}

// A horizontally scrolling bar of segments whose views, widths and looks come
// from its delegate. One segment is selected; a tap selects another, tells the
// delegate, and scrolls the bar one segment towards the side of the move so
// the neighbours come into view. Segment views carry the tag 1000 + index.
class KXScrollSegment : public ui::ScrollView {
    Q_OBJECT

public:
    // The first visible segment and how many are at least partly visible.
    struct Range {
        quint64 location = 0;
        quint64 length = 0;
        bool operator==(const Range &) const = default;
    };

    explicit KXScrollSegment(const ui::Rect &frame = ui::Rect());
    ~KXScrollSegment() override;

    KXScrollSegmentDelegate *segmentDelegate() const;
    // Also the scroll view's delegate; no reload.
    void setSegmentDelegate(KXScrollSegmentDelegate *delegate);

    // Rebuilds the segments from the delegate, keeping the selected index.
    void reloadData();
    void clear();

    quint64 selectedIndex() const { return m_selectedIndex; }
    // As a tap on that segment would, then stores the index even when there
    // is no such segment.
    void setSelectedIndex(quint64 index);

    // (the largest unsigned value, 0) before any segment is laid out.
    Range visibleItemsRange() const;
    void showNextItem();
    void showPreItem();
    void changeItemStates();
    void onSelectedItem(ui::View *segment);
    void addItemBTNAtIndex(quint64 index, double x, double width, double height, ui::View *subView);

    ui::View *bgView() const { return m_bgView; }
    const std::vector<ui::View *> &btnsArray() const { return m_btns; }
    const std::optional<std::vector<float>> &widths() const { return m_widths; }
    // Made by the first clear and never placed: callers restyle and place it.
    ui::View *cursorView() const { return m_cursorView.get(); }

    static constexpr int SegmentTagBase = 1000;

private:
    ui::View *m_bgView = nullptr;
    std::vector<ui::View *> m_btns;
    std::optional<std::vector<float>> m_widths;
    std::unique_ptr<ui::View> m_cursorView;
    quint64 m_selectedIndex = 0;
    KXScrollSegmentDelegate *m_delegate = nullptr;
};
