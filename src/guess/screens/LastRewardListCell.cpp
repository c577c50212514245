/*
 * Builds and fills one row of the past-rewards table. The constructor creates the labels, badge
 * and bottom line without frames; setData puts a record's texts into them and asks for a layout,
 * and layoutSubviews then measures each label, so sizes follow the current text. The columns are
 * placed through columnOffset, which LastRewardVC also uses for its titles, and this keeps rows
 * and titles aligned.
 */
#include "guess/screens/LastRewardListCell.h"

#include "guess/LastRewardData.h"

#include "core/LineView.h"
#include "core/kxconfig.h"
#include "core/kxscan.h"

#include "ui/Screen.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

#include <algorithm>

namespace {

const QString kRewardCellBackgroundKey = QStringLiteral("B2");
const QString kRewardCellTextKey = QStringLiteral("T6");
const QString kRewardCellRewardKey = QStringLiteral("T7");
const QString kRewardCellLineKey = QStringLiteral("L3");
const QString kRewardCellRewardIssuedBadge = QStringLiteral("已发放角标");
// The line break puts the end date on a second line, so the time label has to allow two lines.
const QString kRewardCellRewardPeriodFormat = QStringLiteral("%1至\n%2");

constexpr double kRewardCellFont = 12;
constexpr double kRewardCellRewardFont = 15;
constexpr double kRewardCellMaxWidth = 200;
constexpr int kRewardCellRewardTimeLines = 2;
constexpr double kRewardCellRewardLineHeight = 0.5;

} // namespace

LastRewardListCell::LastRewardListCell(ui::TableViewCellStyle style, const QString &reuseIdentifier)
    : BaseTableViewCell(style, reuseIdentifier)
{
    kxconfig::setConfigBackground(this, kRewardCellBackgroundKey);
    kxconfig::setConfigBackground(contentView(), kRewardCellBackgroundKey);
    // The labels get no frame here because they have no text to measure yet.
    const auto label = [this](double fontSize, const QString &colorKey) {
        auto *made = new ui::Label();
        made->setFont(ui::Font::systemFont(fontSize));
        made->setTextAlignment(ui::TextAlignment::Center);
        made->setPreferredMaxLayoutWidth(kRewardCellMaxWidth);
        kxconfig::setConfigText(made, colorKey);
        contentView()->addSubview(made);
        return made;
    };
    m_time = label(kRewardCellFont, kRewardCellTextKey);
    m_time->setNumberOfLines(kRewardCellRewardTimeLines);
    m_rank = label(kRewardCellFont, kRewardCellTextKey);
    m_moneyGet = label(kRewardCellFont, kRewardCellTextKey);
    m_reward = label(kRewardCellRewardFont, kRewardCellRewardKey);
    m_state = new ui::ImageView();
    m_state->setImage(ui::imageNamed(kRewardCellRewardIssuedBadge));
    contentView()->addSubview(m_state);
    m_bottomLine = new LineView();
    m_bottomLine->setConfigBackground(kRewardCellLineKey);
    contentView()->addSubview(m_bottomLine);
}

LastRewardListCell::~LastRewardListCell() = default;

// Only four leading digits that end there count as a year: "2016" becomes "16", while "20160502"
// stays whole because its fifth character is a digit, and "16-05-02" just becomes "16/05/02".
QString LastRewardListCell::curFormatDataWithString(const QString &date)
{
    // A year of four digits keeps its last two, whatever its century.
    QString text = date;
    if (text.size() >= 4 && std::all_of(text.cbegin(), text.cbegin() + 4, [](QChar c) { return c.isDigit(); }) &&
        (text.size() == 4 || !text.at(4).isDigit()))
        text.remove(0, 2);
    return text.replace(QLatin1Char('-'), QLatin1Char('/'));
}

void LastRewardListCell::setData(std::any record)
{
    // The pointer form of any_cast gives null for another type instead of throwing, so such a
    // record leaves the labels as they were and goes only to the base class.
    if (const auto *shown = std::any_cast<std::shared_ptr<LastRewardData>>(&record))
        setData(*shown);
    BaseTableViewCell::setData(std::move(record));
}

void LastRewardListCell::setData(std::shared_ptr<LastRewardData> record)
{
    m_record = std::move(record);
    // A null record is shown as a default-constructed one, so a reused cell doesn't keep the
    // previous row's texts. It must live as long as the reference below, which may bind to it.
    const LastRewardData empty;
    const LastRewardData &period = m_record ? *m_record : empty;
    // Both dates go into a single arg call, so a "%" in the first is not taken for a placeholder.
    m_time->setText(kRewardCellRewardPeriodFormat.arg(curFormatDataWithString(period.start_date),
                                            curFormatDataWithString(period.end_date)));
    m_rank->setText(period.rank_read);
    m_moneyGet->setText(period.profit);
    m_reward->setText(period.reward);
    m_state->setHidden(kxscan::leadingInteger<int>(period.settle_flag) == 0);
    // The label frames come from their texts, so new texts need a new layout pass.
    setNeedsLayout();
}

void LastRewardListCell::layoutSubviews()
{
    BaseTableViewCell::layoutSubviews();
    const ui::Rect content = contentView()->bounds();
    const double screenWidth = ui::Screen::bounds().width();
    // Offsets run from the row's centre but scale with the screen's width, not the row's. On a
    // 375-point screen a 351-point row has its middle at 175.5, so the first column is centred at
    // 45.5 and the last at 285.5.
    const double middle = bounds().width() / 2;
    ui::Label *columns[4] = {m_time, m_rank, m_moneyGet, m_reward};
    for (int i = 0; i < 4; ++i) {
        const ui::Size size = columns[i]->intrinsicContentSize();
        // The size has to be set before the centre, which then moves the frame without resizing
        // it.
        columns[i]->setFrame(ui::Rect(0, 0, size.width, size.height));
        columns[i]->setCenter(ui::Point(middle + columnOffset(i, screenWidth), content.height() / 2));
    }
    m_state->setFrame(ui::Rect(content.width() - BadgeSize, 0, BadgeSize, BadgeSize));
    m_bottomLine->setFrame(ui::Rect(0, content.height() - kRewardCellRewardLineHeight, screenWidth, kRewardCellRewardLineHeight));
}
