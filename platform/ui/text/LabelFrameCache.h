#pragma once

#include "ui/Geometry.h"
#include "ui/text/AttributedString.h"
#include "ui/text/TextFrame.h"

#include <functional>

namespace ui {

// Laid-out label texts shared by every label of the process. A list hands
// its few reused cells texts it showed a moment ago; laying each one out
// again on every pass costs more than the drawing. A frame is an immutable
// value of its inputs, so one found here is the one a fresh layout makes.
class LabelFrameCache {
public:
    // What a frame is made from: the shown text (the label's own values
    // applied), the area's size, the layout options and the font fitting.
    struct Key {
        AttributedString text;
        Size size;
        int maximumLines = 0;
        LineBreakMode lineBreakMode = LineBreakMode::TruncateTail;
        bool adjustsFontSize = false;
        double minimumScaleFactor = 0;
        double screenScale = 1;

        bool operator==(const Key &o) const = default;
    };
    struct Entry {
        TextFrame frame;
        double scale = 1;
    };

    // The entry for `key`, laid out by `make` when none is kept.
    static Entry lookup(const Key &key, const std::function<Entry()> &make);
    // How many entries are kept now (at most capacity()).
    static int size();
    static int capacity();
    static void clear();
};

} // namespace ui
