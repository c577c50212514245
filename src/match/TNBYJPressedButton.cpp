#include "match/TNBYJPressedButton.h"

#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/text/Label.h"
#include "ui/text/TextMeasure.h"

#include <cmath>

namespace {

const QString kDefaultNormalArrow = QStringLiteral("下拉按钮.png");
const QString kDefaultPressedArrow = QStringLiteral("下拉按钮-press.png");

} // namespace

TNBYJPressedButton::TNBYJPressedButton(const ui::Rect &frame, const ui::Image &normalImg, const ui::Image &pressedImg)
    : KXFadeColorButton(frame), m_normalImg(normalImg.isNull() ? ui::imageNamed(kDefaultNormalArrow) : normalImg),
      m_pressedImg(pressedImg.isNull() ? ui::imageNamed(kDefaultPressedArrow) : pressedImg)
{
    configView();
}

TNBYJPressedButton::~TNBYJPressedButton() = default;

void TNBYJPressedButton::configView()
{
    setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Left);
    const ui::Rect arrowFrame(ArrowX, (frame().height() - ArrowSize.height) / 2, ArrowSize.width, ArrowSize.height);
    m_normalArrow = new ui::ImageView(arrowFrame);
    m_normalArrow->setImage(m_normalImg);
    m_normalArrow->setUserInteractionEnabled(false);
    addSubview(m_normalArrow);
    m_pressedArrow = new ui::ImageView(arrowFrame);
    m_pressedArrow->setImage(m_pressedImg);
    m_pressedArrow->setUserInteractionEnabled(false);
    addSubview(m_pressedArrow);
    setSelected(false);
    setTitle(title(ui::ControlStateNormal), ui::ControlStateNormal);
}

void TNBYJPressedButton::setTitle(const QString &title, ui::ControlStates state)
{
    KXFadeColorButton::setTitle(title, state);
    placeArrows();
}

void TNBYJPressedButton::placeArrows()
{
    if (!m_normalArrow)
        return;
    ui::TextMeasureOptions oneLine;
    oneLine.usesLineFragmentOrigin = false;
    const double textWidth = ui::TextMeasure::size(currentTitle(), titleLabel()->font(), {}, oneLine).width;
    const double arrowWidth = m_normalArrow->frame().width();
    const double inset = (frame().width() - (textWidth + ArrowGap + arrowWidth)) / 2;
    setTitleEdgeInsets(ui::EdgeInsets{0, inset, 0, 0});
    for (ui::ImageView *arrow : {m_normalArrow.data(), m_pressedArrow.data()}) {
        ui::Rect moved = arrow->frame();
        moved.origin.x = textWidth + inset + ArrowGap;
        arrow->setFrame(moved);
    }
}

void TNBYJPressedButton::setTitleColor(const TitleColor &color, ui::ControlStates state)
{
    KXFadeColorButton::setTitleColor(color, state);
    if (state == ui::ControlStateNormal && m_normalImg.isNull())
        m_normalImg = ui::imageNamed(kDefaultNormalArrow);
    if (state == ui::ControlStateSelected && m_pressedImg.isNull())
        m_pressedImg = ui::imageNamed(kDefaultPressedArrow);
}

void TNBYJPressedButton::setSelected(bool selected)
{
    KXFadeColorButton::setSelected(selected);
    if (!m_normalArrow)
        return;
    if (m_isNoPress) {
        m_normalArrow->setHidden(true);
        m_pressedArrow->setHidden(true);
        return;
    }
    m_pressedArrow->setHidden(!selected);
    m_normalArrow->setHidden(selected);
}

void TNBYJPressedButton::setPressImageSize(const ui::Size &size)
{
    for (ui::ImageView *arrow : {m_normalArrow.data(), m_pressedArrow.data()})
        arrow->setFrame(ui::Rect(arrow->frame().x(), (frame().height() - size.height) / 2, size.width, size.height));
}

void TNBYJPressedButton::setPressImageHiden(bool hidden)
{
    m_isNoPress = hidden;
    m_normalArrow->setHidden(hidden);
    m_pressedArrow->setHidden(true);
}
