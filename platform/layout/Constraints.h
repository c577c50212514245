#pragma once

#include "layout/ConstraintMaker.h"

#include <functional>
#include <memory>
#include <vector>

namespace ui::constraints {

using Rules = std::vector<std::shared_ptr<ConstraintRule>>;
using Block = std::function<void(ConstraintMaker &)>;

// Constraints for a view, described in a block:
//
//     constraints::make(title, [&](ConstraintMaker &make) {
//         make.centerX().equalTo(self);
//         make.top().equalTo(bottomOf(image)).offset(20);
//         make.left().greaterThanOrEqualTo(self).offset(20);
//     });
//
// The view is handed to constraints (translatesAutoresizingMaskIntoConstraints
// off) and its superview is laid out again. The lines are returned, also
// kept per view for update and remake.
Rules make(View *view, const Block &block);
// Each line that matches one already made for the view (same attribute,
// relation, other view and attribute, multiplier and priority) changes that
// constraint's constant instead of adding one; the others are added.
Rules update(View *view, const Block &block);
// Removes every constraint made for the view, then makes the new ones.
Rules remake(View *view, const Block &block);
// The lines made for the view and still kept.
Rules made(View *view);

} // namespace ui::constraints
