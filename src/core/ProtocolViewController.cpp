#include "core/ProtocolViewController.h"

#include "foundation/UserDefaults.h"
#include "ui/controls/Button.h"
#include "ui/controls/TextView.h"

namespace {

constexpr double kMargin = 15;
constexpr double kButtonHeight = 44;

} // namespace

ProtocolViewController::ProtocolViewController()
{
    setTitle(Title);
}

void ProtocolViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    const ui::Rect bounds = view()->bounds();
    const double width = bounds.width() - 2 * kMargin;
    const double buttonTop = bounds.height() - kMargin - kButtonHeight;

    m_pro = new ui::TextView(ui::Rect(kMargin, kMargin, width, buttonTop - 2 * kMargin));
    m_pro->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    view()->addSubview(m_pro);

    m_btn = new ui::Button(ui::Rect(kMargin, buttonTop, width, kButtonHeight));
    m_btn->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleTopMargin);
    m_btn->addTarget(ui::TouchUpInside, this, [this] { btnClick(); });
    view()->addSubview(m_btn);
}

void ProtocolViewController::btnClick()
{
    auto &defaults = fnd::UserDefaults::standard();
    defaults.setBool(true, FirstLaunchDefaultsKey);
    defaults.synchronize();
}
