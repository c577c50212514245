/*
 * Lays out a row with its title on the left and a tick on the right, and shows the tick only while
 * the row is selected. Both constructors run the same setup on top of the base cell's, and
 * setSelected afterwards just switches the tick's visibility.
 */
#include "widgets/KXCascadeFilterSelectCell.h"

#include "core/KXLineView.h"

#include "layout/Constraints.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/text/Label.h"

namespace {

const QString kSelectCellTick = QStringLiteral("动态-选中");

} // namespace

KXCascadeFilterSelectCell::KXCascadeFilterSelectCell(ui::TableViewCellStyle style, const QString &reuseIdentifier)
    : KXCascadeFilterItemCell(style, reuseIdentifier)
{
    // Virtual calls made while the base constructor runs cannot reach this override, so the setup
    // has to be started here.
    KXCascadeFilterSelectCell::awakeFromNib();
}

KXCascadeFilterSelectCell::KXCascadeFilterSelectCell(const ui::Rect &frame)
    : KXCascadeFilterItemCell(frame)
{
    KXCascadeFilterSelectCell::awakeFromNib();
}

KXCascadeFilterSelectCell::~KXCascadeFilterSelectCell() = default;

void KXCascadeFilterSelectCell::awakeFromNib()
{
    KXCascadeFilterItemCell::awakeFromNib();
    lineView()->setHidden(true);
    // A repeated setup stops here, so there is one tick with one set of constraints.
    if (m_statusImageView)
        return;
    ui::View *content = contentView();
    ui::Label *title = titleLabel();
    title->setTextAlignment(ui::TextAlignment::Left);
    m_statusImageView = new ui::ImageView(ui::imageNamed(kSelectCellTick));
    m_statusImageView->setHidden(true);
    content->addSubview(m_statusImageView);
    ui::constraints::remake(title, [content](ui::ConstraintMaker &make) {
        make.top().bottom().equalTo(content);
        make.left().equalTo(content).offset(SideInset);
    });
    // The tick's place sets the title's width: in content 200 wide the tick spans 161 to 180 and
    // the title 20 to 161.
    ui::constraints::make(m_statusImageView, [content, title](ui::ConstraintMaker &make) {
        make.size().equalTo(ui::Size(TickWidth, TickHeight));
        make.left().equalTo(ui::rightOf(title));
        make.centerY().equalTo(content);
        make.right().equalTo(content).offset(-SideInset);
    });
}

void KXCascadeFilterSelectCell::setSelected(bool selected, bool animated)
{
    KXCascadeFilterItemCell::setSelected(selected, animated);
    if (m_statusImageView)
        m_statusImageView->setHidden(!selected);
}
