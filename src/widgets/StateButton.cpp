#include "widgets/StateButton.h"

#include "core/kxstring.h"
#include "core/kxviewlayout.h"

#include "ui/Screen.h"
#include "ui/controls/ImageView.h"
#include "ui/text/Label.h"

namespace {

// The indicator's place, from the right edge and in 375-point design units.
constexpr double kIndicatorRightInset = 17;
constexpr double kIndicatorTop = 17;
constexpr double kIndicatorWidth = 12;
constexpr double kIndicatorHeight = 7;
constexpr double kStateButtonDesignWidth = 375;

} // namespace

StateButton::StateButton(const ui::Rect &frame)
    : ui::Button(Type::Custom, frame)
{
    const double s = ui::Screen::bounds().width();
    m_btnImage = new ui::ImageView(ui::Rect(frame.width() - kIndicatorRightInset, kIndicatorTop / kStateButtonDesignWidth * s,
                                            kIndicatorWidth / kStateButtonDesignWidth * s,
                                            kIndicatorHeight / kStateButtonDesignWidth * s));
    addSubview(m_btnImage);
    addTarget(ui::TouchUpInside, this, [this] { tapped(); });
}

void StateButton::tapped()
{
    changeStateOutSide(m_buttonState == 0 ? 1 : 0);
}

void StateButton::changeStateOutSide(quint64 state)
{
    m_buttonState = state;
    if (m_behavourInState)
        m_behavourInState(m_buttonState, this);
}

void StateButton::setAutoFixTitle(const QString &title, ui::ControlStates state)
{
    setTitle(title, state);
    const double width = frame().width();
    const double titleWidth =
        kxstring::boundingRectWithSize(title, frame().size.toQSizeF(), titleLabel()->font()).width();
    const double left = (width - (titleWidth + IndicatorGap + m_btnImage->frame().width())) / 2;
    setTitleEdgeInsets(ui::EdgeInsets(0, left, 0, 0));
    kxviewlayout::setFrameX(m_btnImage, titleWidth + left + IndicatorGap);
}
