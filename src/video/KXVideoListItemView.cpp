#include "video/KXVideoListItemView.h"

#include "core/kxconfig.h"
#include "core/kxplaceholder.h"
#include "core/kxwebimage.h"

#include "ui/controls/Button.h"
#include "ui/controls/ImageView.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

#include <QDateTime>

namespace {

const QString kItemNameKey = QStringLiteral("T1");
const ui::Rect kItemNibFrame(0, 0, 105, 144);
constexpr double kItemCoverRadius = 7;
constexpr double kItemStripHeight = 20;
constexpr double kItemStripAlpha = 0.3;
constexpr double kItemUpdateFontSize = 12;
constexpr double kItemNameGap = 10;
constexpr double kItemNameHeight = 16;
constexpr double kItemNameFontSize = 14;
constexpr int kItemNibPlaceholder = 9;
constexpr int kItemCoverPlaceholder = 8;
const QString kItemFirstUpdateText = QStringLiteral("更新1月30日");

} // namespace

KXVideoListItemView::KXVideoListItemView()
    : ui::View(kItemNibFrame)
{
    m_cover = new ui::ImageView();
    addSubview(m_cover);
    m_name = new ui::Label();
    m_name->setFont(ui::Font::systemFont(kItemNameFontSize));
    m_name->setTextAlignment(ui::TextAlignment::Center);
    addSubview(m_name);
    m_button = new ui::Button();
    addSubview(m_button);
    m_button->addTarget(ui::TouchUpInside, this, [this] { buttonClicked(); });
}

KXVideoListItemView::~KXVideoListItemView() = default;

KXVideoListItemView *KXVideoListItemView::loadFromNib()
{
    auto *view = new KXVideoListItemView();
    view->awakeFromNib();
    return view;
}

void KXVideoListItemView::awakeFromNib()
{
    setBackgroundColor(Qt::transparent);
    m_button->setBackgroundColor(Qt::transparent);
    m_cover->setBackgroundColor(Qt::transparent);
    m_cover->setCornerRadius(kItemCoverRadius);
    m_cover->setClipsToBounds(true);
    m_cover->setImage(kxplaceholder::imageWithType(kItemNibPlaceholder));
    kxconfig::setConfigText(m_name, kItemNameKey);
}

void KXVideoListItemView::setItemFrame(const ui::Rect &frame)
{
    setFrame(frame);
    const double w = frame.width();
    m_cover->setFrame(ui::Rect(0, 0, w, w));
    m_button->setFrame(ui::Rect(0, 0, w, frame.height()));
    if (!m_strip) {
        m_strip = new ui::View();
        m_strip->setBackgroundColor(QColor(0, 0, 0, int(255 * kItemStripAlpha)));
        m_strip->setUserInteractionEnabled(false);
        m_update = new ui::Label();
        m_update->setTextAlignment(ui::TextAlignment::Center);
        m_update->setTextColor(Qt::white);
        m_update->setFont(ui::Font::boldSystemFont(kItemUpdateFontSize));
        m_update->setText(kItemFirstUpdateText);
        m_strip->addSubview(m_update);
        m_cover->addSubview(m_strip);
    }
    m_strip->setFrame(ui::Rect(0, w - kItemStripHeight, w, kItemStripHeight));
    m_update->setFrame(ui::Rect(0, 0, w, kItemStripHeight));
    m_name->setFrame(ui::Rect(0, w + kItemNameGap, w, kItemNameHeight));
}

void KXVideoListItemView::setData(Record data)
{
    m_data = std::move(data);
    m_cover->setContentMode(ui::ContentMode::ScaleToFill);
    const std::shared_ptr<SubDataExinfo> info = m_data ? m_data->exinfo : nullptr;
    kxwebimage::kx_setImageWithURL(m_cover, info ? info->pic : QString(), kItemCoverPlaceholder);
    if (m_update)
        m_update->setText(updateText(info ? info->update_time.toDouble() : 0));
    m_name->setText(m_data ? m_data->name : QString());
}

void KXVideoListItemView::buttonClicked()
{
    if (m_itemClicked)
        m_itemClicked(m_data);
}

QString KXVideoListItemView::updateText(double secondsSince1970)
{
    const QDate day = QDateTime::fromSecsSinceEpoch(qint64(secondsSince1970)).toLocalTime().date();
    return QStringLiteral("更新%1月%2日").arg(day.month()).arg(day.day());
}
