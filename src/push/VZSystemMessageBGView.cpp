#include "push/VZSystemMessageBGView.h"

#include "push/VZSystemMessageListDataDataLink.h"

#include "core/KXCommons.h"
#include "core/kxconfig.h"
#include "core/kxstring.h"

#include "ui/Screen.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"
#include "ui/text/Font.h"

#include <limits>

namespace {

const QString kBubbleLinkKey = QStringLiteral("T5");

constexpr double kBubbleLeftCap = 10;
constexpr double kBubbleTopCap = 27;
constexpr double kBubbleLinkLeft = 18;
constexpr double kBubbleMeasureWidth = 0.64;

} // namespace

VZSystemMessageBGView::VZSystemMessageBGView(const ui::Rect &frame, Link link)
    : ui::View(frame), m_link(std::move(link))
{
    setBackgroundColor(Qt::transparent);
    const double width = frame.width();
    const ui::Size linkSize = linkTextSize(m_link, ui::Screen::bounds().width() * kBubbleMeasureWidth);
    m_bubble = new ui::Button(ui::Rect(0, 0, width, frame.height() - linkSize.height));
    m_bubble->setBackgroundImage(ui::imageNamed(BubblePicture).stretchable(kBubbleLeftCap, kBubbleTopCap),
                                 ui::ControlStateNormal);
    m_bubble->setBackgroundImage(ui::imageNamed(BubblePressedPicture).stretchable(kBubbleLeftCap, kBubbleTopCap),
                                 ui::ControlStateHighlighted);
    addSubview(m_bubble);
    if (!hasLinkText(m_link))
        return;
    m_linkButton = new ui::Button(ui::Rect(kBubbleLinkLeft, m_bubble->frame().maxY(), linkSize.width, linkSize.height));
    m_linkButton->titleLabel()->setFont(ui::Font::systemFont(FontSize));
    m_linkButton->setTitle(m_link->text, ui::ControlStateNormal);
    kxconfig::setConfigNText(m_linkButton, kBubbleLinkKey);
    m_linkButton->addTarget(ui::TouchUpInside, this, [this] { selectLink(m_link); });
    addSubview(m_linkButton);
}

VZSystemMessageBGView::~VZSystemMessageBGView() = default;

bool VZSystemMessageBGView::hasLinkText(const Link &link) { return link && !KXCommons::judgeNil(link->text); }

ui::Size VZSystemMessageBGView::linkTextSize(const Link &link, double width)
{
    if (!hasLinkText(link))
        return {};
    const QRectF box = kxstring::boundingRectWithSize(link->text, QSizeF(width, std::numeric_limits<double>::max()),
                                                      ui::Font::systemFont(FontSize));
    return ui::Size(box.width(), box.height());
}

void VZSystemMessageBGView::selectLink(const Link &link) const
{
    if (m_linkSelect && link)
        m_linkSelect(link);
}
