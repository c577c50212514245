#pragma once

#include "layout/ConstraintRule.h"

#include <memory>
#include <vector>

namespace ui {

// What a make, update or remake block describes its view's constraints
// with; each call starts a line (see ConstraintRule).
class ConstraintMaker {
public:
    explicit ConstraintMaker(View *view) : m_view(view) {}

    ConstraintRule &left() { return line(LayoutAttribute::Left); }
    ConstraintRule &right() { return line(LayoutAttribute::Right); }
    ConstraintRule &top() { return line(LayoutAttribute::Top); }
    ConstraintRule &bottom() { return line(LayoutAttribute::Bottom); }
    ConstraintRule &leading() { return line(LayoutAttribute::Leading); }
    ConstraintRule &trailing() { return line(LayoutAttribute::Trailing); }
    ConstraintRule &width() { return line(LayoutAttribute::Width); }
    ConstraintRule &height() { return line(LayoutAttribute::Height); }
    ConstraintRule &centerX() { return line(LayoutAttribute::CenterX); }
    ConstraintRule &centerY() { return line(LayoutAttribute::CenterY); }
    // Top, left, bottom and right.
    ConstraintRule &edges();
    // Width and height.
    ConstraintRule &size();
    // Centre X and centre Y.
    ConstraintRule &center();

    View *view() const { return m_view; }
    const std::vector<std::shared_ptr<ConstraintRule>> &rules() const { return m_rules; }

private:
    ConstraintRule &line(LayoutAttribute attribute);

    View *m_view;
    std::vector<std::shared_ptr<ConstraintRule>> m_rules;
};

} // namespace ui
