#include "core/YJTabBarButton.h"

#include "core/YJTabBarButtonDelegate.h"
#include "core/KXFadeColorButton.h"

#include "ui/TapGestureRecognizer.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/text/Font.h"
#include "ui/text/OutlineLabel.h"

namespace {

const QString kRedPointPicture = QStringLiteral("未读提醒");
const QColor kDefaultSelectedTitle(80, 146, 255);
constexpr double kTitleFontSize = 10;
// The red point overlaps the picture's top right corner.
constexpr double kRedPointAbovePicture = 2;
constexpr double kPictureAboveMiddle = 6;

} // namespace

YJTabBarButton::YJTabBarButton(const ui::Rect &frame)
    : ui::View(frame)
{
    initSubViews();
}

YJTabBarButton::~YJTabBarButton() = default;

void YJTabBarButton::initSubViews()
{
    setBackgroundColor(Qt::transparent);
    auto *tap = new ui::TapGestureRecognizer([this](ui::GestureRecognizer &) { tapped(); });
    tap->setNumberOfTapsRequired(1);
    tap->setNumberOfTouchesRequired(1);
    tap->setDelegate(this);
    addGestureRecognizer(tap);

    const double w = frame().width();
    m_btnImage = new ui::ImageView(ui::Rect((w - ImageWidth) / 2, ImageTop, ImageWidth, ImageHeight));
    addSubview(m_btnImage);
    m_btnText = new ui::OutlineLabel(ui::Rect(0, TextTop, w, TextHeight));
    m_btnText->setFont(ui::Font::systemFont(kTitleFontSize));
    m_btnText->setTextAlignment(ui::TextAlignment::Center);
    addSubview(m_btnText);
    const ui::Rect picture = m_btnImage->frame();
    m_redPoint = new ui::ImageView(ui::Rect(picture.maxX() - RedPointSide, picture.y() - kRedPointAbovePicture,
                                            RedPointSide, RedPointSide));
    m_redPoint->setImage(ui::imageNamed(kRedPointPicture));
    m_redPoint->setHidden(true);
    addSubview(m_redPoint);
    m_selectTextColor = {kDefaultSelectedTitle};
}

void YJTabBarButton::setText(const QString &text)
{
    m_text = text;
    m_btnText->setText(text);
}

void YJTabBarButton::setUnSelectImage(const QString &name)
{
    m_unSelectImage = name;
    const ui::Size size = ui::imageNamed(name).size();
    m_btnImage->setFrame(ui::Rect((frame().width() - size.width) / 2,
                                  (frame().height() - size.height) / 2 - kPictureAboveMiddle, size.width, size.height));
}

void YJTabBarButton::setSelect(bool select)
{
    m_select = select;
    m_btnImage->setImage(ui::imageNamed(select ? m_selectImage : m_unSelectImage));
    setBackgroundColor(select ? m_selectBtnColor : m_unSelectBtnColor);
    applyTitleColor(select ? m_selectTextColor : m_unSelectTextColor);
}

void YJTabBarButton::applyTitleColor(const QList<QColor> &colors)
{
    if (colors.size() == 1)
        KXFadeColorButton::applyTitleColor(m_btnText, colors.first());
    else if (colors.size() >= 2)
        KXFadeColorButton::applyTitleColor(m_btnText, colors);
}

void YJTabBarButton::tapped()
{
    if (m_select || !m_delegate)
        return;
    m_delegate->tableBarItemSelected(this);
}
