/*
 * Shows a hero's skills as a row of icon buttons, with the name and description of the selected
 * skill under it. setData looks the skills up and gives each button its record and a grey icon.
 * setContentWithDataId then selects the button of one skill, loads its coloured icon and fills the
 * texts; it compares against m_skills, so it has to follow setData. A tap selects nothing by
 * itself: it hands the button's record to m_clicked. m_skills and m_skillButton correspond by
 * index, and either may be the longer.
 */
#include "herodb/HeroSkillCell.h"

#include "herodb/model/ModelDataManager.h"

#include "core/kxconfig.h"
#include "core/kxplaceholder.h"
#include "core/kxviewlayout.h"
#include "core/kxwebbutton.h"
#include "core/kxwebimage.h"

#include "image/ButtonLoading.h"
#include "layout/Constraints.h"
#include "ui/Screen.h"
#include "ui/controls/Button.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

#include <QImage>
#include <QPainter>
#include <QPointer>

#include <vector>

namespace {

const QString kHeroSkillCellBackgroundKey = QStringLiteral("B5");
const QString kHeroSkillCellAccentKey = QStringLiteral("T5");
const QString kHeroSkillCellNameKey = QStringLiteral("T5");
const QString kHeroSkillCellDescKey = QStringLiteral("T6");
const QString kHeroSkillCellLineKey = QStringLiteral("L2");
constexpr double kHeroSkillCellMargin = 15;
constexpr double kHeroSkillCellButtonTop = 15;
constexpr double kHeroSkillCellButtonSpacing = 20;
constexpr double kHeroSkillCellNameTop = 15;
constexpr double kHeroSkillCellDescTop = 8;
constexpr double kHeroSkillCellBottom = 15;
constexpr double kHeroSkillCellAccentWidth = 3;
constexpr double kHeroSkillCellAccentGap = 7;
constexpr double kHeroSkillCellLineHeight = 0.5;
constexpr double kHeroSkillCellNameFontSize = 16;
constexpr double kHeroSkillCellDescFontSize = 15;
const ui::EdgeInsets kHeroSkillCellButtonInsets{2, 3, 4.5, 4};

// Weights of the grey, out of 100.
constexpr int kHeroSkillCellBlueWeight = 30;
constexpr int kHeroSkillCellGreenWeight = 59;
constexpr int kHeroSkillCellRedWeight = 11;

// The pointer form of any_cast gives null instead of throwing, so a button that holds nothing, or
// something of another type, yields a null Record. The type must match exactly what setData
// stores.
HeroSkillCell::Record heroSkillCellRecordOf(const ui::Button *button)
{
    const std::any *object = kxviewlayout::customObj(button);
    const auto *record = object ? std::any_cast<HeroSkillCell::Record>(object) : nullptr;
    return record ? *record : HeroSkillCell::Record();
}

} // namespace

HeroSkillCell::HeroSkillCell(const QString &reuseIdentifier)
    : BaseTableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier)
{
    // The width is taken from the screen at once; the height starts at 0 because getCellHeight
    // derives it later from the constraints.
    const double w = ui::Screen::bounds().width();
    setFrame(ui::Rect(0, 0, w, 0));
    contentView()->setFrame(ui::Rect(0, 0, w, 0));
    buildOutlets();
    HeroSkillCell::awakeFromNib();
}

HeroSkillCell::~HeroSkillCell() = default;

// The designed row: the skill buttons side by side along the top, the
// selected skill's name after a short accent bar, its description under it.
void HeroSkillCell::buildOutlets()
{
    using namespace ui;
    View *content = contentView();
    for (int i = 0; i < ButtonCount; ++i) {
        auto *button = new Button(Button::Type::Custom);
        content->addSubview(button);
        constraints::make(button, [&](ConstraintMaker &make) {
            // Button i starts at 15 + i * (ButtonSide + 20); a side of 40, for example, would put
            // the buttons at 15, 75 and 135.
            make.left().equalTo(kHeroSkillCellMargin + i * (ButtonSide + kHeroSkillCellButtonSpacing));
            make.top().equalTo(kHeroSkillCellButtonTop);
            make.size().equalTo(Size(ButtonSide, ButtonSide));
        });
        // The handler holds the button through a QPointer, so a deleted button is seen as null and
        // not used.
        QPointer<Button> guarded(button);
        button->addTarget(TouchUpInside, this, [this, guarded] {
            if (guarded)
                buttonClick(guarded);
        });
        m_skillButton.append(button);
    }

    m_decorateView = new View();
    content->addSubview(m_decorateView);
    m_skillName = new Label();
    content->addSubview(m_skillName);
    m_descript = new Label();
    m_descript->setNumberOfLines(0);
    content->addSubview(m_descript);

    View *firstButton = m_skillButton.first();
    constraints::make(m_decorateView, [&](ConstraintMaker &make) {
        make.left().equalTo(kHeroSkillCellMargin);
        make.top().bottom().equalTo(m_skillName);
        make.width().equalTo(kHeroSkillCellAccentWidth);
    });
    constraints::make(m_skillName, [&](ConstraintMaker &make) {
        make.left().equalTo(rightOf(m_decorateView)).offset(kHeroSkillCellAccentGap);
        // An upper limit, not a fixed edge: a short name keeps its own width, a long one stops 15
        // points before the right side.
        make.right().lessThanOrEqualTo(content).offset(-kHeroSkillCellMargin);
        make.top().equalTo(bottomOf(firstButton)).offset(kHeroSkillCellNameTop);
    });
    constraints::make(m_descript, [&](ConstraintMaker &make) {
        make.left().equalTo(content).offset(kHeroSkillCellMargin);
        make.right().equalTo(content).offset(-kHeroSkillCellMargin);
        make.top().equalTo(bottomOf(m_skillName)).offset(kHeroSkillCellDescTop);
        // Closes the vertical chain from the content's top through button, name and description to
        // its bottom. Without this link the content would have no height for getCellHeight to
        // measure.
        make.bottom().equalTo(content).offset(-kHeroSkillCellBottom);
    });
}

void HeroSkillCell::awakeFromNib()
{
    kxconfig::setConfigBackground(this, kHeroSkillCellBackgroundKey);
    // std::as_const keeps the loop from detaching the list, which a range-for over a non-const
    // QList may do.
    for (ui::Button *button : std::as_const(m_skillButton))
        button->setContentEdgeInsets(kHeroSkillCellButtonInsets);
    kxconfig::setConfigBackground(m_decorateView, kHeroSkillCellAccentKey);
    m_skillName->setFont(ui::Font::systemFont(kHeroSkillCellNameFontSize));
    kxconfig::setConfigText(m_skillName, kHeroSkillCellNameKey);
    m_descript->setFont(ui::Font::systemFont(kHeroSkillCellDescFontSize));
    kxconfig::setConfigText(m_descript, kHeroSkillCellDescKey);

    // On the cell itself, not its content view: the line runs under
    // whatever the content does.
    m_lineView = new ui::View();
    kxconfig::setConfigBackground(m_lineView, kHeroSkillCellLineKey);
    addSubview(m_lineView);
    ui::constraints::make(m_lineView, [&](ui::ConstraintMaker &make) {
        make.left().right().bottom().equalTo(this);
        make.height().equalTo(kHeroSkillCellLineHeight);
    });
}

void HeroSkillCell::setData(std::any record)
{
    // Only a QString is taken; for any other type the cell keeps what it shows. heroId points into
    // record, so record must not be moved from before the last call.
    if (const QString *heroId = std::any_cast<QString>(&record)) {
        BaseTableViewCell::setData(record);
        setData(*heroId);
    }
}

void HeroSkillCell::setData(const QString &heroId)
{
    // A lookup without a result becomes an empty list, which hides all the buttons. The name and
    // description are not set here but by setContentWithDataId.
    m_skills = ModelDataManager::shareManager().getSkillByHeroID(heroId).value_or(QList<Record>());
    for (int i = 0; i < m_skillButton.size(); ++i) {
        ui::Button *button = m_skillButton.at(i);
        // A hero may have fewer skills than the row has buttons: those
        // buttons stay out of sight and stand for no skill.
        if (i >= m_skills.size()) {
            kxviewlayout::setCustomObj(button, std::any());
            // The loads are cancelled before the images are cleared; one still running for the
            // previous hero could otherwise put its icon back.
            img::ButtonLoading::cancelImageLoad(button, ui::ControlStateNormal);
            img::ButtonLoading::cancelImageLoad(button, ui::ControlStateSelected);
            button->setImage(ui::Image(), ui::ControlStateNormal);
            button->setImage(ui::Image(), ui::ControlStateSelected);
            button->setSelected(false);
            button->setHidden(true);
            continue;
        }
        const Record &skill = m_skills.at(i);
        button->setHidden(false);
        // The button carries its own record, so buttonClick needs no index to find the skill.
        kxviewlayout::setCustomObj(button, std::any(skill));
        button->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Fill);
        button->setContentVerticalAlignment(ui::ContentVerticalAlignment::Fill);
        loadGrey(button, skill, true);
    }
}

void HeroSkillCell::loadGrey(ui::Button *button, const Record &skill, bool withPlaceholder)
{
    // skill must not be null, as its icon address is read right away. The button is held weakly
    // because the picture may arrive after it is gone. setData asks for the placeholder;
    // setContentWithDataId, which reloads buttons already set up, does not.
    QPointer<ui::Button> guarded(button);
    const ui::Image placeholder =
        withPlaceholder ? kxplaceholder::imageWithType(KXPlaceholderTypePictureSmall) : ui::Image();
    kxwebbutton::kx_setImageWithURL(button, kxwebimage::urlWithString(skill->icon_ossdata), ui::ControlStateNormal,
                                    placeholder, [guarded](const img::LoadResult &result) {
                                        // Earlier stages are ignored, so the grey version is made
                                        // from the finished picture only.
                                        if (!guarded || result.stage != img::LoadStage::Finished)
                                            return;
                                        // A picture that never came leaves the button bare, not
                                        // showing the placeholder as if still loading.
                                        guarded->setImage(result.image.isNull()
                                                              ? ui::Image()
                                                              : grayscaleImageAt32Bits(result.image),
                                                          ui::ControlStateNormal);
                                    });
}

void HeroSkillCell::setContentWithDataId(const QString &skillId)
{
    // Only buttons that stand for a skill: the others have none to compare.
    const int count = int(std::min(m_skillButton.size(), m_skills.size()));
    for (int i = 0; i < count; ++i) {
        ui::Button *button = m_skillButton.at(i);
        const Record &skill = m_skills.at(i);
        // Each button that stands for a skill goes through one of the branches, which also undoes
        // the previous selection. An id that matches none deselects them all and leaves the texts
        // as they are.
        if (skill && skill->id == skillId) {
            button->setSelected(true);
            // The coloured icon is set for the selected state only; the normal state keeps its
            // grey one.
            img::ButtonLoading::setImageWithURL(button, kxwebimage::urlWithString(skill->icon_ossdata),
                                                ui::ControlStateSelected);
            m_skillName->setText(skill->name);
            m_descript->setText(skill->skill_desc);
        } else {
            button->setSelected(false);
            if (skill)
                loadGrey(button, skill, false);
        }
    }
}

void HeroSkillCell::buttonClick(ui::Button *sender)
{
    // The callback gets a null record when the button holds none. Without a callback a tap does
    // nothing.
    if (m_clicked && sender)
        m_clicked(heroSkillCellRecordOf(sender));
}

double HeroSkillCell::getCellHeight()
{
    // The description's height depends on the width at which it wraps, so this must be set before
    // the layout pass. It has to match the side margins in buildOutlets: a screen 375 wide gives
    // 375 - 2 * 15 = 345.
    m_descript->setPreferredMaxLayoutWidth(ui::Screen::bounds().width() - 2 * kHeroSkillCellMargin);
    contentView()->layoutIfNeeded();
    // The height is the sum of the vertical chain plus 1. With buttons of 40, a name of 20 and a
    // description of 54 it is 15 + 40 + 15 + 20 + 8 + 54 + 15 = 167, and 168 is returned.
    return contentView()->systemLayoutSizeFittingSize(ui::Size(0, 0)).height + 1;
}

ui::Image HeroSkillCell::grayscaleImageAt32Bits(const ui::Image &image)
{
    if (image.isNull())
        return ui::Image();
    // Works in pixels, not points: 40 x 40 points at scale 2 become 80 x 80 pixels and a buffer of
    // 25600 bytes.
    const int width = int(image.size().width * image.scale());
    const int height = int(image.size().height * image.scale());
    if (width <= 0 || height <= 0)
        return ui::Image();

    // One zero-filled buffer of four bytes a pixel, colours premultiplied,
    // freed on return (the result keeps its own copy).
    std::vector<uchar> buffer(size_t(width) * size_t(height) * 4, 0);
    // The QImage only borrows the buffer, which must outlive it. Rows of width * 4 bytes leave no
    // padding, so the loop below can run through the buffer as one flat array.
    QImage canvas(buffer.data(), width, height, width * 4, QImage::Format_RGBA8888_Premultiplied);
    {
        // The inner scope ends the painter before the raw bytes are read and changed.
        QPainter painter(&canvas);
        QImage source = image.qimage();
        // Done on a local copy; the sizes here are already in pixels, so the scale must not count
        // twice.
        source.setDevicePixelRatio(1);
        painter.drawImage(QRectF(0, 0, width, height), source);
    }
    // The canvas holds red, green, blue, alpha; the weights go to blue,
    // green and red as the icon's look was drawn.
    for (size_t p = 0; p < buffer.size(); p += 4) {
        // Red 200, green 100 and blue 50 give (30 * 50 + 59 * 100 + 11 * 200) / 100 = 96. The
        // weights add up to 100, so the grey never exceeds the largest channel: it fits a byte and
        // stays within the premultiplied alpha, which is left unchanged.
        const int grey = (kHeroSkillCellBlueWeight * buffer[p + 2] + kHeroSkillCellGreenWeight * buffer[p + 1]
                          + kHeroSkillCellRedWeight * buffer[p])
                         / 100;
        buffer[p] = buffer[p + 1] = buffer[p + 2] = uchar(grey);
    }
    return ui::Image(canvas.copy(), image.scale());
}

void HeroSkillCell::viewSwitchTheme()
{
    BaseTableViewCell::viewSwitchTheme();
    // Setting each stored key again picks up the new theme's colours. A view that gets a theme key
    // in awakeFromNib needs its line here too.
    kxconfig::setConfigBackground(this, kxconfig::configBackground(this));
    kxconfig::setConfigBackground(m_decorateView, kxconfig::configBackground(m_decorateView));
    kxconfig::setConfigBackground(m_lineView, kxconfig::configBackground(m_lineView));
    kxconfig::setConfigText(m_skillName, kxconfig::configText(m_skillName));
    kxconfig::setConfigText(m_descript, kxconfig::configText(m_descript));
}
