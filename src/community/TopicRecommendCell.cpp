/*
 * Shows the title of a loosely typed record beside a dot, with a pressed background that follows
 * the highlight state. The constructor creates the views and leaves their colours and the dot's
 * image to viewSwitchTheme, which runs again on a theme change. setData extracts the title through
 * a helper that accepts two record types and yields an empty string for others.
 */
#include "community/TopicRecommendCell.h"

#include "core/kxconfig.h"
#include "network/KBaseContent.h"

#include "ui/Screen.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/text/Label.h"

#include <QVariantMap>

#include <memory>

namespace {

const QString kTopicRecommendCellDotImage = QStringLiteral("推荐点.png");
const QString kTopicRecommendCellTitleColorKey = QStringLiteral("T6");
const QString kTopicRecommendCellBackgroundKey = QStringLiteral("B2");
const QString kTopicRecommendCellPressedKey = QStringLiteral("B8");
// The pressed background is a point taller than the row.
constexpr double kTopicRecommendCellHilightHeight = 45;
// The dot's centre is at 20.5 + 1.5 = 22, level with the title's at 12 + 10 and the middle of the
// 44-point row.
const ui::Rect kTopicRecommendCellDotFrame(16.5, 20.5, 3, 3);
constexpr double kTopicRecommendCellTitleX = 30;
constexpr double kTopicRecommendCellTitleY = 12;
// Taken off the full width: 30 points before the title and 20 after it, so a 375-point row has a
// 325-point title.
constexpr double kTopicRecommendCellTitleInset = 50;
constexpr double kTopicRecommendCellTitleHeight = 20;

QString topicRecommendCellTitle(const std::any &record)
{
    // The pointer form of any_cast returns null on a type mismatch instead of throwing, so each
    // type can be tried in turn. The shared pointer inside may itself be null, hence the second
    // check.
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

    m_hilightView = new ui::View(ui::Rect(0, 0, width, kTopicRecommendCellHilightHeight));
    m_hilightView->setHidden(true);
    contentView()->addSubview(m_hilightView);

    m_imageView = new ui::ImageView(kTopicRecommendCellDotFrame);
    contentView()->addSubview(m_imageView);

    // On the row itself, above the content view and its pressed background.
    m_infoLabel = new ui::Label(ui::Rect(kTopicRecommendCellTitleX, kTopicRecommendCellTitleY,
                                         width - kTopicRecommendCellTitleInset, kTopicRecommendCellTitleHeight));
    // The label covers part of the pressed background, which must show through it.
    m_infoLabel->setBackgroundColor(Qt::transparent);
    addSubview(m_infoLabel);

    // Must come last, since it uses the three views made above.
    viewSwitchTheme();
}

TopicRecommendCell::~TopicRecommendCell() = default;

void TopicRecommendCell::setData(std::any record)
{
    m_infoLabel->setText(QString());
    // The record is passed on without a move, because the title is still read from it below.
    BaseTableViewCell::setData(record);
    m_infoLabel->setText(topicRecommendCellTitle(record));
}

double TopicRecommendCell::cellHeight(const std::any &)
{
    return Height;
}

void TopicRecommendCell::setHighlighted(bool highlighted, bool)
{
    // The row's own pressed look, in place of the base class's colouring.
    ui::TableViewCell::setHighlighted(highlighted, false);
    m_hilightView->setHidden(!highlighted);
}

void TopicRecommendCell::viewSwitchTheme()
{
    BaseTableViewCell::viewSwitchTheme();
    kxconfig::setConfigBackground(this, kTopicRecommendCellBackgroundKey);
    kxconfig::setConfigBackground(contentView(), kTopicRecommendCellBackgroundKey);
    kxconfig::setConfigBackground(m_hilightView, kTopicRecommendCellPressedKey);
    m_imageView->setImage(ui::imageNamed(kTopicRecommendCellDotImage));
    kxconfig::setConfigText(m_infoLabel, kTopicRecommendCellTitleColorKey);
}
