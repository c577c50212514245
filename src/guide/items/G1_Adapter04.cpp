/*
 * Hands the base class the measures of a rounded bar; the positive inset is what left-aligns the
 * title, and the base constructor does all the layout.
 */
#include "guide/items/G1_Adapter04.h"

namespace {

constexpr double kG1Adapter04Width = 345;
constexpr double kG1Adapter04Height = 50;
constexpr double kG1Adapter04CornerRadius = 9;
constexpr double kG1Adapter04TitleInset = 32;

const QString kG1Adapter04BackgroundPicture = QStringLiteral("攻略-100px");

} // namespace

G1_Adapter04::G1_Adapter04()
    : TitleButtonItemView({kG1Adapter04Width, kG1Adapter04Height, kG1Adapter04CornerRadius, kG1Adapter04TitleInset, kG1Adapter04BackgroundPicture})
{
}

G1_Adapter04::~G1_Adapter04() = default;
