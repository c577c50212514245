/*
 * Fills one cell of the hero grid from a hero record. Construction builds the subviews, then gives
 * them fonts and theme keys and registers with the theme manager. setData keeps the record, starts
 * both picture loads and works out the price area in two steps: one collects the prices the hero
 * is sold for, the next shows them or the hero's price text. The price list and the icon list run
 * parallel by index, so they must be cleared and filled together.
 */
#include "herodb/HeroListCell.h"

#include "herodb/model/HeroInfoData.h"
#include "herodb/model/HeroTypeData.h"
#include "herodb/model/ModelDataManager.h"

#include "core/KXAppEngine.h"
#include "core/KXCommons.h"
#include "core/kxconfig.h"
#include "core/kxwebimage.h"

#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

namespace {

const QString kHeroListCellAllTypes = QStringLiteral("全部");
const QString kHeroListCellNoPrice = QStringLiteral("0");
const QString kHeroListCellNameKey = QStringLiteral("T6");
const QString kHeroListCellBackgroundKey = QStringLiteral("B5");
constexpr double kHeroListCellNameFontSize = 12;
constexpr double kHeroListCellPriceFontSize = 9;
constexpr double kHeroListCellWordFontSize = 10;

// Every call starts a load, also for a hero without the picture: it
// supersedes the load a reused cell still has running for its previous hero.
void heroListCellLoad(ui::ImageView *view, const QString &address)
{
    kxwebimage::kx_setImageWithURL(view, kxwebimage::urlWithString(address), ui::Image());
}

} // namespace

HeroListCell::HeroListCell(const ui::Rect &frame)
    : ui::CollectionViewCell(frame)
{
    buildOutlets();
    HeroListCell::awakeFromNib();
}

HeroListCell::~HeroListCell()
{
    // Undoes the registration made in awakeFromNib, so that no theme change is sent to a destroyed
    // cell.
    if (const auto theme = KXAppEngine::themeManager())
        theme->removeThemeObserver(this);
}

// The cell's own drawing of its 76 x 97 item: icon on top with the type icon
// in its corner, the name under it, then the two price lines (or the text).
void HeroListCell::buildOutlets()
{
    m_heroBackgroundImage = new ui::ImageView(ui::Rect(8, 2, 60, 60));
    addSubview(m_heroBackgroundImage);
    m_heroTypeImage = new ui::ImageView(ui::Rect(52, 2, 16, 16));
    addSubview(m_heroTypeImage);
    m_heroName = new ui::Label(ui::Rect(0, 62, ItemWidth, 14));
    addSubview(m_heroName);

    // Takes the member pointers by reference, so one routine creates both lines. At y = 77 the
    // value box spans 77 to 87 and the icon 77.5 to 86.5; the second line ends at 97, the bottom
    // of the item. The value is 76 - 25 - 4 = 47 wide.
    const auto priceLine = [this](double y, ui::ImageView *&image, ui::Label *&value) {
        image = new ui::ImageView(ui::Rect(14, y + 0.5, 9, 9));
        addSubview(image);
        value = new ui::Label(ui::Rect(25, y, ItemWidth - 25 - 4, 10));
        value->setFont(ui::Font::systemFont(kHeroListCellPriceFontSize));
        value->setTextColor(QColor(0x88, 0x88, 0x88));
        addSubview(value);
    };
    priceLine(77, m_goldImage, m_gold);
    priceLine(87, m_diamondImage, m_diamond);

    // Covers the same 20 points as the two price lines, so it may only be visible while they are
    // hidden.
    m_word = new ui::Label(ui::Rect(0, 77, ItemWidth, 20));
    m_word->setFont(ui::Font::systemFont(kHeroListCellWordFontSize));
    m_word->setTextAlignment(ui::TextAlignment::Center);
    m_word->setTextColor(QColor(0x88, 0x88, 0x88));
    m_word->setHidden(true);
    addSubview(m_word);
}

void HeroListCell::awakeFromNib()
{
    kxconfig::setConfigText(m_heroName, kHeroListCellNameKey);
    m_heroName->setFont(ui::Font::systemFont(kHeroListCellNameFontSize));
    m_heroName->setTextAlignment(ui::TextAlignment::Center);
    kxconfig::setConfigBackground(this, kHeroListCellBackgroundKey);
    if (const auto theme = KXAppEngine::themeManager())
        theme->addThemeObserver(this);
}

void HeroListCell::setData(const Record &hero, const QString &type)
{
    m_data = hero;
    if (!hero)
        return;
    heroListCellLoad(m_heroBackgroundImage, hero->icon_small_ossdata);
    m_heroName->setText(hero->name);

    ModelDataManager &reader = ModelDataManager::shareManager();
    // Without a filter the icon is that of the first listed type: "3,5" is looked up by id "3".
    // Under a filter it is the chosen type's, looked up by name, even when the hero lists another
    // type first.
    const std::shared_ptr<HeroTypeData> heroType = type == kHeroListCellAllTypes
        ? reader.getHeroTypeDataWithHeroTypeId(hero->herotype.split(QLatin1Char(',')).value(0))
        : reader.getHeroTypeDataWithHeroTypeName(type);
    heroListCellLoad(m_heroTypeImage, heroType ? heroType->type_ossdata : QString());

    initPriceValuesAndImagesWithData(*hero);
    judgeData(*hero);
}

void HeroListCell::initPriceValuesAndImagesWithData(const HeroInfoData &hero)
{
    // Both lists outlive a reuse of the cell; uncleared, the previous hero's prices would come
    // first.
    m_priceValues.clear();
    m_images.clear();
    // The array order is the display order, and a skipped price closes up. Gold "0", diamond "588"
    // and countout "450" leave two entries, so the m_gold line shows 588 with the diamond icon and
    // the m_diamond line shows 450.
    const std::pair<const QString *, QString> prices[] = {
        {&hero.price_gold, QStringLiteral("列表金币")},
        {&hero.price_diamond, QStringLiteral("列表钻石")},
        {&hero.price_countout, QStringLiteral("列表点券")},
    };
    // Only "0" means "not sold for this": an empty text is still a price.
    for (const auto &[price, image] : prices) {
        if (*price != kHeroListCellNoPrice) {
            m_priceValues.append(*price);
            m_images.append(image);
        }
    }
}

void HeroListCell::judgeData(const HeroInfoData &hero)
{
    if (!KXCommons::judgeNil(hero.price_text)) {
        setHiddenLogicWithBool(true);
        m_word->setText(hero.price_text);
        return;
    }
    // Unhides both lines before the setHidden calls below hide those without a price. Run after
    // them, it would bring the empty lines back.
    setHiddenLogicWithBool(false);
    m_word->setText(QString());
    // Line 1 the first price, line 2 the last: of three, the diamond one is
    // left out. A single price shows once, on line 1; none leaves both empty.
    const qsizetype n = m_priceValues.size();
    m_gold->setText(n > 0 ? m_priceValues.first() : QString());
    m_goldImage->setImage(n > 0 ? ui::imageNamed(m_images.first()) : ui::Image());
    m_diamond->setText(n > 1 ? m_priceValues.last() : QString());
    m_diamondImage->setImage(n > 1 ? ui::imageNamed(m_images.last()) : ui::Image());
    m_gold->setHidden(n < 1);
    m_goldImage->setHidden(n < 1);
    m_diamond->setHidden(n < 2);
    m_diamondImage->setHidden(n < 2);
}

void HeroListCell::setHiddenLogicWithBool(bool hide)
{
    m_goldImage->setHidden(hide);
    m_diamondImage->setHidden(hide);
    m_gold->setHidden(hide);
    m_diamond->setHidden(hide);
    m_word->setHidden(!hide);
}

void HeroListCell::viewSwitchTheme()
{
    // The keys are read back from the views, not taken from the constants, because the grid puts
    // its own background key on the cell after construction.
    kxconfig::setConfigText(m_heroName, kxconfig::configText(m_heroName));
    const QString background = kxconfig::configBackground(this);
    if (!background.isEmpty())
        kxconfig::setConfigBackground(this, background);
}
