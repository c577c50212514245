#include "widgets/StarLevelView.h"

#include "core/BaseLabel.h"

#include "ui/Screen.h"

namespace {

const QString kCaption = QStringLiteral("星级");
constexpr double kCaptionWidthShare = 0.2;
constexpr double kCaptionHeightShare = 0.8;
constexpr double kCaptionCentreShare = 0.15;
constexpr double kStarsStartShare = 0.2;
constexpr double kStarsWidthShare = 0.8;

} // namespace

StarLevelView::StarLevelView(const ui::Rect &frame, std::shared_ptr<StarModel> model, StarView::StarNumBlock block)
    : ui::View(frame)
{
    const double w = frame.width(), h = frame.height();
    m_captionLabel = new BaseLabel();
    m_captionLabel->setBounds(ui::Rect(0, 0, kCaptionWidthShare * w, kCaptionHeightShare * h));
    m_captionLabel->setCenter(ui::Point(kCaptionCentreShare * w, 0.5 * h));
    m_captionLabel->setText(kCaption);
    addSubview(m_captionLabel);

    m_starView = new StarView(ui::Rect(kStarsStartShare * w, 0, kStarsWidthShare * w, h), std::move(model),
                              [block](qint64 starNum) {
                                  if (block)
                                      block(starNum);
                              });
    addSubview(m_starView);
}

StarLevelView *StarLevelView::initWithModel(std::shared_ptr<StarModel> model, StarView::StarNumBlock block)
{
    return new StarLevelView(ui::Rect(0, 0, ui::Screen::bounds().width(), RowHeight), std::move(model),
                             std::move(block));
}
