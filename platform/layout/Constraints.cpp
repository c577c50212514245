#include "layout/Constraints.h"

#include "layout/AutoLayoutEngine.h"

#include <algorithm>
#include <unordered_set>

namespace ui::constraints {

namespace {

const char kMadeKey = 0;

Rules *madeFor(View *view)
{
    return view->attachedObjectAs<Rules>(&kMadeKey);
}

// Keeps the lines that still have a constraint in force, then the new ones
// that brought a constraint of their own (an update's line that only moved
// constants of lines kept adds nothing).
void remember(View *view, const Rules &rules)
{
    Rules kept;
    std::unordered_set<const LayoutConstraint *> owned;
    auto keep = [&](const std::shared_ptr<ConstraintRule> &rule) {
        kept.push_back(rule);
        for (const auto &c : rule->constraints())
            owned.insert(c.get());
    };
    if (Rules *made = madeFor(view)) {
        for (const auto &rule : *made)
            if (rule->isInstalled())
                keep(rule);
    }
    for (const auto &rule : rules) {
        const auto &cs = rule->constraints();
        const bool adds = std::any_of(cs.begin(), cs.end(),
                                      [&](const auto &c) { return !owned.count(c.get()); });
        if (rule->isInstalled() && adds)
            keep(rule);
    }
    view->setAttachedObject(&kMadeKey, kept);
}

void takeOver(View *view)
{
    AutoLayoutEngine &engine = AutoLayoutEngine::shared();
    if (!view->translatesAutoresizingMaskIntoConstraints())
        return;
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    engine.layoutModeChanged(view);
}

Rules describe(View *view, const Block &block)
{
    ConstraintMaker maker(view);
    if (block)
        block(maker);
    return maker.rules();
}

} // namespace

Rules make(View *view, const Block &block)
{
    if (!view)
        return {};
    takeOver(view);
    const Rules rules = describe(view, block);
    for (const auto &rule : rules)
        rule->install();
    remember(view, rules);
    return rules;
}

Rules update(View *view, const Block &block)
{
    if (!view)
        return {};
    takeOver(view);
    const Rules rules = describe(view, block);
    const Rules before = made(view);
    for (const auto &rule : rules)
        rule->installMatching(before);
    remember(view, rules);
    return rules;
}

Rules remake(View *view, const Block &block)
{
    if (!view)
        return {};
    for (const auto &rule : made(view))
        rule->uninstall();
    view->setAttachedObject(&kMadeKey, std::any());
    return make(view, block);
}

Rules made(View *view)
{
    Rules *rules = view ? madeFor(view) : nullptr;
    return rules ? *rules : Rules();
}

} // namespace ui::constraints
