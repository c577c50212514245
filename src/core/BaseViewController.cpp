#include "core/BaseViewController.h"

#include "core/KXAppEngine.h"
#include "core/kxconfig.h"
#include "core/kxl3.h"
#include "core/kxthemeimage.h"
#include "core/kxviewlayout.h"
#include "core/BaseLabel.h"

#include "ui/Screen.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/overlays/Toast.h"
#include "ui/text/Font.h"

#include <array>

namespace {

const QString kBaseViewControllerBackgroundKey = QStringLiteral("B3");
const QString kBaseViewControllerBackgroundPicture = QStringLiteral("大背景.png");
const QString kNavigationPicture = QStringLiteral("顶部");
constexpr double kNavigationPictureHeight = 64;

const QString kPlaceHolderTextKey = QStringLiteral("T2");
constexpr double kMessageFontSize = 18;
constexpr double kMessageHeight = 20;
constexpr double kDetailFontSize = 14;
constexpr double kDetailHeight = 16;
constexpr double kPictureTop = 140;
constexpr double kPictureToMessage = 20;
constexpr double kMessageToDetail = 7;

const QString kToastBackgroundKey = QStringLiteral("B9");
const QString kToastTextKey = QStringLiteral("T4");

const std::array<const char *, 8> kPlaceHolderPictures = {
    "空白提示-未关注.png", "空白提示-评论.png",     "来一发",
    "空白提示-收藏.png",   "空白提示-话题.png",     "空白提示-没有查到.png",
    "空白提示-加载失败.png", "陌生人列表空占位符.png",
};

BaseLabel *makePlaceHolderLine(double fontSize, double height)
{
    auto *line = new BaseLabel(ui::Rect(0, 0, ui::Screen::bounds().width(), height));
    line->setFont(ui::Font::systemFont(fontSize));
    line->setTextAlignment(ui::TextAlignment::Center);
    kxconfig::setConfigText(line, kPlaceHolderTextKey);
    return line;
}

} // namespace

BaseViewController::BaseViewController() = default;

BaseViewController::~BaseViewController()
{
    if (!m_notAutoDismissHUD)
        ui::Toast::dismiss();
    if (const auto theme = KXAppEngine::themeManager())
        theme->removeThemeObserver(this);
}

void BaseViewController::prefetchBackground()
{
    kxthemeimage::prefetchScreenImage(kBaseViewControllerBackgroundPicture);
}

void BaseViewController::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
    ui::View *root = view();
    root->setClipsToBounds(true);
    m_bigImageView = new ui::ImageView(root->bounds());
    kxconfig::setConfigBackground(m_bigImageView, kBaseViewControllerBackgroundKey);
    m_bigImageView->setImage(ui::screenImageNamed(kBaseViewControllerBackgroundPicture));
    m_bigImageView->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    root->insertSubviewAtIndex(m_bigImageView, 0);
    m_placeHolderFrame = root->frame();
    m_placeHolderPending = true;
    if (const auto theme = KXAppEngine::themeManager())
        theme->addThemeObserver(this);
}

void BaseViewController::viewDidAppear(bool animated)
{
    ui::ViewController::viewDidAppear(animated);
    placeNavigationPicture();
}

void BaseViewController::setTitle(const QString &title)
{
    ui::ViewController::setTitle(title);
    kxl3::setCustomTitle(this, title);
}

void BaseViewController::viewSwitchTheme()
{
    if (m_bigImageView) {
        kxconfig::setConfigBackground(m_bigImageView, kBaseViewControllerBackgroundKey);
        m_bigImageView->setImage(ui::screenImageNamed(kBaseViewControllerBackgroundPicture));
    }
    kxl3::renewCustomTitle(this);
}

void BaseViewController::buildPlaceHolderParts(const ui::Rect &frame)
{
    m_placeHolderPending = false;
    m_placeHolderView = new ui::View(frame);
    m_placeHolderView->setOwner(this);
    m_placeHolderImage = new ui::ImageView();
    m_placeHolderLable2 = makePlaceHolderLine(kDetailFontSize, kDetailHeight);
    m_placeHolderLable1 = makePlaceHolderLine(kMessageFontSize, kMessageHeight);
    m_placeHolderView->addSubview(m_placeHolderImage);
    m_placeHolderView->addSubview(m_placeHolderLable2);
    m_placeHolderView->addSubview(m_placeHolderLable1);
}

const BaseViewController &BaseViewController::placeHolderParts() const
{
    if (m_placeHolderPending)
        const_cast<BaseViewController *>(this)->buildPlaceHolderParts(m_placeHolderFrame);
    return *this;
}

ui::View *BaseViewController::getPlaceHolderViewWithType(int type, const QString &message, const QString &detailMsg)
{
    buildPlaceHolderParts(view()->frame());
    const bool known = type >= 0 && type < int(kPlaceHolderPictures.size());
    m_placeHolderImage->setImage(known ? ui::imageNamed(QString::fromUtf8(kPlaceHolderPictures[size_t(type)]))
                                       : ui::Image());
    m_placeHolderLable1->setText(message);
    m_placeHolderLable2->setText(detailMsg);

    const double h = kxviewlayout::layoutScreenHeight();
    const ui::Size picture = m_placeHolderImage->image().size();
    m_placeHolderImage->setFrame(ui::Rect((view()->frame().width() - picture.width) / 2,
                                          h * kPictureTop / DesignHeight, picture.width, picture.height));
    ui::Rect message1 = m_placeHolderLable1->frame();
    message1.origin.y = m_placeHolderImage->frame().maxY() + h * kPictureToMessage / DesignHeight;
    m_placeHolderLable1->setFrame(message1);
    ui::Rect detail = m_placeHolderLable2->frame();
    detail.origin.y = message1.maxY() + h * kMessageToDetail / DesignHeight;
    m_placeHolderLable2->setFrame(detail);

    m_placeHolderView->setHidden(true);
    return m_placeHolderView;
}

void BaseViewController::setPlaceHolderViewShown(bool shown)
{
    if (ui::View *placeHolder = placeHolderView())
        placeHolder->setHidden(!shown);
}

void BaseViewController::showTopToast(const QString &text)
{
    hideTopToast();
    const double width = view()->bounds().width();
    auto *strip = new ui::View(ui::Rect(0, -TopToastHeight, width, TopToastHeight));
    kxconfig::setConfigBackground(strip, kToastBackgroundKey);
    auto *label = new BaseLabel(ui::Rect(0, 0, width, TopToastHeight));
    label->setTextAlignment(ui::TextAlignment::Center);
    kxconfig::setConfigText(label, kToastTextKey);
    label->setText(text);
    strip->addSubview(label);
    view()->addSubview(strip);
    m_topHud = strip;
    strip->setFrame(ui::Rect(0, 0, width, TopToastHeight));
}

void BaseViewController::hideTopToast()
{
    if (!m_topHud)
        return;
    m_topHud->removeFromSuperview();
    m_topHud = nullptr;
}

ui::ImageView *BaseViewController::navigationPlaceholderImageView()
{
    if (!m_placeHolderImageView) {
        m_placeHolderImageView =
            new ui::ImageView(ui::Rect(0, 0, ui::Screen::bounds().width(), kNavigationPictureHeight));
        m_placeHolderImageView->setImage(ui::imageNamed(kNavigationPicture));
        m_placeHolderImageView->setTag(NavigationPictureTag);
        m_placeHolderImageView->setOwner(this);
    }
    return m_placeHolderImageView;
}

void BaseViewController::placeNavigationPicture()
{
    ui::NavigationController *navigation = navigationController();
    if (!navigation || navigation->view()->subviews().empty())
        return;
    ui::View *first = navigation->view()->subviews().front();
    if (dynamic_cast<ui::ImageView *>(first))
        return;
    if (!first->subviews().empty() && first->subviews().front()->tag() == NavigationPictureTag)
        return;
    first->insertSubviewAtIndex(navigationPlaceholderImageView(), 0);
}

void BaseViewController::touchesBegan(const ui::TouchSet &, const ui::Event &)
{
    if (ui::View *root = viewIfLoaded())
        root->endEditing(true);
}
