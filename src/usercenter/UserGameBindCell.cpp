/*
 * Builds the binding row and fills it from a UserCenterData record: cellWithData picks the face by
 * isBound(), setData writes into that face, and layoutSubviews places the unbound parts. Both
 * faces are objects of this one class; the bound one hides m_body and carries a
 * UserGameBindInfoView in its content view instead. The face is settled when the cell is made, so
 * setData needs a record of the same kind: a bound record reaches only the card, an unbound one
 * only the icon and labels.
 */
#include "usercenter/UserGameBindCell.h"

#include "usercenter/UserCenterData.h"
#include "usercenter/UserGameBindInfoView.h"

#include "core/KXLineView.h"
#include "core/kxconfig.h"

#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

namespace {

const QString kBindCellTitleKey = QStringLiteral("T3");
const QString kBindCellCounterKey = QStringLiteral("T1");
const QString kBindCellArrowPicture = QStringLiteral("个人中心_右箭头.png");
const QString kBindCellArrowPressPicture = QStringLiteral("个人中心_右箭头-press.png");

constexpr double kBindCellSide = 15;
constexpr double kBindCellIconSide = 24;
// 15 + 24 + 12 = 51, so the title keeps 12 points from the icon whatever size the icon is given.
constexpr double kBindCellTitleX = kBindCellSide + kBindCellIconSide + 12;
constexpr double kBindCellTitleWidth = 160;
constexpr double kBindCellFont = 15;
constexpr double kBindCellCounterFont = 13;
constexpr double kBindCellCounterWidth = 120;
constexpr double kBindCellArrowWidth = 8;
constexpr double kBindCellArrowHeight = 13;
constexpr double kBindCellGap = 8;

// The pointer form of any_cast gives null instead of throwing, so an empty record, a record of
// another type and a null row all come out as null and callers need one check.
std::shared_ptr<UserCenterData> rowOf(const std::any &record)
{
    const auto *row = std::any_cast<std::shared_ptr<UserCenterData>>(&record);
    return row ? *row : nullptr;
}

} // namespace

UserGameBindCell::UserGameBindCell() : BaseTableViewCell(ui::TableViewCellStyle::Default, QString())
{
    awakeFromNib();
}

UserGameBindCell::~UserGameBindCell() = default;

void UserGameBindCell::awakeFromNib()
{
    setBackgroundColor(Qt::transparent);
    contentView()->setBackgroundColor(Qt::transparent);
    // The unbound parts all sit in this one view, which lets layoutObjects hide the whole face
    // with a single call.
    m_body = new ui::View(contentView()->bounds());
    m_body->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    contentView()->addSubview(m_body);
    setAutoHighlightedView(m_body);
    m_headImageView = new ui::ImageView();
    m_body->addSubview(m_headImageView);
    m_propmtLabel = new ui::Label();
    m_propmtLabel->setFont(ui::Font::systemFont(kBindCellFont));
    m_body->addSubview(m_propmtLabel);
    m_numberLabel = new ui::Label();
    m_numberLabel->setFont(ui::Font::systemFont(kBindCellCounterFont));
    m_numberLabel->setTextAlignment(ui::TextAlignment::Right);
    m_body->addSubview(m_numberLabel);
    m_arrowImageView = new ui::ImageView();
    m_body->addSubview(m_arrowImageView);

    m_headImageView->setImage(ui::Image());
    m_propmtLabel->setText(QString());
    m_numberLabel->setText(QString());
    if (autoHighlightedView())
        KXLineView::l1_lineViewForView(autoHighlightedView());
    viewSwitchTheme();
}

// The order is a contract with cellWithData, which takes index 0 for unbound and index 1 for
// bound. Both objects are fully built, so theme and highlight calls find their labels and arrow on
// either face. The caller owns them.
std::vector<UserGameBindCell *> UserGameBindCell::layoutObjects()
{
    auto *unbound = new UserGameBindCell();
    auto *bound = new UserGameBindCell();
    // The bound face shows nothing but the card it is given.
    bound->m_body->setHidden(true);
    bound->setAutoHighlightedView(nullptr);
    return {unbound, bound};
}

// Uses the same test as cellWithData, so height and face agree; a null row counts as unbound and
// gets 60. The bound 105 equals the card's CardHeight, and the two should change together.
double UserGameBindCell::cellHeight(const std::any &record)
{
    const auto row = rowOf(record);
    return row && row->isBound() ? BoundHeight : UnboundHeight;
}

UserGameBindCell *UserGameBindCell::cellWithData(const std::any &record) { return cellWithData(record, layoutObjects()); }

// Takes over the objects in the vector. A bound record with only one object, for example, finds no
// cell: that object is deleted and null is returned, so callers must check the result.
UserGameBindCell *UserGameBindCell::cellWithData(const std::any &record, std::vector<UserGameBindCell *> objects)
{
    const auto row = rowOf(record);
    const bool bound = row && row->isBound();
    UserGameBindCell *cell = nullptr;
    if (bound && objects.size() >= 2)
        cell = objects[1];
    else if (!bound && !objects.empty())
        cell = objects[0];
    for (UserGameBindCell *object : objects) {
        if (object != cell)
            delete object;
    }
    // The card is made only for the chosen cell, so a bound object that was discarded never builds
    // one.
    if (cell && bound)
        cell->embedCard();
    return cell;
}

void UserGameBindCell::embedCard()
{
    UserGameBindInfoView *card = UserGameBindInfoView::viewFromNib();
    if (!card)
        return;
    // The card follows the row's width from the row's present width: a
    // screen-wide card in a cell not yet sized to its table would keep the
    // difference as a margin and run past the right edge.
    card->setFrame(ui::Rect(0, 0, contentView()->bounds().width(), card->frame().height()));
    card->setAutoresizingMask(ui::FlexibleWidth);
    contentView()->addSubview(card);
    m_gameBindView = card;
    // The card's callback holds a guarded pointer and does nothing once the cell is gone. It reads
    // m_gameCardClicked at the moment of the tap, so the owner may set or replace that callback
    // after the cell was made.
    const QPointer<UserGameBindCell> self(this);
    card->setGameCardClicked([self] {
        if (self && self->m_gameCardClicked)
            self->m_gameCardClicked();
    });
}

void UserGameBindCell::setData(std::any record)
{
    const auto row = rowOf(record);
    if (!row)
        return;
    // Reached only with a usable row; a bad record leaves the base class and the shown content
    // untouched.
    BaseTableViewCell::setData(record);
    if (row->isBound()) {
        if (m_gameBindView) {
            m_gameBindView->setData(row->gameBindInfo);
            // Read back from the card's label rather than from the record, so it matches what is
            // on screen even when the card ignores the value.
            m_nickName = m_gameBindView->nickName()->text();
        }
        return;
    }
    m_headImageView->setImage(ui::imageNamed(row->imageName));
    m_propmtLabel->setText(row->cellName);
    m_numberLabel->setText(row->cellInfoNumbers.isEmpty() ? QString() : row->cellInfoNumbers);
    setNeedsLayout();
}

void UserGameBindCell::layoutSubviews()
{
    BaseTableViewCell::layoutSubviews();
    const double w = m_body->bounds().width();
    const double h = m_body->bounds().height();
    m_headImageView->setFrame(ui::Rect(kBindCellSide, (h - kBindCellIconSide) / 2, kBindCellIconSide, kBindCellIconSide));
    m_propmtLabel->setFrame(ui::Rect(kBindCellTitleX, 0, kBindCellTitleWidth, h));
    // Placed from the right edge inwards. At a width of 375 the arrow starts at 375 - 15 - 8 = 352
    // and the counter spans 224 to 344, clear of the title, which ends at 51 + 160 = 211.
    const double arrowX = w - kBindCellSide - kBindCellArrowWidth;
    m_arrowImageView->setFrame(ui::Rect(arrowX, (h - kBindCellArrowHeight) / 2, kBindCellArrowWidth, kBindCellArrowHeight));
    m_numberLabel->setFrame(ui::Rect(arrowX - kBindCellGap - kBindCellCounterWidth, 0, kBindCellCounterWidth, h));
}

void UserGameBindCell::setHighlighted(bool highlighted, bool animated)
{
    BaseTableViewCell::setHighlighted(highlighted, animated);
    // The arrow is null until awakeFromNib has made it; after that it swaps to the pressed picture
    // together with the row.
    if (m_arrowImageView)
        m_arrowImageView->setHighlighted(highlighted);
}

void UserGameBindCell::viewSwitchTheme()
{
    BaseTableViewCell::viewSwitchTheme();
    // Before awakeFromNib has built the parts there is nothing to color; it calls this method
    // itself at its end.
    if (!m_propmtLabel)
        return;
    kxconfig::setConfigText(m_propmtLabel, kBindCellTitleKey);
    kxconfig::setConfigText(m_numberLabel, kBindCellCounterKey);
    m_arrowImageView->setImage(ui::imageNamed(kBindCellArrowPicture));
    m_arrowImageView->setHighlightedImage(ui::imageNamed(kBindCellArrowPressPicture));
}
