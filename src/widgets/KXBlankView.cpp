#include "widgets/KXBlankView.h"

#include "core/kxconfig.h"

#include "ui/controls/ImageView.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

#include <QPointer>

#include <algorithm>

namespace {

const QString kTextColorKey = QStringLiteral("T2");

} // namespace

KXBlankView::KXBlankView(const ui::Rect &frame)
    : ui::View(frame)
{
}

KXBlankView::~KXBlankView() = default;

std::function<KXBlankView *(const ui::Image &)> KXBlankView::image()
{
    return [view = QPointer<KXBlankView>(this)](const ui::Image &picture) -> KXBlankView * {
        if (view)
            view->setImage(picture);
        return view.data();
    };
}

std::function<KXBlankView *(const QString &)> KXBlankView::title()
{
    return [view = QPointer<KXBlankView>(this)](const QString &text) -> KXBlankView * {
        if (view)
            view->setText(view->m_titleLabel, text, TitleFontSize);
        return view.data();
    };
}

std::function<KXBlankView *(const QString &)> KXBlankView::message()
{
    return [view = QPointer<KXBlankView>(this)](const QString &text) -> KXBlankView * {
        if (view)
            view->setText(view->m_messageLabel, text, MessageFontSize);
        return view.data();
    };
}

std::function<KXBlankView *(double)> KXBlankView::offsetY()
{
    return [view = QPointer<KXBlankView>(this)](double offset) -> KXBlankView * {
        if (view) {
            view->m_topOffset = offset;
            view->setNeedsUpdateConstraints();
            view->setNeedsLayout();
        }
        return view.data();
    };
}

void KXBlankView::setImage(const ui::Image &picture)
{
    if (picture.isNull()) {
        if (m_imageView)
            m_imageView->removeFromSuperview();
        m_imageView = nullptr;
        return;
    }
    if (!m_imageView) {
        m_imageView = new ui::ImageView();
        m_imageView->setBackgroundColor(Qt::transparent);
        m_imageView->setContentMode(ui::ContentMode::Center);
        addSubview(m_imageView);
    }
    m_imageView->setImage(picture);
}

void KXBlankView::setText(ui::Label *&label, const QString &text, double fontSize)
{
    if (text.isNull()) {
        if (label)
            label->removeFromSuperview();
        label = nullptr;
        return;
    }
    if (!label) {
        label = makeLabel(fontSize);
        addSubview(label);
    }
    label->setText(text);
}

ui::Label *KXBlankView::makeLabel(double fontSize)
{
    auto *label = new ui::Label();
    kxconfig::setConfigText(label, kTextColorKey);
    label->setBackgroundColor(Qt::transparent);
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setFont(ui::Font::systemFont(fontSize));
    label->setNumberOfLines(1);
    return label;
}

void KXBlankView::updateConstraints()
{
    // The parts are placed by frame, from the same rules, at every layout.
    setNeedsLayout();
    ui::View::updateConstraints();
}

double KXBlankView::placeLabel(ui::Label *label, std::optional<double> top, double bottom)
{
    const ui::Size text = label->sizeThatFits(ui::Size(0, 0));
    const double width = std::max(bounds().width() - 2 * SideInset, text.width);
    const double y = top ? *top : bottom - text.height;
    label->setFrame(ui::Rect((bounds().width() - width) / 2, y, width, text.height));
    return y + text.height;
}

void KXBlankView::layoutSubviews()
{
    const double middle = bounds().height() / 2 + m_topOffset;
    std::optional<double> nextTop;
    if (m_imageView) {
        const ui::Size size = m_imageView->image().size();
        m_imageView->setFrame(ui::Rect((bounds().width() - size.width) / 2, middle - size.height, size.width,
                                       size.height));
        nextTop = middle + ImageToTextGap;
    }
    if (m_titleLabel)
        nextTop = placeLabel(m_titleLabel, nextTop, middle) + TitleToMessageGap;
    if (m_messageLabel)
        placeLabel(m_messageLabel, nextTop, middle);
}
