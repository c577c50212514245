#pragma once

#include <QColor>
#include <QString>

namespace ui {

// A colour from a hex text as the view layer's callers write them: "RRGGBB"
// or the short "RGB", with or without a leading "#". Any other text is no
// colour (an invalid QColor). The colour configuration's own format (a
// decimal alpha percentage after the six digits) is read by the application
// core, not here.
QColor colorFromHex(const QString &text, double alpha = 1.0);

} // namespace ui
