#include "push/VZMessageMoreMenu.h"

#include "widgets/KXPopupMenu.h"
#include "widgets/KXPopupMenuItem.h"

#include "analytics/AnalyticsClient.h"
#include "ui/Screen.h"
#include "ui/controllers/BarButtonItem.h"
#include "ui/controllers/NavigationItem.h"
#include "ui/controllers/ViewController.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"

#include <QPointer>

namespace {

const QString kMoreImage = QStringLiteral("动态-更多.png");
const QString kMorePressImage = QStringLiteral("动态-更多press.png");
const QString kMoreItemImage = QStringLiteral("删除");
const QString kMoreItemPressImage = QStringLiteral("删除press");

constexpr double kMoreWidth = 24;
constexpr double kMoreHeight = 18;
constexpr double kMoreMenuRightInset = 30;
constexpr double kMoreMenuY = 72;
constexpr int kMoreItemTag = 0;

// The menu takes itself away once it has answered (it answers from inside its own table).
void closeMenu(KXPopupMenu *menu, const QPointer<ui::Button> &button)
{
    menu->dismiss();
    menu->deleteLater();
    if (button)
        button->setEnabled(true);
}

void showMenu(const QPointer<ui::Button> &button, const QString &itemTitle, const std::function<void()> &chosen)
{
    if (button)
        button->setEnabled(false);
    analytics::AnalyticsClient::shared().event(VZMessageMoreMenu::MoreEvent);
    auto *menu = new KXPopupMenu();
    menu->setDataSources([itemTitle](KXPopupMenu *, const KXPopupMenu::AddItem &add) {
        add(itemTitle, kMoreItemImage, kMoreItemPressImage, kMoreItemTag);
    });
    menu->setDidSelected([button, chosen](KXPopupMenu *shown, const std::shared_ptr<KXPopupMenuItem> &) {
        closeMenu(shown, button);
        if (button)
            chosen();
    });
    menu->setDidCanceled([button](KXPopupMenu *shown) { closeMenu(shown, button); });
    menu->showFromPoint(ui::Point(ui::Screen::bounds().width() - kMoreMenuRightInset, kMoreMenuY));
}

} // namespace

ui::Button *VZMessageMoreMenu::addMoreButton(ui::ViewController *screen, const QString &itemTitle,
                                             std::function<void()> chosen)
{
    auto *button = new ui::Button(ui::Rect(0, 0, kMoreWidth, kMoreHeight));
    button->setImage(ui::imageNamed(kMoreImage), ui::ControlStateNormal);
    button->setImage(ui::imageNamed(kMorePressImage), ui::ControlStateHighlighted);
    const QPointer<ui::Button> weak(button);
    button->addTarget(ui::TouchUpInside, screen, [weak, itemTitle, chosen = std::move(chosen)] {
        showMenu(weak, itemTitle, chosen);
    });
    screen->navigationItem()->setRightBarButtonItem(ui::BarButtonItem::createWithCustomView(button));
    return button;
}
