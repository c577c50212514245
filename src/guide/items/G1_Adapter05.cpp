/*
 * Hands the base class the measures of a half-width tile; a zero radius keeps its corners square,
 * while the positive inset left-aligns the title.
 */
#include "guide/items/G1_Adapter05.h"

namespace {

constexpr double kG1Adapter05Width = 165;
constexpr double kG1Adapter05Height = 43;
constexpr double kG1Adapter05CornerRadius = 0;
constexpr double kG1Adapter05TitleInset = 16;

const QString kG1Adapter05BackgroundPicture = QStringLiteral("攻略-86px");

} // namespace

G1_Adapter05::G1_Adapter05()
    : TitleButtonItemView({kG1Adapter05Width, kG1Adapter05Height, kG1Adapter05CornerRadius, kG1Adapter05TitleInset, kG1Adapter05BackgroundPicture})
{
}

G1_Adapter05::~G1_Adapter05() = default;
