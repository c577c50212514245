#pragma once

#include "ui/Geometry.h"

#include <QColor>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace ui {

// The values of inline CSS (`style` attributes) as the HTML renderer reads
// them. Lengths are in points: "px" and "pt" count alike (a CSS pixel is a
// point on the phone), a bare number is pixels, "em" and "%" count from the
// font size given. Anything unreadable is no value, so the declaration is
// ignored as a browser would.
class CssValues {
public:
    // "name: value" pairs in order, names lower-cased, "!important" dropped;
    // pieces without a colon (markers some markup leaves there) are skipped.
    static std::vector<std::pair<QString, QString>> declarations(const QString &style);

    // "#RGB", "#RRGGBB", "#RRGGBBAA", "rgb(r, g, b)", "rgba(r, g, b, a)" (a
    // from 0 to 1, or a percentage), "transparent" or a colour name.
    static std::optional<QColor> color(const QString &value);
    // The colour inside a `background` shorthand.
    static std::optional<QColor> backgroundColor(const QString &value);
    static std::optional<double> length(const QString &value, double fontSize);
    // One to four lengths, as margin and padding take them.
    static std::optional<EdgeInsets> edges(const QString &value, double fontSize);
    // The first family of a font-family list, quotes removed.
    static QString firstFamily(const QString &value);
};

} // namespace ui
