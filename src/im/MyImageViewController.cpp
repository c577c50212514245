#include "im/MyImageViewController.h"

#include "im/MyImageViewDelegate.h"

#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

#include <QBuffer>

namespace {

constexpr double kPreviewBarHeight = 44;
constexpr double kPreviewSelectSide = 20;
constexpr double kPreviewSizeLabelX = 25;
constexpr double kPreviewSizeLabelWidth = 150;
constexpr double kPreviewSendWidth = 45;
constexpr double kPreviewSendHeight = 22;
constexpr double kPreviewSendFontSize = 16;
constexpr double kPreviewItemInset = 10;
const QString kPreviewSelectedImage = QStringLiteral("chat_group_selected");
const QString kPreviewSendTitle = QStringLiteral("发送");
const QString kPreviewSizeFormat = QStringLiteral("原图(%1%2)");

} // namespace

MyImageViewController::MyImageViewController(const QImage &picture) : m_picture(picture) {}

QString MyImageViewController::sizeTextForBytes(qint64 bytes)
{
    static const QStringList units{QStringLiteral("KB"), QStringLiteral("MB"), QStringLiteral("GB")};
    double value = double(bytes);
    QString unit = QStringLiteral("B");
    int divisions = 0;
    while (value >= 1024) {
        value /= 1024;
        ++divisions;
        unit = divisions <= units.size() ? units.at(divisions - 1) : QString();
    }
    return kPreviewSizeFormat.arg(QString::number(value, 'f', 2), unit);
}

QString MyImageViewController::sizeText(const QImage &picture)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPEG", 100);
    return sizeTextForBytes(bytes.size());
}

void MyImageViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    ui::View *root = view();
    m_isSendOriPic = false;
    m_imageView = new ui::ImageView(ui::Rect(0, 0, root->bounds().width(), root->bounds().height() - kPreviewBarHeight));
    m_imageView->setImage(ui::Image(m_picture));
    m_imageView->setContentMode(ui::ContentMode::ScaleAspectFit);
    m_imageView->setBackgroundColor(Qt::black);
    m_imageView->setUserInteractionEnabled(true);
    m_imageView->addGestureRecognizer(new ui::TapGestureRecognizer([this](ui::GestureRecognizer &) { pictureTapped(); }));
    root->addSubview(m_imageView);
    buildBottomBar();
}

void MyImageViewController::buildBottomBar()
{
    ui::View *root = view();
    const double w = root->bounds().width();
    auto *bar = new ui::View(ui::Rect(0, root->bounds().height() - kPreviewBarHeight, w, kPreviewBarHeight));
    bar->setBackgroundColor(Qt::transparent);
    bar->setAutoresizingMask(ui::FlexibleTopMargin | ui::FlexibleWidth);
    const double itemTop = (kPreviewBarHeight - kPreviewSelectSide) / 2;
    auto *item = new ui::View(ui::Rect(kPreviewItemInset, itemTop, ui::Screen::bounds().width() - 100, kPreviewSelectSide));
    m_selectButton = new ui::Button(ui::Rect(0, 0, kPreviewSelectSide, kPreviewSelectSide));
    m_selectButton->setCornerRadius(kPreviewSelectSide / 2);
    m_selectButton->setBorderWidth(1);
    m_selectButton->setBorderColor(Qt::gray);
    m_selectButton->setImage(ui::imageNamed(kPreviewSelectedImage), ui::ControlStateSelected);
    m_selectButton->addTarget(ui::TouchUpInside, this, [this] { selectAction(); });
    item->addSubview(m_selectButton);
    m_sizeLabel = new ui::Label(ui::Rect(kPreviewSizeLabelX, 0, kPreviewSizeLabelWidth, kPreviewSelectSide));
    m_sizeLabel->setTextColor(Qt::white);
    m_sizeLabel->setText(sizeText(m_picture));
    item->addSubview(m_sizeLabel);
    bar->addSubview(item);
    m_sendButton = new ui::Button(ui::Rect(w - kPreviewSendWidth - kPreviewItemInset, (kPreviewBarHeight - kPreviewSendHeight) / 2,
                                           kPreviewSendWidth, kPreviewSendHeight));
    m_sendButton->setTitle(kPreviewSendTitle, ui::ControlStateNormal);
    m_sendButton->titleLabel()->setFont(ui::Font::boldSystemFont(kPreviewSendFontSize));
    m_sendButton->setTitleColor(Qt::white, ui::ControlStateNormal);
    m_sendButton->setBackgroundColor(QColor(0, 255, 0));
    m_sendButton->addTarget(ui::TouchUpInside, this, [this] { sendAction(); });
    bar->addSubview(m_sendButton);
    root->addSubview(bar);
}

void MyImageViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    if (ui::NavigationController *navigation = navigationController())
        navigation->setNavigationBarHidden(true, true);
}

void MyImageViewController::viewWillDisappear(bool animated)
{
    BaseViewController::viewWillDisappear(animated);
    if (ui::NavigationController *navigation = navigationController())
        navigation->setNavigationBarHidden(false, true);
}

void MyImageViewController::selectAction()
{
    m_selectButton->setSelected(!m_selectButton->isSelected());
    m_isSendOriPic = m_selectButton->isSelected();
}

void MyImageViewController::sendAction()
{
    MyImageViewDelegate *delegate = m_delegate;
    if (delegate)
        delegate->sendImageAction(m_picture, m_isSendOriPic);
    if (ui::NavigationController *navigation = navigationController())
        navigation->popViewControllerAnimated(false);
    if (delegate)
        delegate->releasePicker();
}

void MyImageViewController::pictureTapped()
{
    ui::NavigationController *navigation = navigationController();
    if (navigation && navigation->viewControllers().size() > 1)
        navigation->popViewControllerAnimated(true);
    else
        dismissViewControllerAnimated(true);
    m_picture = QImage();
    if (m_imageView)
        m_imageView->setImage(ui::Image());
    m_isSendOriPic = false;
}
