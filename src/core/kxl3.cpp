#include "core/kxl3.h"

#include "core/KXAppEngine.h"
#include "core/KXModelTableViewController.h"
#include "core/kxconfig.h"
#include "core/kxstring.h"
#include "core/kxyjtabbar.h"

#include "ui/View.h"
#include "ui/controllers/NavigationItem.h"
#include "ui/controllers/ViewController.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/text/Font.h"
#include "ui/text/OutlineLabel.h"

#include <QPointer>

namespace {

const QString kL3TitleColorKey = QStringLiteral("T11");
const QString kNoDataPicture = QStringLiteral("空白提示-加载失败");
const QString kNoDataBackgroundKey = QStringLiteral("B3");
const QString kNoDataTitleKey = QStringLiteral("T2");
constexpr double kNoDataTitleLift = 20;
constexpr double kShadowAlpha = 0.3;
constexpr double kShadowOffsetY = 1.5;
const char kNoDataHolderName[] = "kxl3.noDataButton";

// Keeps the reload button with its screen, also while it is out of the view.
class NoDataHolder : public QObject {
public:
    explicit NoDataHolder(QObject *parent)
        : QObject(parent)
    {
        setObjectName(kNoDataHolderName);
    }
    QPointer<ui::Button> button;
};

NoDataHolder *holder(const ui::ViewController *controller)
{
    return controller ? controller->findChild<NoDataHolder *>(kNoDataHolderName, Qt::FindDirectChildrenOnly)
                      : nullptr;
}

ui::Button *makeNoDataButton(ui::ViewController *controller)
{
    auto *button = new ui::Button(ui::Button::Type::Custom);
    button->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    auto *picture = new ui::ImageView(ui::Rect(0, 0, kxl3::NoDataImageSide, kxl3::NoDataImageSide));
    picture->setImage(ui::imageNamed(kNoDataPicture));
    picture->setTag(kxl3::NoDataImageTag);
    picture->setAutoresizingMask(ui::FlexibleLeftMargin | ui::FlexibleRightMargin | ui::FlexibleTopMargin
                                 | ui::FlexibleBottomMargin);
    button->addSubview(picture);
    kxl3::setNoDataButton(controller, button);
    return button;
}

} // namespace

namespace kxl3 {

void applyTitleColors(ui::OutlineLabel *label)
{
    const QList<QColor> colors = KXAppEngine::arrayForColorKey(kL3TitleColorKey);
    if (colors.size() >= 2) {
        label->setGradientColors(colors.last(), colors.first());
        label->setBaseColor(Qt::white);
        label->setTextColor(Qt::white);
        QColor shadow(Qt::black);
        shadow.setAlphaF(kShadowAlpha);
        label->setTextShadowColor(shadow);
        label->setTextShadowOffset(ui::Size(0, kShadowOffsetY));
    } else if (colors.size() == 1) {
        label->clearGradient();
        label->setBaseColor(QColor());
        label->setTextShadowColor(QColor());
        label->setTextColor(colors.first());
    }
}

void setCustomTitle(ui::ViewController *controller, const QString &title)
{
    if (!controller)
        return;
    ui::NavigationItem *item = controller->navigationItem();
    auto *label = dynamic_cast<ui::OutlineLabel *>(item->titleView());
    if (!label) {
        label = new ui::OutlineLabel(ui::Rect(0, 0, TitleMaxWidth, TitleMaxHeight));
        label->setFont(ui::Font::boldSystemFont(TitleFontSize));
        label->setTextAlignment(ui::TextAlignment::Center);
        applyTitleColors(label);
        item->setTitleView(label);
        kxyjtabbar::setTitleView(controller, label);
    }
    label->setText(title);
    const QRectF needed =
        kxstring::boundingRectWithSize(title, QSizeF(TitleMaxWidth, TitleMaxHeight), label->font());
    label->setBounds(ui::Rect(0, 0, std::min(needed.width(), TitleMaxWidth),
                              std::min(needed.height(), TitleMaxHeight)));
}

void renewCustomTitle(ui::ViewController *controller)
{
    if (!controller)
        return;
    if (auto *label = dynamic_cast<ui::OutlineLabel *>(controller->navigationItem()->titleView()))
        applyTitleColors(label);
    const QString current = customTitle(controller);
    if (!current.isNull())
        setCustomTitle(controller, current);
}

QString customTitle(const ui::ViewController *controller)
{
    const auto *label = dynamic_cast<const ui::Label *>(kxyjtabbar::titleView(controller));
    return label ? label->text() : QString();
}

ui::Button *NoDataButton(const ui::ViewController *controller)
{
    const NoDataHolder *h = holder(controller);
    return h ? h->button.data() : nullptr;
}

void setNoDataButton(ui::ViewController *controller, ui::Button *button)
{
    if (!controller)
        return;
    NoDataHolder *h = holder(controller);
    if (!h)
        h = new NoDataHolder(controller);
    h->button = button;
    if (button)
        button->setOwner(controller);
}

ui::Button *addNoDataButtonWithSEL(ui::ViewController *controller, std::function<void()> reload)
{
    if (!controller)
        return nullptr;
    ui::Button *button = NoDataButton(controller);
    const bool first = !button;
    if (first)
        button = makeNoDataButton(controller);
    ui::View *view = controller->view();
    const ui::Rect bounds = view->bounds();
    button->setFrame(ui::Rect(0, 0, bounds.width(), bounds.height()));
    if (first) {
        if (ui::View *picture = button->viewWithTag(NoDataImageTag))
            picture->setCenter(ui::Point(bounds.width() / 2, bounds.height() / 2 - NoDataImageLift));
    }
    kxconfig::setConfigBackground(button, kNoDataBackgroundKey);
    button->setTitleColor(KXAppEngine::colorForColorKey(kNoDataTitleKey), ui::ControlStateNormal);
    button->setTitleEdgeInsets(ui::EdgeInsets(-kNoDataTitleLift, 0, 0, 0));
    button->setTitle(NoDataTitle, ui::ControlStateNormal);
    view->addSubview(button);
    button->removeTargets(controller, ui::TouchUpInside);
    QPointer<ui::Button> guard(button);
    button->addTarget(ui::TouchUpInside, controller, [guard, reload = std::move(reload)] {
        if (guard)
            guard->removeFromSuperview();
        if (reload)
            reload();
    });
    return button;
}

ui::Button *addListReloadButton(ui::ViewController *controller, KXModelTableViewController *list)
{
    const QPointer<KXModelTableViewController> guard(list);
    return addNoDataButtonWithSEL(controller, [guard] {
        if (guard)
            guard->headerBeginRefreshing(false);
    });
}

} // namespace kxl3
