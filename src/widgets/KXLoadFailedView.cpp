#include "widgets/KXLoadFailedView.h"

#include "core/kxconfig.h"

#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/text/Label.h"

#include <algorithm>

namespace {

const QString kPicture = QStringLiteral("空白提示-加载失败");
const QString kLoadFailedViewTextColorKey = QStringLiteral("T2");

} // namespace

KXLoadFailedView::KXLoadFailedView(const ui::Rect &frame, std::function<void()> tapAction)
    : ui::View(frame)
    , m_imageView(new ui::ImageView(ui::imageNamed(kPicture)))
    , m_textLabel(new ui::Label())
    , m_button(new ui::Button(ui::Button::Type::Custom))
{
    addSubview(m_imageView);

    m_textLabel->setNumberOfLines(0);
    m_textLabel->setBackgroundColor(Qt::transparent);
    kxconfig::setConfigText(m_textLabel, kLoadFailedViewTextColorKey);
    m_textLabel->setText(Text);
    addSubview(m_textLabel);

    m_button->setFrame(bounds());
    m_button->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    m_button->addTarget(ui::TouchUpInside, this, std::move(tapAction));
    addSubview(m_button);
}

void KXLoadFailedView::layoutSubviews()
{
    const ui::Rect area = bounds();
    const double middleX = area.width() / 2;
    const double imageTop = area.height() / 2 - ImageAboveCentre - ImageSide / 2;
    m_imageView->setFrame(ui::Rect(middleX - ImageSide / 2, imageTop, ImageSide, ImageSide));

    // Centred, so its width is bounded by the right-edge overhang on both sides.
    const double maxWidth = std::max(0.0, area.width() + 2 * TextOverhang);
    const double textTop = imageTop + ImageSide + TextBelowImage;
    const double maxHeight = std::max(0.0, area.height() + TextOverhang - textTop);
    const ui::Size fits = m_textLabel->sizeThatFits(ui::Size(maxWidth, 0));
    const double width = std::min(fits.width, maxWidth);
    const double height = std::min(m_textLabel->sizeThatFits(ui::Size(width, 0)).height, maxHeight);
    m_textLabel->setFrame(ui::Rect(middleX - width / 2, textTop, width, height));
}
