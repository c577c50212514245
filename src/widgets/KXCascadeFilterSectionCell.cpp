#include "widgets/KXCascadeFilterSectionCell.h"

#include "core/KXAppEngine.h"
#include "core/kxconfig.h"
#include "core/kximage.h"

#include "layout/Constraints.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

namespace {

const QString kSectionCellTitleKey = QStringLiteral("T3");
const QString kSectionCellSelectedKey = QStringLiteral("T7");
const QString kSectionCellArrow = QStringLiteral("下拉按钮");
const QString kSectionCellArrowOpen = QStringLiteral("下拉按钮-press");

} // namespace

KXCascadeFilterSectionCell::KXCascadeFilterSectionCell(const ui::Rect &frame)
    : ui::CollectionViewCell(frame)
{
    KXCascadeFilterSectionCell::awakeFromNib();
}

KXCascadeFilterSectionCell::~KXCascadeFilterSectionCell() = default;

void KXCascadeFilterSectionCell::awakeFromNib()
{
    setBackgroundColor(Qt::transparent);
    if (!m_titleLabel) {
        m_titleLabel = new ui::Label();
        m_titleLabel->setBackgroundColor(Qt::transparent);
        m_titleLabel->setFont(ui::Font::systemFont(TitleFontSize));
        kxconfig::setConfigText(m_titleLabel, kSectionCellTitleKey);
        addSubview(m_titleLabel);
        ui::constraints::make(m_titleLabel, [this](ui::ConstraintMaker &make) {
            make.center().equalTo(this);
            make.top().greaterThanOrEqualTo(this);
        });
    }
    if (!m_arrowImageView) {
        m_arrowImageView = new ui::ImageView(ui::imageNamed(kSectionCellArrow));
        m_arrowImageView->setHighlightedImage(kximage::imageWithTintColor(
            ui::imageNamed(kSectionCellArrowOpen), KXAppEngine::colorForColorKey(kSectionCellSelectedKey)));
        addSubview(m_arrowImageView);
        ui::constraints::make(m_arrowImageView, [this](ui::ConstraintMaker &make) {
            make.left().equalTo(ui::rightOf(m_titleLabel)).offset(ArrowGap);
            make.centerY().equalTo(this);
            make.top().greaterThanOrEqualTo(this);
            make.right().lessThanOrEqualTo(this);
        });
    }
}

void KXCascadeFilterSectionCell::configWithSection(const KXCascadeFilterSection::Pointer &section)
{
    if (!section) {
        m_titleLabel->setText(QString());
        return;
    }
    const KXCascadeFilterItem::Pointer committed = section->tempSelectedItem();
    m_titleLabel->setText(committed ? committed->name : section->name);
}

void KXCascadeFilterSectionCell::setSelected(bool selected)
{
    ui::CollectionViewCell::setSelected(selected);
    kxconfig::setConfigText(m_titleLabel, selected ? kSectionCellSelectedKey : kSectionCellTitleKey);
    m_arrowImageView->setHighlighted(selected);
}
