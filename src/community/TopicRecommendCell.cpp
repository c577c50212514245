#include "community/TopicRecommendCell.h"

#include "core/kxconfig.h"
#include "network/KBaseContent.h"

#include "ui/Screen.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/text/Label.h"
#include "ui/text/Font.h"

#include <QVariantMap>

#include <algorithm>
#include <memory>

namespace {

const QString kTopicRecommendCellDotImage = QStringLiteral("推荐点.png");
const QString kTopicRecommendCellTitleColorKey = QStringLiteral("T6");
const QString kTopicRecommendCellBackgroundKey = QStringLiteral("B2");
constexpr double kTopicRecommendCellDotLeft = 15;
constexpr double kTopicRecommendCellDotSide = 6;
constexpr double kTopicRecommendCellTitleGap = 10;
constexpr double kTopicRecommendCellRightMargin = 15;
constexpr double kTopicRecommendCellFontSize = 14;

QString topicRecommendCellTitle(const std::any &record)
{
    if (const auto *content = std::any_cast<std::shared_ptr<KBaseContent>>(&record)) {
        if (*content)
            return (*content)->jsonDictionary().value(QStringLiteral("title")).toString();
    } else if (const auto *map = std::any_cast<QVariantMap>(&record)) {
        return map->value(QStringLiteral("title")).toString();
    }
    return {};
}

} // namespace

TopicRecommendCell::TopicRecommendCell(ui::TableViewCellStyle style, const QString &reuseIdentifier)
    : BaseTableViewCell(style, reuseIdentifier)
{
    const double width = ui::Screen::bounds().width();
    setFrame(ui::Rect(0, 0, width, Height));

    // Below the dot and the title: the cell's B2, B8 while touched.
    m_highlightView = new ui::View(ui::Rect(0, 0, width, Height));
    contentView()->addSubview(m_highlightView);
    setAutoHighlightedView(m_highlightView);

    m_dotImageView = new ui::ImageView();
    m_dotImageView->setContentMode(ui::ContentMode::ScaleAspectFit);
    contentView()->addSubview(m_dotImageView);

    m_titleLabel = new ui::Label();
    m_titleLabel->setBackgroundColor(Qt::transparent);
    m_titleLabel->setFont(ui::Font::systemFont(kTopicRecommendCellFontSize));
    contentView()->addSubview(m_titleLabel);

    viewSwitchTheme();
}

TopicRecommendCell::~TopicRecommendCell() = default;

void TopicRecommendCell::setData(std::any record)
{
    m_titleLabel->setText(topicRecommendCellTitle(record));
    BaseTableViewCell::setData(std::move(record));
}

double TopicRecommendCell::cellHeight(const std::any &)
{
    return Height;
}

void TopicRecommendCell::viewSwitchTheme()
{
    kxconfig::setConfigBackground(this, kTopicRecommendCellBackgroundKey);
    kxconfig::setConfigText(m_titleLabel, kTopicRecommendCellTitleColorKey);
    m_dotImageView->setImage(ui::imageNamed(kTopicRecommendCellDotImage));
    BaseTableViewCell::viewSwitchTheme();
}

void TopicRecommendCell::layoutSubviews()
{
    BaseTableViewCell::layoutSubviews();
    const ui::Rect bounds = contentView()->bounds();
    m_highlightView->setFrame(bounds);
    m_dotImageView->setFrame(ui::Rect(kTopicRecommendCellDotLeft, (bounds.height() - kTopicRecommendCellDotSide) / 2,
                                      kTopicRecommendCellDotSide, kTopicRecommendCellDotSide));
    const double titleLeft = kTopicRecommendCellDotLeft + kTopicRecommendCellDotSide + kTopicRecommendCellTitleGap;
    m_titleLabel->setFrame(ui::Rect(titleLeft, 0,
                                    std::max(0.0, bounds.width() - titleLeft - kTopicRecommendCellRightMargin),
                                    bounds.height()));
}
