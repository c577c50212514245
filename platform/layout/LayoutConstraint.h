#pragma once

#include "layout/LayoutAttribute.h"
#include "ui/View.h"

#include <QPointer>

#include <memory>
#include <vector>

namespace ui {

// `first.attribute relation second.attribute * multiplier + constant`, at a
// priority from 1 to 1000 (1000: required, anything less gives way). Active
// constraints take part in layout; the constant and the priority may change
// while active, and the views move at the next layout pass. A position with
// no second view is measured from the first view's superview, as builders
// write `left == 10`. The engine keeps active constraints alive.
class LayoutConstraint {
public:
    static std::shared_ptr<LayoutConstraint> create(View *first, LayoutAttribute firstAttribute,
                                                    LayoutRelation relation, View *second,
                                                    LayoutAttribute secondAttribute,
                                                    double multiplier = 1.0, double constant = 0.0);
    // `first.attribute relation constant`, typically a width or a height.
    static std::shared_ptr<LayoutConstraint> create(View *first, LayoutAttribute attribute,
                                                    LayoutRelation relation, double constant);

    View *firstItem() const { return m_first; }
    LayoutAttribute firstAttribute() const { return m_firstAttribute; }
    LayoutRelation relation() const { return m_relation; }
    View *secondItem() const { return m_second; }
    LayoutAttribute secondAttribute() const { return m_secondAttribute; }
    double multiplier() const { return m_multiplier; }

    double constant() const { return m_constant; }
    void setConstant(double constant);
    float priority() const { return m_priority; }
    // Clamped to 1..1000.
    void setPriority(float priority);

    // Activating one whose views share no ancestor is refused (logged): it
    // would relate positions in unrelated coordinate spaces.
    bool isActive() const { return m_active; }
    void setActive(bool active);
    static void activate(const std::vector<std::shared_ptr<LayoutConstraint>> &constraints);
    static void deactivate(const std::vector<std::shared_ptr<LayoutConstraint>> &constraints);

private:
    friend class AutoLayoutEngine;
    LayoutConstraint() = default;

    QPointer<View> m_first;
    QPointer<View> m_second;
    LayoutAttribute m_firstAttribute = LayoutAttribute::NotAnAttribute;
    LayoutAttribute m_secondAttribute = LayoutAttribute::NotAnAttribute;
    LayoutRelation m_relation = LayoutRelation::Equal;
    double m_multiplier = 1.0;
    double m_constant = 0.0;
    float m_priority = 1000;
    bool m_active = false;
    std::weak_ptr<LayoutConstraint> m_self;
};

using LayoutConstraints = std::vector<std::shared_ptr<LayoutConstraint>>;

} // namespace ui
