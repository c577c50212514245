#include "core/KXLineView.h"

#include "core/KXAppEngine.h"
#include "core/kximage.h"

namespace {

const QString kDefaultKey = QStringLiteral("L1");

} // namespace

KXLineView::KXLineView(const ui::Rect &frame)
    : ui::ImageView(frame)
{
    KXLineView::awakeFromNib();
}

KXLineView::~KXLineView()
{
    if (const auto theme = KXAppEngine::themeManager())
        theme->removeThemeObserver(this);
}

void KXLineView::awakeFromNib()
{
    if (kxconfig::configBackground(this).isEmpty())
        setConfigBackground(kDefaultKey);
    if (const auto theme = KXAppEngine::themeManager())
        theme->addThemeObserver(this);
}

void KXLineView::setConfigBackground(const QString &colorKey)
{
    kxconfig::applyConfigBackground(this, colorKey);
    const ui::Image line = kximage::ky_imageWithColor(KXAppEngine::colorForColorKey(colorKey));
    setImage(line);
    setHighlightedImage(line);
    setBackgroundColor(Qt::transparent);
}

void KXLineView::viewSwitchTheme()
{
    setConfigBackground(kxconfig::configBackground(this));
}

KXLineView *KXLineView::lineViewForView(ui::View *host, const QString &colorKey)
{
    if (!host)
        return nullptr;
    const ui::Rect bounds = host->bounds();
    auto *line = new KXLineView(ui::Rect(0, bounds.height() - LineHeight, bounds.width(), LineHeight));
    line->setConfigBackground(colorKey);
    line->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleTopMargin);
    host->addSubview(line);
    return line;
}

KXLineView *KXLineView::l1_lineViewForView(ui::View *host)
{
    return lineViewForView(host, QStringLiteral("L1"));
}

KXLineView *KXLineView::l2_lineViewForView(ui::View *host)
{
    return lineViewForView(host, QStringLiteral("L2"));
}

KXLineView *KXLineView::l3_lineViewForView(ui::View *host)
{
    return lineViewForView(host, QStringLiteral("L3"));
}
