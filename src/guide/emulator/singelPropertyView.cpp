/*
 * Shows one attribute as a name and a computed number. The name is set once at construction, while
 * the number goes through showValue, which asks the model for the value at the stored level and
 * star count. A null model is allowed and gives an empty name and the value 0.
 */
#include "guide/emulator/singelPropertyView.h"

#include "core/BaseLabel.h"

namespace {
constexpr double kAttrRowNameX = 20;
// In a row 200 wide the name runs from 20 to 120, and the value starts at 0.6 × 200 = 120.
constexpr double kAttrRowValueXFraction = 0.6;
constexpr double kAttrRowLabelWidthFraction = 0.5;
}

singelPropertyView::singelPropertyView(const ui::Rect &frame, std::shared_ptr<PropertyValueModel> model,
                                       qint64 level, qint64 starLevel)
    : ui::View(frame), m_prVmodel(std::move(model)), m_level(level), m_starLevel(starLevel)
{
    const double w = frame.width();
    const double h = frame.height();
    m_nameLabel = new BaseLabel(ui::Rect(kAttrRowNameX, 0, kAttrRowLabelWidthFraction * w, h));
    m_nameLabel->setTextAlignment(ui::TextAlignment::Left);
    m_nameLabel->setText(m_prVmodel ? m_prVmodel->name : QString());
    addSubview(m_nameLabel);
    m_contentLabel = new BaseLabel(ui::Rect(kAttrRowValueXFraction * w, 0, kAttrRowLabelWidthFraction * w, h));
    m_contentLabel->setTextAlignment(ui::TextAlignment::Left);
    addSubview(m_contentLabel);
    // Must come after m_contentLabel is created, since showValue writes to it without a check.
    showValue();
}

singelPropertyView *singelPropertyView::initWithFrame(const ui::Rect &frame, std::shared_ptr<PropertyValueModel> model,
                                                      qint64 level, qint64 starLevel)
{
    return new singelPropertyView(frame, std::move(model), level, starLevel);
}

void singelPropertyView::setLevel(qint64 level)
{
    // Stored first, because showValue reads the member and takes no argument.
    m_level = level;
    showValue();
}

void singelPropertyView::showValue()
{
    // With base "100", growth "12" at the current star count and level 5, this is 100 + 5 × 12 =
    // 160.
    const qint64 value = m_prVmodel ? m_prVmodel->valueAt(m_level, m_starLevel) : 0;
    m_contentLabel->setText(QString::number(value));
}
