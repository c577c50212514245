#pragma once

#include "match/TNBSelectPopDelegate.h"

#include "foundation/WeakDelegate.h"
#include "ui/scroll/ScrollView.h"

#include "ui/controls/Button.h"

#include <QPointer>
#include <QString>

#include <memory>
#include <vector>

class KBaseContent;


// A grid of buttons that drops down from under the navigation bar: c buttons
// a row, left-aligned on shared columns, cut at the screen's height less 64
// (the rest scrolls). It slides up out of sight when hidden; a touch on its
// background hides it. The related button is selected while it shows.
class TNBSelectPopView : public ui::ScrollView {
    Q_OBJECT

public:
    using Item = std::shared_ptr<KBaseContent>;

    // The frame is where the grid shows; it starts moved up by its height.
    explicit TNBSelectPopView(const ui::Rect &frame);
    ~TNBSelectPopView() override;

    // Set before the items: only the size is used.
    void setItemRect(const ui::Rect &rect) { m_itemRect = rect; }
    void setItemsCountOfRow(int count) { m_itemsCountOfRow = count; }
    void setItemVerticalSpace(double space) { m_itemVerticalSpace = space; }
    void setItemNameKey(const QString &key) { m_itemNameKey = key; }
    void setStatusKey(const QString &key) { m_statusKey = key; }
    // Not owned; a delegate that is a QObject is dropped when it goes.
    void setSelectDelegate(TNBSelectPopDelegate *delegate) { m_delegate.set(delegate); }
    void setRelateButton(ui::Button *button) { m_relateButton = button; }
    // Lays the grid out.
    void setSelectItemsData(const std::vector<Item> &items);
    const std::vector<Item> &selectItemsData() const { return m_items; }
    bool isDisplay() const { return m_isDisplay; }

    void showSelectPopViewWithAnimation(bool animated);
    void hideSelectPopViewWithAnimation(bool animated);

    ui::View *backgroundView() const { return m_backgroundView; }
    const std::vector<QPointer<ui::Button>> &buttons() const { return m_buttons; }
    ui::Rect shownFrame() const { return m_shownFrame; }
    ui::Rect hiddenFrame() const { return m_hiddenFrame; }

    void touchesBegan(const ui::TouchSet &touches, const ui::Event &event) override;

    static constexpr double NavigationLess = 64;
    static constexpr double BottomSpace = 10; // hp
    static constexpr double SideGapDivisor = 6;
    static constexpr double SlideDuration = 0.2;

private:
    void configViews();
    ui::Button *makeButton(const Item &item, int index);
    void moveTo(const ui::Rect &frame, bool animated, bool display);

    ui::Rect m_itemRect;
    int m_itemsCountOfRow = 0;
    double m_itemVerticalSpace = 0;
    QString m_itemNameKey;
    QString m_statusKey;
    fnd::WeakDelegate<TNBSelectPopDelegate> m_delegate;
    QPointer<ui::Button> m_relateButton;
    std::vector<Item> m_items;
    std::vector<QPointer<ui::Button>> m_buttons;
    bool m_isDisplay = false;
    QPointer<ui::View> m_backgroundView;
    ui::Rect m_shownFrame;
    ui::Rect m_hiddenFrame;
};
