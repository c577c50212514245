#pragma once

#include "ui/Geometry.h"
#include "ui/text/AttributedString.h"
#include "ui/text/TextFrame.h"

#include <QPainterPath>

#include <vector>

// Lays out one fixed text in areas: the label keeps one per distinct text, so
// drawing, measuring and hit testing the same text in the same area share
// one layout instead of making their own.
class CoreTextFramesetter {
public:
    explicit CoreTextFramesetter(ui::AttributedString text);

    const ui::AttributedString &text() const { return m_text; }

    // The text from `start` on, in `path`, in at most `maximumLines` lines
    // (0: as many as fit).
    ui::TextFrame frame(const QPainterPath &path, int start = 0, int maximumLines = 0) const;
    ui::TextFrame frame(const ui::Rect &rect, int start = 0, int maximumLines = 0) const;

private:
    struct Kept {
        QPainterPath path;
        int start = 0;
        int maximumLines = 0;
        ui::TextFrame frame;
    };

    ui::AttributedString m_text;
    // The latest layouts, newest last: a label asks for its columns and its
    // bounds again at every paint and tap.
    mutable std::vector<Kept> m_kept;
};
