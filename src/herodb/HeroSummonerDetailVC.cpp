/*
 * Shows one summoner skill in detail above a grid of the skills to pick from. Loading the view
 * builds the layout in code, fills the grid from ModelDataManager, then shows the record that was
 * set, or the first skill if there was none. A tap goes through reloadData, which moves the
 * selection marks and shows the record stored on the tapped button. Buttons, labels and ring
 * images sit in three parallel lists, where one index stands for one skill. The methods that can
 * be called before loading check for the outlets first.
 */
#include "herodb/HeroSummonerDetailVC.h"

#include "herodb/model/ModelDataManager.h"

#include "core/kxcolor.h"
#include "core/kxconfig.h"
#include "core/kxviewlayout.h"
#include "core/kxwebimage.h"

#include "foundation/ClassRegistry.h"
#include "image/ButtonLoading.h"
#include "image/ImageViewLoading.h"
#include "ui/Screen.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

#include <QColor>

#include <typeinfo>

namespace {

const QString kSummonerDetailTitle = QStringLiteral("召唤师技能");
const QString kSummonerDetailFrameImage = QStringLiteral("召唤师技能外框");
const QString kSummonerDetailBackgroundImage = QStringLiteral("召唤师技能背景.jpg");
const QString kSummonerDetailSelectedImage = QStringLiteral("召唤师技能选中");
const QString kSummonerDetailSelectedKey = QStringLiteral("T5");
const QString kSummonerDetailNormalKey = QStringLiteral("T6");
const QString kSummonerDetailIconBorder = QStringLiteral("30546d");
const QString kSummonerDetailPicturePlaceholder = QStringLiteral("0f2440");
constexpr double kSummonerDetailIconBorderWidth = 2;
constexpr double kSummonerDetailIconRadius = 25;
constexpr double kSummonerDetailPictureRadius = 4;
constexpr double kSummonerDetailNarrowScreen = 320;
constexpr double kSummonerDetailNarrowFontSize = 10;
constexpr double kSummonerDetailFontSize = 11;

// The designer's layout: the framed picture on top, the icon with name and
// unlock level under it, the description, then the items in rows of four.
constexpr double kSummonerDetailMargin = 12;
// On a 375-point screen the picture is 375 - 24 = 351 wide and so 150 high.
constexpr double kSummonerDetailPictureRatio = 150.0 / 351.0;
constexpr double kSummonerDetailIconSide = 50;
constexpr double kSummonerDetailDescHeight = 54;
constexpr double kSummonerDetailItemHeight = 78;
constexpr double kSummonerDetailItemButton = 46;
// The ring is 8 points larger than the button, which leaves 4 points around it on each side.
constexpr double kSummonerDetailItemRing = 54;

using SummonerDetailRecord = HeroSummonerDetailVC::Record;

// Compares the object's actual class, so a subclass of T doesn't match, as it would with
// dynamic_cast. The view must not be null: typeid on a null pointer's target throws.
template <class T>
bool summonerDetailIsExactly(const ui::View *view)
{
    return typeid(*view) == typeid(T);
}

} // namespace

HeroSummonerDetailVC::HeroSummonerDetailVC() = default;

HeroSummonerDetailVC::~HeroSummonerDetailVC() = default;

void HeroSummonerDetailVC::setData(Record data)
{
    m_data = std::move(data);
}

bool HeroSummonerDetailVC::registerByName()
{
    // A function-local static, so the class is registered on the first call only, and later calls
    // return that first result.
    static const bool registered = fnd::ClassRegistry::registerClass<HeroSummonerDetailVC, ui::ViewController>(
        QStringLiteral("HeroSummonerDetailVC"));
    return registered;
}

// Must run once, before anything that touches the outlets. The order of adding is the stacking
// order: the page background lies lowest, and the frame goes over the picture it surrounds.
void HeroSummonerDetailVC::buildOutlets()
{
    ui::View *root = view();
    const double width = ui::Screen::bounds().width();

    m_bgImageView = new ui::ImageView(root->bounds());
    m_bgImageView->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    root->addSubview(m_bgImageView);

    const ui::Rect picture(kSummonerDetailMargin, kSummonerDetailMargin, width - 2 * kSummonerDetailMargin,
                           (width - 2 * kSummonerDetailMargin) * kSummonerDetailPictureRatio);
    // Set in by 3 points on each side, so that the frame image, added next at the full size,
    // reaches past the picture's edges.
    m_backgroundImageView = new ui::ImageView(picture.insetBy(3, 3));
    root->addSubview(m_backgroundImageView);
    m_frontImageView = new ui::ImageView(picture);
    root->addSubview(m_frontImageView);

    // On a 375-point screen the picture ends at 12 + 150 = 162, so the icon starts at 174, the
    // description at 174 + 50 + 8 = 232, and the grid at 232 + 54 + 8 = 294.
    const double iconY = picture.maxY() + 12;
    m_icon = new ui::ImageView(ui::Rect(20, iconY, kSummonerDetailIconSide, kSummonerDetailIconSide));
    root->addSubview(m_icon);
    const double textX = m_icon->frame().maxX() + 12;
    m_name = new ui::Label(ui::Rect(textX, iconY + 4, width - textX - 20, 22));
    m_name->setFont(ui::Font::systemFont(16));
    m_name->setTextColor(Qt::white);
    root->addSubview(m_name);
    m_unlockDegree = new ui::Label(ui::Rect(textX, iconY + 28, width - textX - 20, 16));
    m_unlockDegree->setFont(ui::Font::systemFont(12));
    m_unlockDegree->setTextColor(QColor(0xc9, 0xa4, 0x5c));
    root->addSubview(m_unlockDegree);
    m_desc = new ui::Label(ui::Rect(20, iconY + kSummonerDetailIconSide + 8, width - 40, kSummonerDetailDescHeight));
    m_desc->setFont(ui::Font::systemFont(13));
    m_desc->setNumberOfLines(0);
    root->addSubview(m_desc);

    const double top = m_desc->frame().maxY() + 8;
    const double itemWidth = (width - 2 * kSummonerDetailMargin) / ItemsPerRow;
    for (int i = 0; i < ItemViewCount; ++i) {
        // The remainder gives the column and the quotient the row: with four to a row, item 5
        // stands in column 1 of row 1, both counted from 0.
        auto *item = new ui::View(ui::Rect(kSummonerDetailMargin + (i % ItemsPerRow) * itemWidth,
                                           top + (i / ItemsPerRow) * kSummonerDetailItemHeight, itemWidth,
                                           kSummonerDetailItemHeight));
        const double ringX = (itemWidth - kSummonerDetailItemRing) / 2;
        item->addSubview(new ui::Button(ui::Rect(ringX + (kSummonerDetailItemRing - kSummonerDetailItemButton) / 2,
                                                 4 + (kSummonerDetailItemRing - kSummonerDetailItemButton) / 2,
                                                 kSummonerDetailItemButton, kSummonerDetailItemButton)));
        // Lies over the button, because it is added after it. It would be in the way of taps,
        // which is why setAllSummoner turns its interaction off.
        item->addSubview(new ui::ImageView(ui::Rect(ringX, 4, kSummonerDetailItemRing, kSummonerDetailItemRing)));
        auto *label = new ui::Label(ui::Rect(0, 4 + kSummonerDetailItemRing + 2, itemWidth, 14));
        label->setTextAlignment(ui::TextAlignment::Center);
        item->addSubview(label);
        root->addSubview(item);
        // The position in this list is the link to the data: item i shows skill i.
        m_views.append(item);
    }
}

void HeroSummonerDetailVC::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    buildOutlets();
    setTitle(kSummonerDetailTitle);
    m_frontImageView->setImage(ui::imageNamed(kSummonerDetailFrameImage));
    m_bgImageView->setImage(ui::imageNamed(kSummonerDetailBackgroundImage));
    m_desc->setTextColor(QColor::fromRgbF(1, 1, 1, 0.8f));
    dealImageBorder();
    // Comes before the content is set, because it may fill m_data with the first skill when no
    // record was given.
    setAllSummoner();
    setContentUsingData(m_data);
}

void HeroSummonerDetailVC::dealImageBorder()
{
    // The outlets exist once the view has loaded; before that there is
    // nothing to dress (viewDidLoad does it).
    if (!m_icon)
        return;
    m_icon->setBorderColor(kxcolor::kx_colorWithHexString(kSummonerDetailIconBorder));
    m_icon->setBorderWidth(kSummonerDetailIconBorderWidth);
    // Half of the icon's 50-point side, which makes the icon round.
    m_icon->setCornerRadius(kSummonerDetailIconRadius);
    m_icon->setClipsToBounds(true);
    m_backgroundImageView->setCornerRadius(kSummonerDetailPictureRadius);
    m_backgroundImageView->setClipsToBounds(true);
}

// Fills the grid and collects its controls. It is meant to run once for each built layout: the
// lists are appended to and not cleared, so a second run would enter each control twice.
void HeroSummonerDetailVC::setAllSummoner()
{
    m_allSummoners = ModelDataManager::shareManager().getAllHeroSummonner();
    // A record given through setData wins; the first skill is only the fallback. With no record
    // and no skills, m_data stays null and the detail area is left with empty texts.
    if (!m_data && !m_allSummoners.isEmpty())
        m_data = m_allSummoners.first();
    // Only a width of exactly 320 counts as narrow and gets the 10-point font; any other width
    // gets 11.
    const bool narrow = ui::Screen::bounds().width() == kSummonerDetailNarrowScreen;
    for (qsizetype i = 0; i < m_views.size(); ++i) {
        ui::View *item = m_views.at(i);
        // Fewer skills than item views: the leftover items are hidden and add nothing to the three
        // lists, so the lists cover just the items in use.
        if (i >= m_allSummoners.size()) {
            item->setHidden(true);
            continue;
        }
        const Record &skill = m_allSummoners.at(i);
        // Compared by id and not by pointer, since the record from setData may be a different
        // object from the one in the list. A null on either side means not selected.
        const bool selected = skill && m_data && skill->id == m_data->id;
        // The subviews are told apart by class, not by position. Each shown item has one button,
        // one label and one image view, which keeps the three lists in step.
        for (ui::View *sub : item->subviews()) {
            if (summonerDetailIsExactly<ui::Button>(sub)) {
                auto *button = static_cast<ui::Button *>(sub);
                button->setBackgroundColor(Qt::transparent);
                const QUrl address = kxwebimage::urlWithString(skill ? skill->small_image_url_ossdata : QString());
                img::ButtonLoading::setBackgroundImageWithURL(button, address, ui::ControlStateSelected);
                // Both states get the same picture, so selecting a button doesn't change its icon;
                // the ring and the label's colour show the selection.
                img::ButtonLoading::setBackgroundImageWithURL(button, address, ui::ControlStateNormal);
                // reloadData reads this back as a Record. The any_cast there needs exactly the
                // stored type, so the two have to change together.
                kxviewlayout::setCustomObj(button, skill);
                m_allButtons.append(button);
                button->addTarget(ui::TouchUpInside, this, [this, button] { reloadData(button); });
                button->setSelected(selected);
            } else if (summonerDetailIsExactly<ui::Label>(sub)) {
                auto *label = static_cast<ui::Label *>(sub);
                label->setFont(ui::Font::systemFont(narrow ? kSummonerDetailNarrowFontSize : kSummonerDetailFontSize));
                m_allLables.append(label);
                label->setBackgroundColor(Qt::transparent);
                kxconfig::setConfigText(label, selected ? kSummonerDetailSelectedKey : kSummonerDetailNormalKey);
                label->setText(skill ? skill->skill_name : QString());
            } else if (summonerDetailIsExactly<ui::ImageView>(sub)) {
                auto *image = static_cast<ui::ImageView *>(sub);
                m_allImageViews.append(image);
                image->setUserInteractionEnabled(false);
                image->setImage(selected ? ui::imageNamed(kSummonerDetailSelectedImage) : ui::Image());
            }
        }
    }
}

// Marks the sender's item as selected and clears the others, then shows the sender's skill. A null
// sender matches no button, so nothing stays selected and the detail area is emptied. m_data is
// not changed by a tap; it keeps the skill the page started with.
void HeroSummonerDetailVC::reloadData(ui::Button *sender)
{
    for (qsizetype i = 0; i < m_allButtons.size(); ++i) {
        ui::Button *button = m_allButtons.at(i);
        const bool selected = button == sender;
        button->setSelected(selected);
        if (i < m_allLables.size())
            kxconfig::setConfigText(m_allLables.at(i), selected ? kSummonerDetailSelectedKey : kSummonerDetailNormalKey);
        if (i < m_allImageViews.size())
            m_allImageViews.at(i)->setImage(selected ? ui::imageNamed(kSummonerDetailSelectedImage) : ui::Image());
    }
    Record skill;
    // Without a stored object, or with one of another type, skill stays null and the texts below
    // are cleared.
    if (const std::any *object = sender ? kxviewlayout::customObj(sender) : nullptr)
        if (const auto *record = std::any_cast<Record>(object))
            skill = *record;
    setContentUsingData(skill);
}

// Fills the upper part of the page from one record. A null record is allowed: it gives empty texts
// and empty picture addresses, so nothing of the skill shown before remains in the labels.
void HeroSummonerDetailVC::setContentUsingData(const Record &skill)
{
    if (!m_backgroundImageView)
        return;
    // A plain colour image in the picture's own size, handed to the loader as the placeholder.
    const ui::Image placeholder = ui::Image::filled(kxcolor::kx_colorWithHexString(kSummonerDetailPicturePlaceholder),
                                                    m_backgroundImageView->bounds().size);
    img::ImageViewLoading::setImageWithURL(
        m_backgroundImageView, kxwebimage::urlWithString(skill ? skill->big_image_url_ossdata : QString()), placeholder);
    kxwebimage::kx_setImageWithURL(m_icon, kxwebimage::urlWithString(skill ? skill->small_image_url_ossdata : QString()),
                                   ui::Image());
    m_name->setText(skill ? skill->skill_name : QString());
    m_unlockDegree->setText(skill ? skill->unlock_degree : QString());
    m_desc->setText(skill ? skill->descs : QString());
}

void HeroSummonerDetailVC::viewSwitchTheme()
{
    BaseViewController::viewSwitchTheme();
    // A theme switch can come before the view has loaded. One check is enough, because
    // buildOutlets makes all the outlets together.
    if (!m_bgImageView)
        return;
    m_frontImageView->setImage(ui::imageNamed(kSummonerDetailFrameImage));
    m_bgImageView->setImage(ui::imageNamed(kSummonerDetailBackgroundImage));
    for (qsizetype i = 0; i < m_allLables.size(); ++i) {
        ui::Label *label = m_allLables.at(i);
        // Sets the key the label already carries once more, so that its colour is taken from the
        // new theme. The selected and the normal key stay where they were.
        kxconfig::setConfigText(label, kxconfig::configText(label));
        // Read from the button and not from m_data, because only the buttons follow the taps.
        const bool selected = i < m_allButtons.size() && m_allButtons.at(i)->isSelected();
        if (i < m_allImageViews.size())
            m_allImageViews.at(i)->setImage(selected ? ui::imageNamed(kSummonerDetailSelectedImage) : ui::Image());
    }
}
