#include "widgets/KXNormalCell.h"

#include "core/KXLineView.h"

#include "core/KXAppEngine.h"
#include "core/kxconfig.h"
#include "core/kxthemeimage.h"

#include "layout/Constraints.h"
#include "ui/controls/ImageView.h"
#include "ui/text/Label.h"

namespace {

const QString kNormalCellBackgroundKey = QStringLiteral("B2");
const QString kNormalCellSelectedKey = QStringLiteral("B8");
const QString kNormalCellTitleKey = QStringLiteral("T3");
const QString kNormalCellDetailKey = QStringLiteral("T1");
const QString kNormalCellLineKey = QStringLiteral("L3");
const QString kNormalCellArrow = QStringLiteral("个人中心_右箭头.png");
const QString kNormalCellArrowPressed = QStringLiteral("个人中心_右箭头-press.png");

} // namespace

KXNormalCell::KXNormalCell(ui::TableViewCellStyle style, const QString &reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier)
{
    KXNormalCell::awakeFromNib();
}

KXNormalCell::KXNormalCell(const ui::Rect &frame)
    : ui::TableViewCell(frame)
{
    KXNormalCell::awakeFromNib();
}

KXNormalCell::~KXNormalCell()
{
    if (const auto theme = KXAppEngine::themeManager())
        theme->removeThemeObserver(this);
}

void KXNormalCell::awakeFromNib()
{
    setBackgroundColor(Qt::transparent);
    setBackgroundView(new ui::View());
    setSelectedBackgroundView(new ui::View());
    if (!m_lineView)
        makeLine();
    if (!m_arrowImageView)
        makeArrow();
    if (!m_detailLabel)
        makeDetail();
    if (!m_titleLabel)
        makeTitle();
    viewSwitchTheme();
    if (const auto theme = KXAppEngine::themeManager())
        theme->addThemeObserver(this);
}

void KXNormalCell::makeLine()
{
    m_lineView = new KXLineView();
    m_lineView->setConfigBackground(kNormalCellLineKey);
    ui::View *content = contentView();
    content->addSubview(m_lineView);
    ui::constraints::make(m_lineView, [content](ui::ConstraintMaker &make) {
        make.left().right().bottom().equalTo(content);
        make.height().equalTo(KXLineView::LineHeight);
    });
}

void KXNormalCell::makeArrow()
{
    m_arrowImageView = new ui::ImageView();
    ui::View *content = contentView();
    content->addSubview(m_arrowImageView);
    ui::constraints::make(m_arrowImageView, [content](ui::ConstraintMaker &make) {
        make.centerY().equalTo(content);
        make.top().greaterThanOrEqualTo(content);
        make.right().equalTo(content).offset(-Margin);
    });
}

void KXNormalCell::makeDetail()
{
    m_detailLabel = new ui::Label();
    m_detailLabel->setBackgroundColor(Qt::transparent);
    ui::View *content = contentView();
    content->addSubview(m_detailLabel);
    ui::constraints::make(m_detailLabel, [this, content](ui::ConstraintMaker &make) {
        make.centerY().equalTo(content);
        make.top().greaterThanOrEqualTo(content);
        m_detailRight = make.right().equalTo(ui::rightOf(m_arrowImageView)).offset(-DetailGap).rule();
    });
    m_detailRightFollowsArrow = true;
}

void KXNormalCell::makeTitle()
{
    m_titleLabel = new ui::Label();
    m_titleLabel->setBackgroundColor(Qt::transparent);
    ui::View *content = contentView();
    content->addSubview(m_titleLabel);
    ui::constraints::make(m_titleLabel, [this, content](ui::ConstraintMaker &make) {
        make.left().equalTo(content).offset(Margin);
        make.centerY().equalTo(content);
        make.top().greaterThanOrEqualTo(content);
        make.right().lessThanOrEqualTo(ui::rightOf(m_detailLabel)).offset(-DetailGap);
    });
}

void KXNormalCell::updateConstraints()
{
    const bool followArrow = !m_arrowImageView->isHidden();
    if (followArrow != m_detailRightFollowsArrow) {
        if (m_detailRight)
            m_detailRight->uninstall();
        ui::View *content = contentView();
        ui::constraints::update(m_detailLabel, [&](ui::ConstraintMaker &make) {
            m_detailRight = followArrow
                ? make.right().equalTo(ui::rightOf(m_arrowImageView)).offset(-DetailGap).rule()
                : make.right().equalTo(ui::rightOf(content)).offset(-Margin).rule();
        });
        m_detailRightFollowsArrow = followArrow;
    }
    ui::TableViewCell::updateConstraints();
}

void KXNormalCell::setHighlighted(bool highlighted, bool animated)
{
    ui::TableViewCell::setHighlighted(highlighted, animated);
    m_arrowImageView->setHighlighted(highlighted);
}

void KXNormalCell::viewSwitchTheme()
{
    kxconfig::setConfigBackground(backgroundView(), kNormalCellBackgroundKey);
    kxconfig::setConfigBackground(selectedBackgroundView(), kNormalCellSelectedKey);
    kxconfig::setConfigText(m_titleLabel, kNormalCellTitleKey);
    kxconfig::setConfigText(m_detailLabel, kNormalCellDetailKey);
    m_arrowImageView->setImage(kxthemeimage::sw_theme_imageNamed(kNormalCellArrow));
    m_arrowImageView->setHighlightedImage(kxthemeimage::sw_theme_imageNamed(kNormalCellArrowPressed));
}
