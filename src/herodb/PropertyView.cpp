/*
 * Builds a caption and an outlined track on constraints and draws the bar's value as the gap
 * between the fill and the track's end. The default constructor makes the subviews and keeps the
 * rule that holds the fill's trailing edge. After that setNumber only stores the inset, and
 * updateConstraints writes it into the kept rule. A bar made from a frame has neither label nor
 * rule, so its setters just store their values.
 */
#include "herodb/PropertyView.h"

#include "core/kxcolor.h"

#include "layout/ConstraintMaker.h"
#include "layout/ConstraintRule.h"
#include "layout/Constraints.h"
#include "layout/ViewAttribute.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

#include <QColor>

PropertyView::PropertyView()
{
    createSubViews();
}

PropertyView::PropertyView(const ui::Rect &frame)
    : ui::View(frame)
{
}

PropertyView::~PropertyView() = default;

void PropertyView::createSubViews()
{
    m_label = new ui::Label();
    // Only the label gets this text: m_title stays empty until setTitle is called.
    m_label->setText(InitialTitle);
    m_label->setTextColor(Qt::white);
    m_label->setTextShadowColor(QColor::fromRgbF(0, 0, 0, 0.75));
    m_label->setTextShadowOffset(ui::Size(0, 0.5));
    m_label->setBackgroundColor(Qt::transparent);
    m_label->setFont(ui::Font::systemFont(CaptionFontSize));
    addSubview(m_label);
    ui::constraints::make(m_label, [&](ui::ConstraintMaker &make) {
        make.leading().top().bottom().equalTo(this);
    });

    const QColor track = kxcolor::kx_colorWithHexString(TrackColorHex);
    m_belowView = new ui::View();
    m_belowView->setBackgroundColor(Qt::transparent);
    m_belowView->setCornerRadius(TrackRadius);
    m_belowView->setBorderWidth(1);
    m_belowView->setBorderColor(track);
    // The fill has square corners, so the track's rounded shape has to cut them.
    m_belowView->setClipsToBounds(true);
    addSubview(m_belowView);
    ui::constraints::make(m_belowView, [&](ui::ConstraintMaker &make) {
        make.height().equalTo(TrackHeight);
        make.trailing().equalTo(this);
        make.centerY().equalTo(m_label);
        make.leading().equalTo(ui::trailingOf(m_label)).offset(TrackGap);
    });

    m_frontView = new ui::View();
    m_frontView->setBackgroundColor(track);
    m_belowView->addSubview(m_frontView);
    ui::constraints::make(m_frontView, [&](ui::ConstraintMaker &make) {
        make.top().bottom().leading().equalTo(m_belowView);
        // An inset wider than the track would need a negative fill: the
        // fill stops at nothing instead, and the inset gives way.
        make.width().greaterThanOrEqualTo(0.0);
        // The offset is negative because the fill ends before the track does: on a 100-point track
        // a number of 30 leaves a fill of 70. The rule is kept so that a later number moves the
        // edge without building the constraints again.
        m_fillTrailing = make.trailing().equalTo(m_belowView).offset(-double(m_number)).priorityHigh().rule();
    });
}

void PropertyView::setTitle(const QString &title)
{
    m_title = title;
    if (m_label)
        m_label->setText(title);
}

void PropertyView::setNumber(int number)
{
    m_number = number;
    updateConstraints();
}

void PropertyView::updateConstraints()
{
    // Null when the bar was made from a frame.
    if (m_fillTrailing)
        m_fillTrailing->setOffset(-double(m_number));
    ui::View::updateConstraints();
}
