/*
 * Builds the buttons once, from the constructor, and refills them on each setData, so a reused
 * cell gets new records without new views. Button and record are tied by two values kept on the
 * button itself, its tag (the index) and its custom object. onClick reads both back instead of
 * searching a list, so setData must have run for a tap to carry the right record.
 */
#include "guide/KXStrategyCell1.h"

#include "guide/KXRecordText.h"

#include "core/kxconfig.h"
#include "core/kxviewlayout.h"

#include "ui/Screen.h"
#include "ui/controls/Button.h"

namespace {

constexpr double kDesignWidth = 375;
constexpr double kMarginDesign = 12;
constexpr double kButtonHeightDesign = 37;
constexpr double kRowHeightDesign = 50;
constexpr double kButtonCornerRadius = 5;

const QString kButtonStyle = QStringLiteral("BT3");
const QString kTitleKey = QStringLiteral("T3");
const QString kSelectedTitleKey = QStringLiteral("T4");

double screenWidth() { return ui::Screen::bounds().width(); }

} // namespace

KXStrategyCell1::KXStrategyCell1(ui::TableViewCellStyle style, const QString &reuseIdentifier)
    : BaseTableViewCell(style, reuseIdentifier)
{
    KXStrategyCell1::awakeFromNib();
}

KXStrategyCell1::~KXStrategyCell1() = default;

double KXStrategyCell1::cellHeight(const std::any &)
{
    return screenWidth() * kRowHeightDesign / kDesignWidth;
}

void KXStrategyCell1::awakeFromNib()
{
    // The constructor has already built the row, so a second call must stop here or it would lay
    // four more buttons over the first ones.
    if (!m_buttons.isEmpty())
        return;
    const double w = screenWidth();
    const double a = w * kMarginDesign / kDesignWidth;
    // Four buttons and five margins fill the width. At W = 375, a = 12 and b = (375 - 60) / 4 =
    // 78.75, so the buttons start at 12, 102.75, 193.5 and 284.25, and the last ends at 363.
    const double b = (w - 5 * a) / ButtonsPerRow;
    for (int i = 0; i < ButtonsPerRow; ++i) {
        auto *button = new ui::Button(ui::Rect(b * i + a * (i + 1), a, b, w * kButtonHeightDesign / kDesignWidth));
        button->setCornerRadius(kButtonCornerRadius);
        kxconfig::setConfigStyle(button, kButtonStyle);
        kxconfig::setConfigNText(button, kTitleKey);
        kxconfig::setConfigSText(button, kSelectedTitleKey);
        button->addTarget(ui::TouchUpInside, this, [this, button] { onClick(button); });
        contentView()->addSubview(button);
        m_buttons.append(button);
    }
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
}

void KXStrategyCell1::setData(std::any records)
{
    // The pointer form of any_cast gives null for another type instead of throwing, and the row is
    // then treated as empty. The list is copied before records is moved away below.
    const auto *list = std::any_cast<Records>(&records);
    const Records shown = list ? *list : Records();
    BaseTableViewCell::setData(std::move(records));
    for (int i = 0; i < m_buttons.size(); ++i) {
        ui::Button *button = m_buttons.at(i);
        const bool used = size_t(i) < shown.size();
        button->setHidden(!used);
        if (!used) {
            // A hidden button lets go of the record it held for the cell's previous row.
            kxviewlayout::setCustomObj(button, std::any());
            continue;
        }
        button->setTitle(KXRecordText::of(shown.at(size_t(i)), QStringLiteral("name")), ui::ControlStateNormal);
        kxviewlayout::setCustomObj(button, shown.at(size_t(i)));
        button->setTag(i);
    }
}

void KXStrategyCell1::onClick(ui::Button *button)
{
    if (!m_selectedBlock || !button)
        return;
    const std::any *object = kxviewlayout::customObj(button);
    const Record *record = object ? std::any_cast<Record>(object) : nullptr;
    m_selectedBlock(*this, button->tag(), record ? *record : Record());
}
