#pragma once

#include "layout/LayoutConstraint.h"
#include "layout/ViewAttribute.h"
#include "ui/Geometry.h"

#include <memory>
#include <vector>

namespace ui {

// One line of a constraint builder: some attributes of a view, a relation to
// another view (or a constant), and the adjustments, made into one
// LayoutConstraint per attribute when the builder's block ends:
//
//     make.left().right().equalTo(superview).inset(15);
//     make.top().equalTo(bottomOf(image)).offset(20).priorityHigh();
//     make.width().equalTo(widthOf(superview)).multipliedBy(0.5).offset(-10);
//
// Against a view alone, each attribute meets the same attribute of that view.
// Against a number, a size takes it as its value and a position as its
// distance from the same edge of the superview. Kept (rule()), the line is
// the handle for changes at run time: a new offset or priority moves the
// views at the next layout pass.
class ConstraintRule {
public:
    explicit ConstraintRule(View *view) : m_view(view) {}

    // More attributes for the same relation (`make.left().right()`).
    ConstraintRule &left() { return add(LayoutAttribute::Left); }
    ConstraintRule &right() { return add(LayoutAttribute::Right); }
    ConstraintRule &top() { return add(LayoutAttribute::Top); }
    ConstraintRule &bottom() { return add(LayoutAttribute::Bottom); }
    ConstraintRule &leading() { return add(LayoutAttribute::Leading); }
    ConstraintRule &trailing() { return add(LayoutAttribute::Trailing); }
    ConstraintRule &width() { return add(LayoutAttribute::Width); }
    ConstraintRule &height() { return add(LayoutAttribute::Height); }
    ConstraintRule &centerX() { return add(LayoutAttribute::CenterX); }
    ConstraintRule &centerY() { return add(LayoutAttribute::CenterY); }
    ConstraintRule &add(LayoutAttribute attribute);

    // The other side: a view, a ViewAttribute, a number or a Size.
    template <class Target>
    ConstraintRule &equalTo(const Target &target)
    {
        return relate(LayoutRelation::Equal, target);
    }
    template <class Target>
    ConstraintRule &greaterThanOrEqualTo(const Target &target)
    {
        return relate(LayoutRelation::GreaterOrEqual, target);
    }
    template <class Target>
    ConstraintRule &lessThanOrEqualTo(const Target &target)
    {
        return relate(LayoutRelation::LessOrEqual, target);
    }

    // Added to every constant; for sizes and centres, per axis.
    ConstraintRule &offset(double offset);
    ConstraintRule &offset(const Size &offset);
    ConstraintRule &offset(const Point &offset);
    // Edges moved inwards: left and top by +inset, right and bottom by -inset.
    ConstraintRule &inset(double inset) { return insets({inset, inset, inset, inset}); }
    ConstraintRule &insets(const EdgeInsets &insets);
    ConstraintRule &multipliedBy(double multiplier);
    ConstraintRule &dividedBy(double divisor) { return multipliedBy(1.0 / divisor); }
    ConstraintRule &priority(float priority);
    ConstraintRule &priorityLow() { return priority(LayoutPriority::DefaultLow); }
    ConstraintRule &priorityMedium() { return priority(500); }
    ConstraintRule &priorityHigh() { return priority(LayoutPriority::DefaultHigh); }
    ConstraintRule &priorityRequired() { return priority(LayoutPriority::Required); }

    // This line, to keep.
    std::shared_ptr<ConstraintRule> rule() const { return m_self.lock(); }

    // --- At run time ---
    // Replace the offset (or insets) given when the line was made.
    void setOffset(double offset);
    void setInsets(const EdgeInsets &insets);
    void setInset(double inset) { setInsets({inset, inset, inset, inset}); }
    void setPriority(float priority);
    void install();
    // As install, but a constraint that matches an active one of `made` (same
    // attribute, relation, other view and attribute, multiplier and
    // priority) changes that one's constant and stands for it instead.
    void installMatching(const std::vector<std::shared_ptr<ConstraintRule>> &made);
    void uninstall();
    bool isInstalled() const;
    const LayoutConstraints &constraints() const { return m_constraints; }
    View *view() const { return m_view; }

private:
    friend class ConstraintMaker;
    enum class Target { None, View, Attribute, Value, Size };

    ConstraintRule &relate(LayoutRelation relation, View *view);
    ConstraintRule &relate(LayoutRelation relation, const ViewAttribute &attribute);
    ConstraintRule &relate(LayoutRelation relation, double value);
    ConstraintRule &relate(LayoutRelation relation, const Size &size);
    bool startRelation(LayoutRelation relation);
    double constantFor(LayoutAttribute attribute) const;
    // Makes the constraints (once); false when the line is incomplete.
    bool build();
    void refreshConstants();

    QPointer<View> m_view;
    std::weak_ptr<ConstraintRule> m_self;
    std::vector<LayoutAttribute> m_attributes;
    bool m_related = false;
    LayoutRelation m_relation = LayoutRelation::Equal;
    Target m_target = Target::None;
    QPointer<View> m_otherView;
    LayoutAttribute m_otherAttribute = LayoutAttribute::NotAnAttribute;
    double m_value = 0;
    Size m_size;
    double m_offset = 0;
    Size m_sizeOffset;
    Point m_centerOffset;
    EdgeInsets m_insets;
    double m_multiplier = 1;
    float m_priority = LayoutPriority::Required;
    LayoutConstraints m_constraints;
};

} // namespace ui
