#include "im/MyMoreView.h"

#include "im/MyMoreViewDelegate.h"

#include "core/BaseLabel.h"
#include "core/kxconfig.h"

#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"
#include "ui/text/Font.h"

namespace {

constexpr double kMoreButtonTop = 30;
constexpr double kMoreButtonSide = 75;
constexpr double kMorePhotoX = 12;
constexpr double kMoreButtonGap = 32;
constexpr double kMoreCaptionGap = 10;
constexpr double kMoreCaptionFontSize = 15;
const QString kMoreCaptionColorKey = QStringLiteral("T2");
const QString kMorePhotoImage = QStringLiteral("图片占位图.png");
const QString kMorePhotoPressedImage = QStringLiteral("图片占位图点击.png");
const QString kMoreCameraImage = QStringLiteral("相机");
const QString kMoreCameraPressedImage = QStringLiteral("相机选中");
const QString kMorePhotoCaption = QStringLiteral("照片");
const QString kMoreCameraCaption = QStringLiteral("相机");

} // namespace

MyMoreView::MyMoreView(const ui::Rect &frame, qint64 type) : ui::View(frame), m_chatType(type)
{
    setBackgroundColor(Qt::transparent);
    m_photoBtn = makeButton(kMorePhotoX, PhotoTag, kMorePhotoImage, kMorePhotoPressedImage);
    m_cameraBtn = makeButton(kMorePhotoX + kMoreButtonSide + kMoreButtonGap, CameraTag, kMoreCameraImage, kMoreCameraPressedImage);
    m_photoLable = makeCaption(m_photoBtn, kMorePhotoCaption);
    m_cameraLable = makeCaption(m_cameraBtn, kMoreCameraCaption);
}

ui::Button *MyMoreView::makeButton(double x, int tag, const QString &normal, const QString &highlighted)
{
    auto *button = new ui::Button(ui::Rect(x, kMoreButtonTop, kMoreButtonSide, kMoreButtonSide));
    button->setTag(tag);
    button->setBackgroundImage(ui::imageNamed(normal), ui::ControlStateNormal);
    button->setBackgroundImage(ui::imageNamed(highlighted), ui::ControlStateHighlighted);
    button->addTarget(ui::TouchUpInside, this, [this, tag] { btnAction(tag); });
    addSubview(button);
    return button;
}

BaseLabel *MyMoreView::makeCaption(const ui::Button *button, const QString &text)
{
    auto *label = new BaseLabel();
    label->setText(text);
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setFont(ui::Font::systemFont(kMoreCaptionFontSize));
    kxconfig::setConfigText(label, kMoreCaptionColorKey);
    label->sizeToFit();
    const ui::Rect under = button->frame();
    const ui::Size size = label->frame().size;
    label->setFrame(ui::Rect(under.x() + (under.width() - size.width) / 2, under.maxY() + kMoreCaptionGap, size.width,
                             size.height));
    addSubview(label);
    return label;
}

void MyMoreView::btnAction(int tag)
{
    if (!m_delegate)
        return;
    if (tag == PhotoTag && m_delegate->respondsToPhotoAction())
        m_delegate->moreViewPhotoAction();
    else if (tag == CameraTag && m_delegate->respondsToCameraAction())
        m_delegate->moreViewCameraAction();
}

void MyMoreView::viewSwitchTheme()
{
    m_photoBtn->setBackgroundImage(ui::imageNamed(kMorePhotoImage), ui::ControlStateNormal);
    m_photoBtn->setBackgroundImage(ui::imageNamed(kMorePhotoPressedImage), ui::ControlStateHighlighted);
    m_cameraBtn->setBackgroundImage(ui::imageNamed(kMoreCameraImage), ui::ControlStateNormal);
    m_cameraBtn->setBackgroundImage(ui::imageNamed(kMoreCameraPressedImage), ui::ControlStateHighlighted);
    kxconfig::setConfigText(m_photoLable, kMoreCaptionColorKey);
    kxconfig::setConfigText(m_cameraLable, kMoreCaptionColorKey);
}
