/*
 * Draws one form row from a field record. The constructor builds the subviews through
 * awakeFromNib, which ends in a theme pass that supplies colours and pictures. After that setData
 * fills in the texts and the required mark, setUpconst sets the gap above the body, and both ask
 * for a layout pass, in which layoutSubviews computes the frames. The labels are set from the
 * record once, so a changed field shows only after setData runs again.
 */
#include "usercenter/UserBindGameInfoCellTableViewCell.h"

#include "usercenter/model/UserBindGameModelData.h"

#include "core/BaseLabel.h"
#include "core/KXCommons.h"
#include "core/LineView.h"
#include "core/kxconfig.h"

#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/text/Font.h"

namespace {

const QString kBindRowNameKey = QStringLiteral("T3");
const QString kBindRowValueKey = QStringLiteral("T1");
const QString kBindRowLineKey = QStringLiteral("L2");
const QString kBindRowBodyKey = QStringLiteral("B2");
const QString kBindRowArrowPicture = QStringLiteral("个人中心_右箭头");
const QString kBindRowRequiredPicture = QStringLiteral("个人中心_必填");
const QString kBindRowRequired = QStringLiteral("1");

constexpr double kBindRowSide = 15;
constexpr double kBindRowNameWidth = 90;
constexpr double kBindRowFont = 15;
constexpr double kBindRowHintSide = 8;
constexpr double kBindRowHintGap = 3;
constexpr double kBindRowArrowWidth = 8;
constexpr double kBindRowArrowHeight = 13;
constexpr double kBindRowValueGap = 10;

} // namespace

UserBindGameInfoCellTableViewCell::UserBindGameInfoCellTableViewCell(ui::TableViewCellStyle style,
                                                                     const QString &reuseIdentifier)
    : BaseTableViewCell(style, reuseIdentifier)
{
    awakeFromNib();
}

UserBindGameInfoCellTableViewCell::~UserBindGameInfoCellTableViewCell() = default;

void UserBindGameInfoCellTableViewCell::awakeFromNib()
{
    setBackgroundColor(Qt::transparent);
    contentView()->setBackgroundColor(Qt::transparent);
    m_upView = new ui::View();
    m_upView->setBackgroundColor(Qt::transparent);
    contentView()->addSubview(m_upView);
    m_body = new ui::View();
    contentView()->addSubview(m_body);
    m_nameLbl = new BaseLabel();
    m_nameLbl->setFont(ui::Font::systemFont(kBindRowFont));
    m_body->addSubview(m_nameLbl);
    m_redHint = new ui::ImageView();
    m_body->addSubview(m_redHint);
    m_contentLbl = new BaseLabel();
    m_contentLbl->setFont(ui::Font::systemFont(kBindRowFont));
    m_contentLbl->setTextAlignment(ui::TextAlignment::Right);
    m_body->addSubview(m_contentLbl);
    m_rightArrow = new ui::ImageView();
    m_body->addSubview(m_rightArrow);
    m_line = new LineView();
    m_body->addSubview(m_line);
    viewSwitchTheme();
}

void UserBindGameInfoCellTableViewCell::viewSwitchTheme()
{
    BaseTableViewCell::viewSwitchTheme();
    // m_body is null until awakeFromNib has run; the calls below use the subviews without a check
    // of their own.
    if (!m_body)
        return;
    kxconfig::setConfigBackground(m_body, kBindRowBodyKey);
    kxconfig::setConfigText(m_nameLbl, kBindRowNameKey);
    kxconfig::setConfigText(m_contentLbl, kBindRowValueKey);
    kxconfig::setConfigBackground(m_line, kBindRowLineKey);
    m_rightArrow->setImage(ui::imageNamed(kBindRowArrowPicture));
    m_redHint->setImage(ui::imageNamed(kBindRowRequiredPicture));
}

void UserBindGameInfoCellTableViewCell::layoutSubviews()
{
    BaseTableViewCell::layoutSubviews();
    const ui::Rect bounds = contentView()->bounds();
    m_upView->setFrame(ui::Rect(0, 0, bounds.width(), m_upconst));
    // The body takes what the gap leaves: a content view 55 high with an upconst of 10 gives a
    // body 45 high, the same as in a row without a gap.
    m_body->setFrame(ui::Rect(0, m_upconst, bounds.width(), bounds.height() - m_upconst));
    const double w = m_body->bounds().width();
    const double h = m_body->bounds().height();
    const double nameWidth = std::min(kBindRowNameWidth, m_nameLbl->sizeThatFits(ui::Size(w, h)).width);
    m_nameLbl->setFrame(ui::Rect(kBindRowSide, 0, nameWidth, h));
    m_redHint->setFrame(ui::Rect(kBindRowSide + nameWidth + kBindRowHintGap, (h - kBindRowHintSide) / 2 - 4,
                                 kBindRowHintSide, kBindRowHintSide));
    const double arrowX = w - kBindRowSide - kBindRowArrowWidth;
    m_rightArrow->setFrame(ui::Rect(arrowX, (h - kBindRowArrowHeight) / 2, kBindRowArrowWidth, kBindRowArrowHeight));
    // The value column starts after the full name width, not the measured one, so it doesn't shift
    // with the name. At a width of 375, valueX is 115, arrowX is 352 and the label gets 352 - 10 -
    // 115 = 227.
    const double valueX = kBindRowSide + kBindRowNameWidth + kBindRowValueGap;
    m_contentLbl->setFrame(ui::Rect(valueX, 0, arrowX - kBindRowValueGap - valueX, h));
    m_line->setFrame(ui::Rect(kBindRowSide, h - LineView::LineWidth, w - kBindRowSide, LineView::LineWidth));
}

// A display key that differs from bindinputfield, such as a comma-separated pair, passes the
// equality test; the currentText test hides it while the field has no value.
QString UserBindGameInfoCellTableViewCell::shownValue(const UserBindGameModelData &field)
{
    if (KXCommons::judgeNil(field.showfield) || field.showfield == field.bindinputfield
        || KXCommons::judgeNil(field.currentText))
        return QStringLiteral("");
    return field.showfield;
}

void UserBindGameInfoCellTableViewCell::setData(std::any record)
{
    // The pointer form of any_cast yields null for another type instead of throwing. It needs
    // exactly this shared_ptr type. A null record is refused too, and either way the labels keep
    // their texts.
    const auto *field = std::any_cast<std::shared_ptr<UserBindGameModelData>>(&record);
    if (!field || !*field)
        return;
    BaseTableViewCell::setData(record);
    m_nameLbl->setText((*field)->name);
    m_redHint->setHidden((*field)->inputrequired != kBindRowRequired);
    setContent(shownValue(**field));
    setNeedsLayout();
}

void UserBindGameInfoCellTableViewCell::setContent(const QString &content) { m_contentLbl->setText(content); }

// The gap stays on the cell until it is set again, and cells are reused, so cellForRow passes a
// value for each row, 0 included.
void UserBindGameInfoCellTableViewCell::setUpconst(double gap)
{
    m_upconst = gap;
    setNeedsLayout();
}
