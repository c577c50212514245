#include "inscription/HeroDiscountInfoVC.h"

#include "inscription/model/HeroDiscountList.h"
#include "inscription/model/HeroFreeInfo.h"
#include "inscription/model/SkinDiscountList.h"

#include "herodb/model/KXRequestManager+krov.h"

#include "core/kxconfig.h"
#include "network/KXRequestManager.h"
#include "network/KXResponse.h"
#include "core/BaseLabel.h"

#include "foundation/Error.h"
#include "ui/text/Font.h"

namespace {

const QString kHeroDiscountInfoTextKey = QStringLiteral("T3");
constexpr double kHeroDiscountInfoMargin = 15;
constexpr double kHeroDiscountInfoTop = 30;
constexpr double kHeroDiscountInfoLineHeight = 24;
constexpr double kHeroDiscountInfoFontSize = 16;

// The reply's record count, or nothing when the reply is not of the list's
// class (the line then stays as it was).
template <class List>
void heroDiscountInfoShowCount(const QPointer<BaseLabel> &label, const KXResponse &response)
{
    const std::shared_ptr<List> list = response.as<List>();
    if (label && list)
        label->setText(QString::number(list->data.size()));
}

KXFailure heroDiscountInfoShowFailure(QPointer<BaseLabel> label)
{
    return [label](const fnd::Error &error, int) {
        if (label)
            label->setText(error.localizedDescription());
    };
}

} // namespace

HeroDiscountInfoVC::HeroDiscountInfoVC() = default;

HeroDiscountInfoVC::~HeroDiscountInfoVC()
{
    for (int handle : {m_heroFreeRequest, m_heroDiscountRequest, m_skinDiscountRequest}) {
        if (handle >= 0)
            KXRequestManager::cancelRequest(handle);
    }
}

BaseLabel *HeroDiscountInfoVC::addLine(int row)
{
    ui::View *root = view();
    auto *label = new BaseLabel(ui::Rect(kHeroDiscountInfoMargin,
                                         kHeroDiscountInfoTop + row * kHeroDiscountInfoLineHeight,
                                         root->bounds().width() - 2 * kHeroDiscountInfoMargin,
                                         kHeroDiscountInfoLineHeight));
    label->setAutoresizingMask(ui::FlexibleWidth);
    label->setFont(ui::Font::systemFont(kHeroDiscountInfoFontSize));
    kxconfig::setConfigText(label, kHeroDiscountInfoTextKey);
    root->addSubview(label);
    return label;
}

void HeroDiscountInfoVC::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    m_heroFreeLabel = addLine(0);
    m_heroDiscountLabel = addLine(1);
    m_skinDiscountLabel = addLine(2);

    // The blocks hold the lines, not the page: a reply after the page is gone
    // finds them null.
    const QPointer<BaseLabel> free = m_heroFreeLabel;
    const QPointer<BaseLabel> discount = m_heroDiscountLabel;
    const QPointer<BaseLabel> skins = m_skinDiscountLabel;
    m_heroFreeRequest = KXRequestManagerTemp::getHeroForFreeSuccess(
        [free](const KXResponse &r, int) { heroDiscountInfoShowCount<HeroFreeInfo>(free, r); },
        heroDiscountInfoShowFailure(free));
    m_heroDiscountRequest = KXRequestManagerTemp::getHeroDiscountSuccess(
        [discount](const KXResponse &r, int) { heroDiscountInfoShowCount<HeroDiscountList>(discount, r); },
        heroDiscountInfoShowFailure(discount));
    m_skinDiscountRequest = KXRequestManagerTemp::getHeroSkinDiscountSuccess(
        [skins](const KXResponse &r, int) { heroDiscountInfoShowCount<SkinDiscountList>(skins, r); },
        heroDiscountInfoShowFailure(skins));
}
