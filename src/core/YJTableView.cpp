#include "core/YJTableView.h"

#include "core/MyTableBarDelegate.h"
#include "core/YJTabBarButton.h"
#include "core/YJTabBarViewData.h"

#include "foundation/Log.h"
#include "ui/Screen.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"

namespace {

const QString kUnselectImageKey = QStringLiteral("unselectImage");
const QString kSelectImageKey = QStringLiteral("selectImage");
const QString kBarTextKey = QStringLiteral("barText");

} // namespace

YJTableView::YJTableView(const ui::Rect &frame, int selectButton, MyTableBarDelegate *delegate,
                         const std::vector<ui::ViewController *> &controllers,
                         const std::shared_ptr<YJTabBarViewData> &data)
    : ui::View(frame)
    , m_delegate(delegate)
    , m_controllers(controllers)
{
    if (!data) {
        fnd::log::error(QStringLiteral("参数错误"));
        return;
    }
    buildButtons(*data);
    setBackgroundColor(Qt::transparent);
    if (!m_tabBarItems.empty() && selectButton >= 0 && size_t(selectButton) < m_tabBarItems.size())
        setSelectBtn(m_tabBarItems[size_t(selectButton)]);
}

YJTableView::~YJTableView() = default;

void YJTableView::buildButtons(YJTabBarViewData &data)
{
    const int count = int(data.itemData.size());
    if (count == 0)
        return;
    const double width = ui::Screen::bounds().width() / count;
    for (int i = 0; i < count; ++i) {
        const QVariantMap item = data.itemData.at(i).toMap();
        auto *button = new YJTabBarButton(ui::Rect(i * width, 0, width, Height));
        button->setUnSelectImage(item.value(kUnselectImageKey).toString());
        button->setSelectImage(item.value(kSelectImageKey).toString());
        button->setSelectTextColor(data.selectTextColor);
        button->setUnSelectTextColor(data.unSelectTextColor);
        button->setTextFont(data.textFont);
        button->setText(item.value(kBarTextKey).toString());
        button->setViewController(size_t(i) < m_controllers.size() ? m_controllers[size_t(i)] : nullptr);
        if (!data.bgImage.isEmpty()) {
            // Laid once, behind every button.
            auto *background = new ui::ImageView(frame());
            background->setImage(ui::imageNamed(data.bgImage));
            addSubview(background);
            sendSubviewToBack(background);
            button->setUnSelectBtnColor(Qt::transparent);
            data.bgImage.clear();
        } else {
            button->setUnSelectBtnColor(data.unselectBgColor);
        }
        button->setSelectBtnColor(data.selectbgColor);
        button->setSelect(false);
        button->setDelegate(this);
        addSubview(button);
        m_tabBarItems.push_back(button);
    }
}

void YJTableView::setSelectIndex(size_t index)
{
    if (index >= m_tabBarItems.size())
        return;
    setSelectBtn(m_tabBarItems[index]);
}

void YJTableView::setSelectBtn(YJTabBarButton *button)
{
    for (YJTabBarButton *item : m_tabBarItems)
        item->setSelect(false);
    button->setSelect(true);
    if (m_delegate)
        m_delegate->dgTabelBarChangedSelect(button->viewController());
}

void YJTableView::tableBarItemSelected(YJTabBarButton *button)
{
    setSelectBtn(button);
}
