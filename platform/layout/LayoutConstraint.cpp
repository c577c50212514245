#include "layout/LayoutConstraint.h"

#include "layout/AutoLayoutEngine.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

constexpr float kLowestPriority = 1;
constexpr float kRequiredPriority = 1000;

double finiteOr(double value, double fallback) { return std::isfinite(value) ? value : fallback; }

} // namespace

std::shared_ptr<LayoutConstraint> LayoutConstraint::create(View *first,
                                                           LayoutAttribute firstAttribute,
                                                           LayoutRelation relation, View *second,
                                                           LayoutAttribute secondAttribute,
                                                           double multiplier, double constant)
{
    std::shared_ptr<LayoutConstraint> c(new LayoutConstraint);
    c->m_first = first;
    c->m_firstAttribute = firstAttribute;
    c->m_relation = relation;
    c->m_second = second;
    c->m_secondAttribute = second ? secondAttribute : LayoutAttribute::NotAnAttribute;
    c->m_multiplier = finiteOr(multiplier, 1.0);
    c->m_constant = finiteOr(constant, 0.0);
    c->m_self = c;
    return c;
}

std::shared_ptr<LayoutConstraint> LayoutConstraint::create(View *first, LayoutAttribute attribute,
                                                           LayoutRelation relation, double constant)
{
    return create(first, attribute, relation, nullptr, LayoutAttribute::NotAnAttribute, 1.0,
                  constant);
}

void LayoutConstraint::setConstant(double constant)
{
    constant = finiteOr(constant, m_constant);
    if (constant == m_constant)
        return;
    const double old = m_constant;
    m_constant = constant;
    if (m_active)
        AutoLayoutEngine::shared().constantChanged(*this, old);
}

void LayoutConstraint::setPriority(float priority)
{
    priority = std::clamp(std::isfinite(priority) ? priority : m_priority, kLowestPriority,
                          kRequiredPriority);
    if (priority == m_priority)
        return;
    m_priority = priority;
    if (m_active)
        AutoLayoutEngine::shared().priorityChanged(*this);
}

void LayoutConstraint::setActive(bool active)
{
    if (active == m_active)
        return;
    if (active)
        AutoLayoutEngine::shared().activate(m_self.lock());
    else
        AutoLayoutEngine::shared().deactivate(*this);
}

void LayoutConstraint::activate(const LayoutConstraints &constraints)
{
    for (const auto &c : constraints)
        if (c)
            c->setActive(true);
}

void LayoutConstraint::deactivate(const LayoutConstraints &constraints)
{
    for (const auto &c : constraints)
        if (c)
            c->setActive(false);
}

} // namespace ui
