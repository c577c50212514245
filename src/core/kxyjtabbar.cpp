#include "core/kxyjtabbar.h"

#include "ui/View.h"
#include "ui/controllers/ViewController.h"

#include <QPointer>

namespace {

const char kValuesName[] = "kxyjtabbar.values";

// The values live in a child object, so they go with the screen.
class TabBarValues : public QObject {
public:
    explicit TabBarValues(QObject *parent)
        : QObject(parent)
    {
        setObjectName(kValuesName);
    }

    int barType = 0;
    ui::BarButtonItemPtr leftItem;
    ui::BarButtonItems leftItems;
    ui::BarButtonItemPtr rightItem;
    ui::BarButtonItems rightItems;
    QPointer<ui::View> titleView;
};

TabBarValues *find(const ui::ViewController *controller)
{
    return controller ? controller->findChild<TabBarValues *>(kValuesName, Qt::FindDirectChildrenOnly) : nullptr;
}

TabBarValues *values(ui::ViewController *controller)
{
    if (!controller)
        return nullptr;
    if (TabBarValues *existing = find(controller))
        return existing;
    return new TabBarValues(controller);
}

} // namespace

namespace kxyjtabbar {

int barType(const ui::ViewController *controller)
{
    const TabBarValues *v = find(controller);
    return v ? v->barType : 0;
}

void setBarType(ui::ViewController *controller, int type)
{
    if (TabBarValues *v = values(controller))
        v->barType = type;
}

ui::BarButtonItemPtr leftBarButtonItem(const ui::ViewController *controller)
{
    const TabBarValues *v = find(controller);
    return v ? v->leftItem : nullptr;
}

void setLeftBarButtonItem(ui::ViewController *controller, const ui::BarButtonItemPtr &item)
{
    if (TabBarValues *v = values(controller))
        v->leftItem = item;
}

ui::BarButtonItems leftBarButtonItems(const ui::ViewController *controller)
{
    const TabBarValues *v = find(controller);
    return v ? v->leftItems : ui::BarButtonItems();
}

void setLeftBarButtonItems(ui::ViewController *controller, const ui::BarButtonItems &items)
{
    if (TabBarValues *v = values(controller))
        v->leftItems = items;
}

ui::BarButtonItemPtr rightBarButtonItem(const ui::ViewController *controller)
{
    const TabBarValues *v = find(controller);
    return v ? v->rightItem : nullptr;
}

void setRightBarButtonItem(ui::ViewController *controller, const ui::BarButtonItemPtr &item)
{
    if (TabBarValues *v = values(controller))
        v->rightItem = item;
}

ui::BarButtonItems rightBarButtonItems(const ui::ViewController *controller)
{
    const TabBarValues *v = find(controller);
    return v ? v->rightItems : ui::BarButtonItems();
}

void setRightBarButtonItems(ui::ViewController *controller, const ui::BarButtonItems &items)
{
    if (TabBarValues *v = values(controller))
        v->rightItems = items;
}

ui::View *titleView(const ui::ViewController *controller)
{
    const TabBarValues *v = find(controller);
    return v ? v->titleView.data() : nullptr;
}

void setTitleView(ui::ViewController *controller, ui::View *view)
{
    TabBarValues *v = values(controller);
    if (!v)
        return;
    v->titleView = view;
    if (view && !view->owner())
        view->setOwner(controller);
}

} // namespace kxyjtabbar
