#include "widgets/StarView.h"

#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"

namespace {

constexpr double kStarSideOfHeight = 0.7;
constexpr double kFirstCentreOfWidth = 0.08;
constexpr double kCentreStepOfWidth = 0.16;

} // namespace

StarView::StarView(const ui::Rect &frame)
    : ui::View(frame)
{
    buildStars();
}

StarView::StarView(const ui::Rect &frame, std::shared_ptr<StarModel> model, StarNumBlock block)
    : ui::View(frame), m_starNumBlock(std::move(block))
{
    buildStars();
    setStarModel(std::move(model));
}

void StarView::buildStars()
{
    m_btnSpace = 0;
    m_starBTNs.clear();
    const double w = frame().width(), h = frame().height();
    for (int i = 0; i < StarCount; ++i) {
        auto *star = new ui::Button(ui::Button::Type::Custom);
        star->setBounds(ui::Rect(0, 0, kStarSideOfHeight * h, kStarSideOfHeight * h));
        star->setCenter(ui::Point(kFirstCentreOfWidth * w + i * (kCentreStepOfWidth * w + m_btnSpace), 0.5 * h));
        star->setTitleColor(Qt::black, ui::ControlStateNormal);
        star->setTitleColor(Qt::black, ui::ControlStateSelected);
        star->setTag(FirstStarTag + i);
        star->addTarget(ui::TouchDown, this, [this, star] { starTouched(star); });
        addSubview(star);
        m_starBTNs.push_back(star);
    }
}

void StarView::setStarModel(std::shared_ptr<StarModel> model)
{
    m_starModel = std::move(model);
    if (m_starModel)
        chooseStarButton(m_starModel->starNum);
}

void StarView::setStarAligmentFull(bool on)
{
    m_starAligmentFull = on;
    setNeedsLayout();
}

void StarView::setBtnSpace(double space)
{
    m_btnSpace = space;
    setNeedsLayout();
}

void StarView::starTouched(ui::Button *star)
{
    const qint64 count = star->tag() - (FirstStarTag - 1);
    chooseStarButton(count);
    if (m_starNumBlock)
        m_starNumBlock(count);
}

void StarView::chooseStarButton(qint64 starNum)
{
    // Without a model there are no picture names: the stars show nothing.
    const QString empty = m_starModel ? m_starModel->noStarImgName : QString();
    const QString filled = m_starModel ? m_starModel->allStarImgName : QString();
    for (ui::Button *star : m_starBTNs)
        star->setBackgroundImage(ui::imageNamed(empty), ui::ControlStateNormal);
    for (qint64 k = 1; k <= starNum && k <= qint64(m_starBTNs.size()); ++k)
        m_starBTNs[size_t(k - 1)]->setBackgroundImage(ui::imageNamed(filled), ui::ControlStateNormal);
}

void StarView::layoutSubviews()
{
    ui::View::layoutSubviews();
    if (!m_starAligmentFull || m_starBTNs.size() != size_t(StarCount))
        return;
    const double c = (bounds().width() - (StarCount - 1) * m_btnSpace) / StarCount;
    for (int i = 0; i < StarCount; ++i)
        m_starBTNs[size_t(i)]->setFrame(ui::Rect(c * i + i * m_btnSpace, 0, c, bounds().height()));
}
