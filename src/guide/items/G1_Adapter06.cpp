/*
 * Hands the base class the measures of a narrow tile; with both radius and inset zero, it stays
 * square-cornered and keeps its title centred.
 */
#include "guide/items/G1_Adapter06.h"

namespace {

constexpr double kG1Adapter06Width = 107;
constexpr double kG1Adapter06Height = 43;
constexpr double kG1Adapter06CornerRadius = 0;
constexpr double kG1Adapter06TitleInset = 0;

const QString kG1Adapter06BackgroundPicture = QStringLiteral("攻略-86px");

} // namespace

G1_Adapter06::G1_Adapter06()
    : TitleButtonItemView({kG1Adapter06Width, kG1Adapter06Height, kG1Adapter06CornerRadius, kG1Adapter06TitleInset, kG1Adapter06BackgroundPicture})
{
}

G1_Adapter06::~G1_Adapter06() = default;
