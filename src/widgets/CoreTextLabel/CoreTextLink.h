#pragma once

#include "ui/text/TextRange.h"

#include <QUrl>

// A link of a CoreTextLabel: the characters of its text that answer a tap,
// and the address they stand for.
struct CoreTextLink {
    ui::TextRange range;
    QUrl url;

    bool operator==(const CoreTextLink &o) const = default;
};
