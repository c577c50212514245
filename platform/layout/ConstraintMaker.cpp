#include "layout/ConstraintMaker.h"

namespace ui {

ConstraintRule &ConstraintMaker::line(LayoutAttribute attribute)
{
    auto rule = std::make_shared<ConstraintRule>(m_view);
    rule->m_self = rule;
    m_rules.push_back(rule);
    return rule->add(attribute);
}

ConstraintRule &ConstraintMaker::edges()
{
    return top().left().bottom().right();
}

ConstraintRule &ConstraintMaker::size()
{
    return width().height();
}

ConstraintRule &ConstraintMaker::center()
{
    return centerX().centerY();
}

} // namespace ui
