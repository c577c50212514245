#include "layout/ConstraintRule.h"

#include <QLoggingCategory>

#include <algorithm>

Q_DECLARE_LOGGING_CATEGORY(lcLayout)

namespace ui {

ConstraintRule &ConstraintRule::add(LayoutAttribute attribute)
{
    if (m_related) {
        qCWarning(lcLayout) << "attributes go before the relation; ignored";
        return *this;
    }
    m_attributes.push_back(attribute);
    return *this;
}

bool ConstraintRule::startRelation(LayoutRelation relation)
{
    if (m_related) {
        qCWarning(lcLayout) << "a builder line takes one relation; the second is ignored";
        return false;
    }
    m_related = true;
    m_relation = relation;
    return true;
}

ConstraintRule &ConstraintRule::relate(LayoutRelation relation, View *view)
{
    if (startRelation(relation)) {
        m_target = Target::View;
        m_otherView = view;
    }
    return *this;
}

ConstraintRule &ConstraintRule::relate(LayoutRelation relation, const ViewAttribute &attribute)
{
    if (startRelation(relation)) {
        m_target = Target::Attribute;
        m_otherView = attribute.view;
        m_otherAttribute = attribute.attribute;
    }
    return *this;
}

ConstraintRule &ConstraintRule::relate(LayoutRelation relation, double value)
{
    if (startRelation(relation)) {
        m_target = Target::Value;
        m_value = value;
    }
    return *this;
}

ConstraintRule &ConstraintRule::relate(LayoutRelation relation, const Size &size)
{
    if (startRelation(relation)) {
        m_target = Target::Size;
        m_size = size;
    }
    return *this;
}

ConstraintRule &ConstraintRule::offset(double offset)
{
    m_offset = offset;
    refreshConstants();
    return *this;
}

ConstraintRule &ConstraintRule::offset(const Size &offset)
{
    m_sizeOffset = offset;
    refreshConstants();
    return *this;
}

ConstraintRule &ConstraintRule::offset(const Point &offset)
{
    m_centerOffset = offset;
    refreshConstants();
    return *this;
}

ConstraintRule &ConstraintRule::insets(const EdgeInsets &insets)
{
    m_insets = insets;
    refreshConstants();
    return *this;
}

ConstraintRule &ConstraintRule::multipliedBy(double multiplier)
{
    if (!m_constraints.empty()) {
        qCWarning(lcLayout) << "the multiplier of a made constraint cannot change; remake it";
        return *this;
    }
    m_multiplier = multiplier;
    return *this;
}

ConstraintRule &ConstraintRule::priority(float priority)
{
    setPriority(priority);
    return *this;
}

void ConstraintRule::setOffset(double offset)
{
    this->offset(offset);
}

void ConstraintRule::setInsets(const EdgeInsets &insets)
{
    this->insets(insets);
}

void ConstraintRule::setPriority(float priority)
{
    m_priority = priority;
    for (const auto &c : m_constraints)
        c->setPriority(priority);
}

void ConstraintRule::install()
{
    if (build())
        LayoutConstraint::activate(m_constraints);
}

void ConstraintRule::installMatching(const std::vector<std::shared_ptr<ConstraintRule>> &made)
{
    if (!build())
        return;
    auto matches = [](const LayoutConstraint &a, const LayoutConstraint &b) {
        return a.firstItem() == b.firstItem() && a.firstAttribute() == b.firstAttribute() &&
               a.relation() == b.relation() && a.secondItem() == b.secondItem() &&
               a.secondAttribute() == b.secondAttribute() && a.multiplier() == b.multiplier() &&
               a.priority() == b.priority();
    };
    for (auto &c : m_constraints) {
        std::shared_ptr<LayoutConstraint> match;
        for (const auto &rule : made) {
            for (const auto &existing : rule->m_constraints)
                if (existing->isActive() && matches(*existing, *c))
                    match = existing;
        }
        if (match) {
            match->setConstant(c->constant());
            c = match;
        } else {
            c->setActive(true);
        }
    }
}

void ConstraintRule::uninstall()
{
    LayoutConstraint::deactivate(m_constraints);
}

bool ConstraintRule::isInstalled() const
{
    return !m_constraints.empty() &&
           std::all_of(m_constraints.begin(), m_constraints.end(),
                       [](const auto &c) { return c->isActive(); });
}

double ConstraintRule::constantFor(LayoutAttribute a) const
{
    double c = m_offset;
    if (m_target == Target::Value)
        c += m_value;
    switch (a) {
    case LayoutAttribute::Left:
    case LayoutAttribute::Leading:
        return c + m_insets.left;
    case LayoutAttribute::Top:
        return c + m_insets.top;
    case LayoutAttribute::Right:
    case LayoutAttribute::Trailing:
        return c - m_insets.right;
    case LayoutAttribute::Bottom:
        return c - m_insets.bottom;
    case LayoutAttribute::Width:
        return c + m_sizeOffset.width + (m_target == Target::Size ? m_size.width : 0);
    case LayoutAttribute::Height:
        return c + m_sizeOffset.height + (m_target == Target::Size ? m_size.height : 0);
    case LayoutAttribute::CenterX:
        return c + m_centerOffset.x;
    case LayoutAttribute::CenterY:
        return c + m_centerOffset.y;
    case LayoutAttribute::NotAnAttribute:
        break;
    }
    return c;
}

bool ConstraintRule::build()
{
    if (!m_constraints.empty())
        return true;
    if (!m_view || m_attributes.empty() || !m_related) {
        qCWarning(lcLayout) << "a builder line without view, attribute or relation was skipped";
        return false;
    }
    if ((m_target == Target::View || m_target == Target::Attribute) && !m_otherView) {
        qCWarning(lcLayout) << "a builder line related to no view was skipped";
        return false;
    }
    for (LayoutAttribute a : m_attributes) {
        if (m_target == Target::Size && !isSizeAttribute(a)) {
            qCWarning(lcLayout) << "a size given for a position was skipped";
            continue;
        }
        View *other = m_target == Target::View || m_target == Target::Attribute ? m_otherView.data()
                                                                                : nullptr;
        const LayoutAttribute otherAttribute = m_target == Target::Attribute ? m_otherAttribute : a;
        auto c = LayoutConstraint::create(m_view, a, m_relation, other, otherAttribute,
                                          m_multiplier, constantFor(a));
        c->setPriority(m_priority);
        m_constraints.push_back(std::move(c));
    }
    return !m_constraints.empty();
}

void ConstraintRule::refreshConstants()
{
    for (const auto &c : m_constraints)
        c->setConstant(constantFor(c->firstAttribute()));
}

} // namespace ui
