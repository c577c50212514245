#pragma once

#include "core/KXThemeProtocol.h"

#include "ui/Geometry.h"
#include "ui/View.h"

#include <QStringList>

#include <functional>
#include <vector>

namespace ui {
class Button;
class ScrollView;
}

// The row of title buttons over paged content. Up to five titles share the
// screen's width; from six on each is W / 5.5 wide, so half a button shows
// that there is more to scroll. A tap only reports the index: the owner moves
// its pages and then selects, so the bar and the pages never disagree about
// which one is current. Follows the theme.
class SegmentView : public ui::View, public KXThemeProtocol {
    Q_OBJECT

public:
    using BtnClick = std::function<void(int index)>;

    SegmentView(const ui::Rect &frame, const QStringList &titles);
    explicit SegmentView(const QStringList &titles);
    ~SegmentView() override;

    // The builders' names as the owners call them.
    static SegmentView *initWithFrame(const ui::Rect &frame, const QStringList &titles);
    static SegmentView *initWithTitleArray(const QStringList &titles);

    // Selects the index's button (none when no button has it) and scrolls it into view.
    void setSelectedIndex(int index);
    int selectedIndex() const { return m_selectedIndex; }

    BtnClick btnClick() const { return m_btnClick; }
    void setBtnClick(BtnClick block) { m_btnClick = std::move(block); }

    // Kept for the owner; the buttons stay those of the titles given at creation.
    QStringList titleArray() const { return m_titleArray; }
    void setTitleArray(const QStringList &titles) { m_titleArray = titles; }

    ui::ScrollView *bgScrollView();
    const std::vector<ui::Button *> &buttonArray() const { return m_buttonArray; }
    // The separators between buttons (inside the scroll view) and the line along the bottom (outside it).
    const std::vector<ui::View *> &separators() const { return m_separators; }
    ui::View *bottomLine() const { return m_bottomLine; }
    double buttonWidth() const { return m_buttonWidth; }

    void buttonClick(ui::Button *sender);
    void viewSwitchTheme() override;

    static constexpr int TagBase = 10;

private:
    void createSegmentButtonWithTitles(const QStringList &titles);

    ui::ScrollView *m_bgScrollView = nullptr;
    std::vector<ui::Button *> m_buttonArray;
    std::vector<ui::View *> m_separators;
    ui::View *m_bottomLine = nullptr;
    QStringList m_titleArray;
    BtnClick m_btnClick;
    int m_selectedIndex = 0;
    double m_buttonWidth = 0;
};
