/*
 * Builds the whole view in the constructor: the title first, then one loop that adds the icons and
 * the arrows between them. Each icon is constrained to the one before it, or to the first icon of
 * the row above when it starts a row. The last icon is tied to the view's bottom, which gives the
 * view its height.
 */
#include "herodb/UtilityTrickCell.h"

#include "core/KXAppEngine.h"
#include "core/kxwebimage.h"

#include "layout/Constraints.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

namespace {

const QString kUtilityTrickCellBackgroundKey = QStringLiteral("S3");
const QString kUtilityTrickCellArrowPicture = QStringLiteral("箭头");
constexpr double kUtilityTrickCellCornerRadius = 4;
constexpr double kUtilityTrickCellTitleFontSize = 14;
constexpr double kUtilityTrickCellTitleTop = 10;
constexpr double kUtilityTrickCellLeading = 15;
constexpr double kUtilityTrickCellRowsTop = 10;   // first row below the title
constexpr double kUtilityTrickCellIconGap = 14;   // between icons, and between rows
constexpr double kUtilityTrickCellBottom = 10;    // last icon to the view's bottom
constexpr double kUtilityTrickCellArrowWidth = 10;
constexpr double kUtilityTrickCellArrowGap = 2;
constexpr int kUtilityTrickCellPlaceholderType = 8;

} // namespace

UtilityTrickCell::UtilityTrickCell(const SkillList &skills, const QString &title)
{
    createSubviewsWithData(skills, title);
}

UtilityTrickCell::~UtilityTrickCell() = default;

UtilityTrickCell *UtilityTrickCell::initUtilityTrickCellWithData(const SkillList &skills, const QString &title)
{
    return new UtilityTrickCell(skills, title);
}

void UtilityTrickCell::createSubviewsWithData(const SkillList &skills, const QString &title)
{
    setCornerRadius(kUtilityTrickCellCornerRadius);
    setClipsToBounds(true);
    setBackgroundColor(KXAppEngine::colorForColorKey(kUtilityTrickCellBackgroundKey));

    m_titleLabel = new ui::Label;
    m_titleLabel->setFont(ui::Font::systemFont(kUtilityTrickCellTitleFontSize));
    m_titleLabel->setText(title);
    addSubview(m_titleLabel);
    ui::constraints::make(m_titleLabel, [&](ui::ConstraintMaker &make) {
        make.top().equalTo(this).offset(kUtilityTrickCellTitleTop);
        make.leading().equalTo(this).offset(kUtilityTrickCellLeading);
    });

    // rowStart is the first icon of the latest row, under which the next row hangs; previous is
    // the icon placed last.
    ui::ImageView *rowStart = nullptr;
    ui::ImageView *previous = nullptr;
    for (qsizetype i = 0; i < skills.size(); ++i) {
        auto *icon = new ui::ImageView;
        addSubview(icon);
        // A null entry still gets an icon, with an empty address, so positions in iconViews match
        // those in the skill list.
        const QString address = skills.at(i) ? skills.at(i)->icon_ossdata : QString();
        kxwebimage::kx_setImageWithURL(icon, address, kUtilityTrickCellPlaceholderType);
        // True for icons 0, 6, 12 and so on. A full row ends 15 + 6 * 37 + 5 * 14 = 307 from the
        // leading edge and its last arrow at 319; a narrower view clips them.
        const bool startsRow = i % IconsPerRow == 0;
        ui::constraints::make(icon, [&](ui::ConstraintMaker &make) {
            make.width().height().equalTo(IconSize);
            if (startsRow) {
                make.leading().equalTo(this).offset(kUtilityTrickCellLeading);
                if (rowStart)
                    make.top().equalTo(ui::bottomOf(rowStart)).offset(kUtilityTrickCellIconGap);
                else
                    make.top().equalTo(ui::bottomOf(m_titleLabel)).offset(kUtilityTrickCellRowsTop);
            } else {
                make.leading().equalTo(ui::trailingOf(previous)).offset(kUtilityTrickCellIconGap);
                make.centerY().equalTo(ui::centerYOf(previous));
            }
            // Two rows make the view 10 + 10 + 37 + 14 + 37 + 10 = 118 high plus the title's
            // height.
            if (i == skills.size() - 1)
                make.bottom().equalTo(this).offset(-kUtilityTrickCellBottom);
        });
        // Moved on only after the constraints have used the old value; set earlier, a row's first
        // icon would be placed below itself.
        if (startsRow)
            rowStart = icon;
        // The arrow of the previous icon points at this one; the row's
        // sixth icon keeps its arrow though the next icon starts a row.
        if (previous) {
            auto *arrow = new ui::ImageView(ui::imageNamed(kUtilityTrickCellArrowPicture));
            addSubview(arrow);
            ui::ImageView *from = previous;
            ui::constraints::make(arrow, [&](ui::ConstraintMaker &make) {
                // A gap of 2 and a width of 10 leave 2 more before the next icon, which centres
                // the arrow in the 14 between icons.
                make.width().equalTo(kUtilityTrickCellArrowWidth);
                make.leading().equalTo(ui::trailingOf(from)).offset(kUtilityTrickCellArrowGap);
                make.centerY().equalTo(ui::centerYOf(from));
            });
            // The arrow belonging to icon i is added while icon i + 1 is built, which keeps its
            // index at i and gives one arrow fewer than icons.
            m_arrowViews.append(arrow);
        }
        m_iconViews.append(icon);
        previous = icon;
    }
}
