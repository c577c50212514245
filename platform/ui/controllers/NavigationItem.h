#pragma once

#include "ui/controllers/BarButtonItem.h"

#include <QObject>
#include <QPointer>
#include <QString>

namespace ui {

class View;

// What a navigation bar shows while a controller is on top: the title (or a
// view in its place), the left and right bar button items and whether the
// back button shows. The single left and right items are the first of their
// lists: setting one replaces the list. Each controller has one, made on
// first use (ViewController::navigationItem); changes show at once.
class NavigationItem : public QObject {
    Q_OBJECT

public:
    explicit NavigationItem(const QString &title = {}, QObject *parent = nullptr);
    ~NavigationItem() override;

    QString title() const { return m_title; }
    void setTitle(const QString &title);
    // Shown centred in place of the title. The first item given a view
    // keeps it alive for as long as the item lives, also while no bar shows
    // it; other items holding the same view only point at it.
    View *titleView() const { return m_titleView; }
    void setTitleView(View *view);

    BarButtonItemPtr leftBarButtonItem() const;
    void setLeftBarButtonItem(const BarButtonItemPtr &item, bool animated = false);
    // From the bar's edge inwards: the first item is the outermost.
    const BarButtonItems &leftBarButtonItems() const { return m_left; }
    void setLeftBarButtonItems(const BarButtonItems &items, bool animated = false);
    BarButtonItemPtr rightBarButtonItem() const;
    void setRightBarButtonItem(const BarButtonItemPtr &item, bool animated = false);
    const BarButtonItems &rightBarButtonItems() const { return m_right; }
    void setRightBarButtonItems(const BarButtonItems &items, bool animated = false);

    // The bar's own back button (shown when the item has no left items and
    // another item lies below it) is left out.
    bool hidesBackButton() const { return m_hidesBackButton; }
    void setHidesBackButton(bool hides, bool animated = false);

signals:
    void changed();

private:
    void watch(const BarButtonItems &items);

    QString m_title;
    QPointer<View> m_titleView;
    BarButtonItems m_left;
    BarButtonItems m_right;
    bool m_hidesBackButton = false;
};

} // namespace ui
