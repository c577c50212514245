/*
 * Builds and drives one row of a list of saved plans, with a check mark, an icon and a title laid
 * out from left to right. The constructor creates the subviews and their constraints once, and
 * setData then refills them for each plan the row shows. Each subview's left edge hangs on the one
 * before it, so moving the check mark moves the whole row. Edit mode does this by changing a
 * single constraint priority. A tap on the check mark flips the selected state and hands it, with
 * the stored plan, to the block given to setData.
 */
#include "inscription/HeroInscriptiionListCell.h"

#include "herodb/model/ModelDataManager.h"
#include "inscription/model/HeroInscriptionInfoData.h"

#include "core/KXCommons.h"
#include "core/kxconfig.h"
#include "core/kxwebimage.h"

#include "image/ImageViewLoading.h"
#include "layout/Constraints.h"
#include "layout/LayoutConstraint.h"
#include "ui/Animation.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

#include <QPointer>

namespace {

const QString kPlanCellChecked = QStringLiteral("相册选择照片-勾选");
const QString kPlanCellUnchecked = QStringLiteral("相册选择照片-未勾选");
const QString kPlanCellPlaceholder = QStringLiteral("铭文占位图");
const QString kPlanCellBackgroundKey = QStringLiteral("B2");
const QString kPlanCellLineKey = QStringLiteral("L1");
const QString kPlanCellTitleKey = QStringLiteral("T3");
constexpr double kPlanCellMargin = 15;
constexpr double kPlanCellCheck = 21;
constexpr double kPlanCellIcon = 30;
constexpr double kPlanCellLine = 0.5;
// Outside edit mode the check mark waits left of the row, out of sight.
constexpr double kPlanCellHiddenLeading = -40;
// Must stay between RestingPriority (800) and EditingPriority (900): at 850 the hidden position
// beats the visible one at rest and loses to it in edit mode.
constexpr float kPlanCellRestingPriority = 850;

} // namespace

HeroInscriptiionListCell::HeroInscriptiionListCell(ui::TableViewCellStyle style, const QString &reuseIdentifier)
    : BaseTableViewCell(style, reuseIdentifier)
{
    buildOutlets();
}

HeroInscriptiionListCell::~HeroInscriptiionListCell() = default;

void HeroInscriptiionListCell::buildOutlets()
{
    ui::View *content = contentView();
    kxconfig::setConfigBackground(this, kPlanCellBackgroundKey);
    m_deleteButton = new ui::Button();
    m_deleteButton->setImage(ui::imageNamed(kPlanCellUnchecked), ui::ControlStateNormal);
    m_deleteButton->setImage(ui::imageNamed(kPlanCellChecked), ui::ControlStateSelected);
    const QPointer<HeroInscriptiionListCell> self(this);
    m_deleteButton->addTarget(ui::TouchUpInside, this, [self] {
        if (self)
            self->deleteTapped();
    });
    content->addSubview(m_deleteButton);
    // The two left rules contradict each other on purpose, and the one with the higher priority
    // decides where the check mark sits.
    const auto rules = ui::constraints::make(m_deleteButton, [&](ui::ConstraintMaker &make) {
        make.size().equalTo(ui::Size(kPlanCellCheck, kPlanCellCheck));
        make.centerY().equalTo(content);
        make.left().equalTo(content).offset(kPlanCellHiddenLeading).priority(kPlanCellRestingPriority);
        make.left().equalTo(content).offset(kPlanCellMargin).priority(RestingPriority);
    });
    // Takes the constraint of the last rule made above, the visible position. A rule added after
    // it would make edit mode change the wrong constraint.
    m_leading = rules.back()->constraints().front();
    m_inscriptionImageView = new ui::ImageView();
    content->addSubview(m_inscriptionImageView);
    ui::constraints::make(m_inscriptionImageView, [&](ui::ConstraintMaker &make) {
        make.size().equalTo(ui::Size(kPlanCellIcon, kPlanCellIcon));
        make.centerY().equalTo(content);
        // Tied to the check mark, not to the content view, so it slides along. In edit mode the
        // icon starts at 15 + 21 + 15 = 51 and the title at 51 + 30 + 10 = 91.
        make.left().equalTo(ui::rightOf(m_deleteButton)).offset(kPlanCellMargin);
    });
    m_title = new ui::Label();
    m_title->setFont(ui::Font::systemFont(14));
    kxconfig::setConfigText(m_title, kPlanCellTitleKey);
    content->addSubview(m_title);
    ui::constraints::make(m_title, [&](ui::ConstraintMaker &make) {
        make.centerY().equalTo(content);
        make.left().equalTo(ui::rightOf(m_inscriptionImageView)).offset(10);
        make.right().lessThanOrEqualTo(content).offset(-kPlanCellMargin);
    });
    m_line = new ui::View();
    kxconfig::setConfigBackground(m_line, kPlanCellLineKey);
    content->addSubview(m_line);
    ui::constraints::make(m_line, [&](ui::ConstraintMaker &make) {
        make.left().right().bottom().equalTo(content);
        make.height().equalTo(kPlanCellLine);
    });
}

// Replaces the plan and the block together, so a tap after reuse reports the new plan. The check
// mark and the edit state are left as they were; the caller sets those separately.
void HeroInscriptiionListCell::setData(const QVariantMap &plan, SelectedBlock block)
{
    BaseTableViewCell::setData(plan);
    m_plan = plan;
    m_block = std::move(block);
    m_title->setText(plan.value(QStringLiteral("title")).toString());
    if (KXCommons::judgeNil(plan.value(QStringLiteral("data")))) {
        // A reused row's earlier icon must not arrive after this.
        img::ImageViewLoading::cancelImageLoad(m_inscriptionImageView);
        m_inscriptionImageView->setImage(ui::Image());
        return;
    }
    // An id without a match gives a null pointer, in which case an empty address goes to the
    // loader along with the placeholder.
    const auto inscription =
        ModelDataManager::shareManager().getInscriptionWithid(plan.value(QStringLiteral("first")).toString());
    kxwebimage::kx_setImageWithURL(m_inscriptionImageView,
                                   kxwebimage::urlWithString(inscription ? inscription->image_url_ossdata : QString()),
                                   ui::imageNamed(kPlanCellPlaceholder));
}

void HeroInscriptiionListCell::setIsEditingState(bool editing)
{
    m_isEditingState = editing;
    m_leading->setPriority(editing ? EditingPriority : RestingPriority);
    setNeedsLayout();
    // The priority is changed before the animation, and the layout pass runs inside it, so the new
    // frames are what gets animated.
    ui::Animation::animate(SlideDuration, [this] { layoutIfNeeded(); });
}

// Changes the state without calling the block, so code can select rows without a report coming
// back.
void HeroInscriptiionListCell::setIsDeleteBtnSelected(bool selected)
{
    m_isDeleteBtnSelected = selected;
    m_deleteButton->setSelected(selected);
}

void HeroInscriptiionListCell::deleteTapped()
{
    setIsDeleteBtnSelected(!m_isDeleteBtnSelected);
    // The state has already been flipped here, so the block receives the new value. An empty block
    // is allowed.
    if (m_block)
        m_block(m_isDeleteBtnSelected, m_plan);
}

void HeroInscriptiionListCell::viewSwitchTheme()
{
    BaseTableViewCell::viewSwitchTheme();
    kxconfig::setConfigBackground(this, kPlanCellBackgroundKey);
    kxconfig::setConfigBackground(m_line, kPlanCellLineKey);
    kxconfig::setConfigText(m_title, kPlanCellTitleKey);
}
