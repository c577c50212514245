#include "ui/controllers/NavigationItem.h"

#include "ui/View.h"

namespace ui {

namespace {

BarButtonItems listOf(const BarButtonItemPtr &item)
{
    return item ? BarButtonItems{item} : BarButtonItems{};
}

BarButtonItems withoutNulls(const BarButtonItems &items)
{
    BarButtonItems kept;
    for (const BarButtonItemPtr &item : items)
        if (item)
            kept.push_back(item);
    return kept;
}

} // namespace

NavigationItem::NavigationItem(const QString &title, QObject *parent)
    : QObject(parent)
    , m_title(title)
{
}

NavigationItem::~NavigationItem() = default;

void NavigationItem::setTitle(const QString &title)
{
    if (title == m_title)
        return;
    m_title = title;
    emit changed();
}

void NavigationItem::setTitleView(View *view)
{
    if (view == m_titleView)
        return;
    m_titleView = view;
    // The first item to take a view keeps it for as long as the item lives:
    // other items (a container's copy) only point at it.
    if (view && !view->owner())
        view->setOwner(this);
    emit changed();
}

BarButtonItemPtr NavigationItem::leftBarButtonItem() const
{
    return m_left.empty() ? nullptr : m_left.front();
}

void NavigationItem::setLeftBarButtonItem(const BarButtonItemPtr &item, bool animated)
{
    setLeftBarButtonItems(listOf(item), animated);
}

void NavigationItem::setLeftBarButtonItems(const BarButtonItems &items, bool animated)
{
    m_left = withoutNulls(items);
    watch(m_left);
    emit changed();
}

BarButtonItemPtr NavigationItem::rightBarButtonItem() const
{
    return m_right.empty() ? nullptr : m_right.front();
}

void NavigationItem::setRightBarButtonItem(const BarButtonItemPtr &item, bool animated)
{
    setRightBarButtonItems(listOf(item), animated);
}

void NavigationItem::setRightBarButtonItems(const BarButtonItems &items, bool animated)
{
    m_right = withoutNulls(items);
    watch(m_right);
    emit changed();
}

void NavigationItem::setHidesBackButton(bool hides, bool animated)
{
    if (hides == m_hidesBackButton)
        return;
    m_hidesBackButton = hides;
    emit changed();
}

void NavigationItem::watch(const BarButtonItems &items)
{
    for (const BarButtonItemPtr &item : items)
        connect(item.get(), &BarButtonItem::changed, this, &NavigationItem::changed, Qt::UniqueConnection);
}

} // namespace ui
