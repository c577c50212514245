#include "layout/LayoutSystem.h"

#include "ui/text/Label.h"

#include <QLoggingCategory>

#include <algorithm>
#include <cmath>

Q_LOGGING_CATEGORY(lcLayout, "ui.layout")

namespace ui {

using solver::Expression;
using solver::Relation;
using solver::Status;
using solver::Strength;
using solver::Variable;

namespace {

// A required constraint that contradicts the others is kept just below
// required, so it still pulls as far as they allow, until it can hold.
constexpr int kBrokenRequiredPriority = 999;
// A multi-line label is measured again at its solved width until the width
// settles; layouts settle in two or three rounds, this bounds odd ones.
constexpr int kWrapRounds = 4;
constexpr double kWrapTolerance = 1e-3;
constexpr float kWrappingYield = 1;

Strength strengthFor(float priority)
{
    return Strength::priority(int(std::lround(priority)));
}

solver::Relation relationFor(LayoutRelation relation)
{
    switch (relation) {
    case LayoutRelation::LessOrEqual:
        return Relation::LessOrEqual;
    case LayoutRelation::GreaterOrEqual:
        return Relation::GreaterOrEqual;
    case LayoutRelation::Equal:
        break;
    }
    return Relation::Equal;
}

// The frame without the transform: a transform turns and scales the view
// around its centre and leaves its layout alone.
Rect untransformedFrame(const View *view)
{
    const Point c = view->center();
    const Size s = view->bounds().size;
    return {c.x - s.width / 2, c.y - s.height / 2, s.width, s.height};
}

View *commonAncestor(View *a, View *b)
{
    for (View *x = a; x; x = x->superview()) {
        if (b == x || b->isDescendantOfView(x))
            return x;
    }
    return nullptr;
}

Label *wrappingLabel(View *view)
{
    auto *label = dynamic_cast<Label *>(view);
    return label && label->numberOfLines() != 1 && label->preferredMaxLayoutWidth() <= 0 ? label
                                                                                         : nullptr;
}

} // namespace

// Hugging keeps a size at most its intrinsic metric, compression resistance
// at least; each at the view's own priority for the axis.
struct LayoutSystem::AxisBounds {
    std::unique_ptr<solver::Constraint> hug;
    std::unique_ptr<solver::Constraint> compress;
};

struct LayoutSystem::Record {
    View *view = nullptr;
    Variable left, top, width, height;
    // The installed constraints that involve the view (repeats allowed).
    std::vector<const LayoutConstraint *> users;
    bool constrained = false;
    // Frame views: left, top, width, height at the frame. The fitting root:
    // its origin and target size.
    std::unique_ptr<solver::Constraint> pins[4];
    AxisBounds axis[2];
    bool wraps = false;
    double wrapWidth = -1;
    bool applied = false;
    Rect appliedFrame;
};

// Where a constraint is written: its second view (a position with none is
// measured from the first view's superview) and the common ancestor whose
// coordinates both sides are expressed in.
struct LayoutSystem::Placement {
    View *first = nullptr;
    View *second = nullptr;
    LayoutAttribute secondAttribute = LayoutAttribute::NotAnAttribute;
    View *common = nullptr;
};

struct LayoutSystem::Installed {
    std::unique_ptr<solver::Constraint> constraint;
    std::vector<Record *> retained;
};

LayoutSystem::LayoutSystem() = default;

LayoutSystem::~LayoutSystem() = default;

bool LayoutSystem::place(const LayoutConstraint &c, Placement &p)
{
    p.first = c.firstItem();
    p.second = c.secondItem();
    p.secondAttribute = c.secondAttribute();
    if (!p.first || c.firstAttribute() == LayoutAttribute::NotAnAttribute)
        return false;
    if (!p.second && !isSizeAttribute(c.firstAttribute())) {
        p.second = p.first->superview();
        p.secondAttribute = c.firstAttribute();
        if (!p.second)
            return false;
    }
    p.common = p.second ? commonAncestor(p.first, p.second) : p.first;
    return p.common != nullptr;
}

std::vector<View *> LayoutSystem::viewsFor(const LayoutConstraint &c)
{
    Placement p;
    if (!place(c, p))
        return {};
    std::vector<View *> views;
    for (View *item : {p.first, p.second}) {
        if (!item)
            continue;
        views.push_back(item);
        for (View *u = item->superview(); item != p.common && u && u != p.common; u = u->superview())
            views.push_back(u);
    }
    return views;
}

bool LayoutSystem::install(const LayoutConstraint &c)
{
    if (isInstalled(c))
        return true;
    Placement p;
    if (!place(c, p))
        return false;

    auto installed = std::make_unique<Installed>();
    installed->retained.reserve(4);
    const Expression lhs = attribute(p.first, c.firstAttribute(), p.common, *installed);
    Expression rhs(c.constant());
    if (p.second)
        rhs = attribute(p.second, p.secondAttribute, p.common, *installed) * c.multiplier() +
              c.constant();
    for (Record *r : installed->retained)
        r->users.push_back(&c);
    add(installed->constraint,
        solver::Constraint(lhs, relationFor(c.relation()), rhs, strengthFor(c.priority())));
    m_installed.emplace(&c, std::move(installed));
    m_dirty = true;
    return true;
}

void LayoutSystem::uninstall(const LayoutConstraint &c, std::vector<View *> *released)
{
    const auto it = m_installed.find(&c);
    if (it == m_installed.end())
        return;
    std::unique_ptr<Installed> installed = std::move(it->second);
    m_installed.erase(it);
    remove(installed->constraint);
    for (Record *r : installed->retained)
        release(*r, &c, released);
    m_dirty = true;
}

bool LayoutSystem::liesWithin(const View *subtree) const
{
    return std::all_of(m_records.begin(), m_records.end(), [&](const auto &entry) {
        return entry.first->isDescendantOfView(subtree);
    });
}

std::vector<const LayoutConstraint *> LayoutSystem::installedConstraints() const
{
    std::vector<const LayoutConstraint *> result;
    result.reserve(m_installed.size());
    for (const auto &[c, installed] : m_installed)
        result.push_back(c);
    return result;
}

bool LayoutSystem::isInstalled(const LayoutConstraint &c) const
{
    return m_installed.count(&c) != 0;
}

void LayoutSystem::constantChanged(const LayoutConstraint &c)
{
    const auto it = m_installed.find(&c);
    if (it == m_installed.end() || !it->second->constraint)
        return;
    std::unique_ptr<solver::Constraint> &slot = it->second->constraint;
    replace(slot, slot->withConstant(c.constant()));
    m_dirty = true;
}

void LayoutSystem::priorityChanged(const LayoutConstraint &c)
{
    const auto it = m_installed.find(&c);
    if (it == m_installed.end() || !it->second->constraint)
        return;
    std::unique_ptr<solver::Constraint> &slot = it->second->constraint;
    replace(slot, slot->withStrength(strengthFor(c.priority())));
    m_dirty = true;
}

std::vector<const LayoutConstraint *> LayoutSystem::constraintsThrough(View *view) const
{
    const auto it = m_records.find(view);
    if (it == m_records.end())
        return {};
    std::vector<const LayoutConstraint *> result = it->second->users;
    std::sort(result.begin(), result.end());
    result.erase(std::unique(result.begin(), result.end()), result.end());
    return result;
}

void LayoutSystem::frameChanged(View *view)
{
    const auto it = m_records.find(view);
    if (it == m_records.end() || it->second->constrained)
        return;
    Record &r = *it->second;
    const Rect f = untransformedFrame(view);
    const double values[4] = {f.x(), f.y(), f.width(), f.height()};
    for (int i = 0; i < 4; ++i) {
        if (r.pins[i] && r.pins[i]->constant() != values[i]) {
            replace(r.pins[i], r.pins[i]->withConstant(values[i]));
            m_dirty = true;
        }
    }
}

void LayoutSystem::intrinsicContentSizeChanged(View *view)
{
    const auto it = m_records.find(view);
    if (it == m_records.end() || !it->second->constrained)
        return;
    m_intrinsicPending.push_back(view);
    m_dirty = true;
}

void LayoutSystem::refreshMode(View *view)
{
    const auto it = m_records.find(view);
    if (it == m_records.end() || view == m_fittingRoot)
        return;
    Record &r = *it->second;
    const bool constrained = !view->translatesAutoresizingMaskIntoConstraints();
    if (constrained == r.constrained)
        return;
    r.constrained = constrained;
    if (constrained) {
        unpin(r);
        m_intrinsicPending.push_back(view);
    } else {
        for (AxisBounds &a : r.axis) {
            remove(a.hug);
            remove(a.compress);
        }
        pinFrame(r);
    }
    m_dirty = true;
}

void LayoutSystem::setFittingRoot(View *root, const Size &target, float horizontalPriority,
                                  float verticalPriority)
{
    m_fittingRoot = root;
    m_fittingTarget = target;
    m_fittingPriority[0] = horizontalPriority;
    m_fittingPriority[1] = verticalPriority;
    // Held by the system itself: the root's size is the answer even when no
    // constraint reaches it.
    Record &r = createRecord(root);
    r.users.push_back(nullptr);
}

void LayoutSystem::solve()
{
    m_dirty = false;
    mendBroken();
    std::vector<View *> pending;
    pending.swap(m_intrinsicPending);
    std::sort(pending.begin(), pending.end());
    pending.erase(std::unique(pending.begin(), pending.end()), pending.end());
    for (View *view : pending) {
        const auto it = m_records.find(view);
        if (it != m_records.end() && it->second->constrained)
            refreshIntrinsic(*it->second);
    }
    m_solver.updateVariables();
    refreshWrapping();
}

bool LayoutSystem::isConstrained(View *view) const
{
    const auto it = m_records.find(view);
    return it != m_records.end() && it->second->constrained;
}

Rect LayoutSystem::solvedFrame(View *view) const
{
    const auto it = m_records.find(view);
    if (it == m_records.end())
        return {};
    const Record &r = *it->second;
    return {r.left.value(), r.top.value(), std::max(0.0, r.width.value()),
            std::max(0.0, r.height.value())};
}

std::vector<View *> LayoutSystem::movedViews() const
{
    std::vector<View *> moved;
    for (const auto &[view, r] : m_records) {
        if (r->constrained && (!r->applied || r->appliedFrame != solvedFrame(view)))
            moved.push_back(view);
    }
    return moved;
}

void LayoutSystem::noteApplied(View *view, const Rect &frame)
{
    const auto it = m_records.find(view);
    if (it == m_records.end())
        return;
    it->second->applied = true;
    it->second->appliedFrame = frame;
}

LayoutSystem::Record &LayoutSystem::retain(View *view, Installed &installed)
{
    const auto it = m_records.find(view);
    Record &r = it != m_records.end() ? *it->second : createRecord(view);
    installed.retained.push_back(&r);
    return r;
}

void LayoutSystem::release(Record &record, const LayoutConstraint *constraint,
                           std::vector<View *> *released)
{
    const auto it = std::find(record.users.begin(), record.users.end(), constraint);
    if (it != record.users.end())
        record.users.erase(it);
    if (!record.users.empty())
        return;
    if (released)
        released->push_back(record.view);
    removeRecord(record);
}

LayoutSystem::Record &LayoutSystem::createRecord(View *view)
{
    auto record = std::make_unique<Record>();
    Record &r = *record;
    r.view = view;
    r.constrained = view == m_fittingRoot || !view->translatesAutoresizingMaskIntoConstraints();
    m_records.emplace(view, std::move(record));
    if (view == m_fittingRoot) {
        add(r.pins[0], r.left == 0);
        add(r.pins[1], r.top == 0);
        add(r.pins[2], (Expression(r.width) == m_fittingTarget.width)
                           .withStrength(strengthFor(m_fittingPriority[0])));
        add(r.pins[3], (Expression(r.height) == m_fittingTarget.height)
                           .withStrength(strengthFor(m_fittingPriority[1])));
    } else if (!r.constrained) {
        pinFrame(r);
    }
    // While the view's size variables are new, its intrinsic bounds go in
    // without rewriting the rows already there; a later text or picture
    // only moves their constants.
    if (r.constrained)
        refreshIntrinsic(r);
    return r;
}

void LayoutSystem::removeRecord(Record &record)
{
    unpin(record);
    for (AxisBounds &a : record.axis) {
        remove(a.hug);
        remove(a.compress);
    }
    std::erase(m_intrinsicPending, record.view);
    m_records.erase(record.view);
}

Expression LayoutSystem::attribute(View *view, LayoutAttribute attribute, View *common,
                                   Installed &installed)
{
    Record &r = retain(view, installed);
    // The view's origin in common's coordinates: the sum of the positions on
    // the way up; common's own edges start at its origin.
    Expression x, y;
    for (View *u = view; u && u != common; u = u->superview()) {
        Record &ur = u == view ? r : retain(u, installed);
        x += ur.left;
        y += ur.top;
    }
    switch (attribute) {
    case LayoutAttribute::Left:
    case LayoutAttribute::Leading:
        return x;
    case LayoutAttribute::Right:
    case LayoutAttribute::Trailing:
        return x + r.width;
    case LayoutAttribute::Top:
        return y;
    case LayoutAttribute::Bottom:
        return y + r.height;
    case LayoutAttribute::CenterX:
        return x + r.width * 0.5;
    case LayoutAttribute::CenterY:
        return y + r.height * 0.5;
    case LayoutAttribute::Width:
        return r.width;
    case LayoutAttribute::Height:
        return r.height;
    case LayoutAttribute::NotAnAttribute:
        break;
    }
    return Expression();
}

void LayoutSystem::pinFrame(Record &r)
{
    const Rect f = untransformedFrame(r.view);
    add(r.pins[0], r.left == f.x());
    add(r.pins[1], r.top == f.y());
    add(r.pins[2], r.width == f.width());
    add(r.pins[3], r.height == f.height());
}

void LayoutSystem::unpin(Record &r)
{
    for (auto &pin : r.pins)
        remove(pin);
}

void LayoutSystem::refreshIntrinsic(Record &r)
{
    Label *label = wrappingLabel(r.view);
    r.wraps = label != nullptr;
    const Size size = label && r.wrapWidth >= 0 ? label->sizeThatFits({r.wrapWidth, 0})
                                                : r.view->intrinsicContentSize();
    const double metric[2] = {size.width, size.height};
    const Variable *variable[2] = {&r.width, &r.height};
    const LayoutAxis axes[2] = {LayoutAxis::Horizontal, LayoutAxis::Vertical};
    for (int i = 0; i < 2; ++i) {
        // A wrapping label trades width for height, so across it yields to a
        // view of the same priority that cannot: without that, a tie with an
        // icon beside it could squeeze the icon and leave the text unwrapped.
        const float yield = label && i == 0 ? kWrappingYield : 0;
        setBound(r.axis[i].hug, *variable[i], Relation::LessOrEqual, metric[i],
                 r.view->contentHuggingPriority(axes[i]) - yield);
        setBound(r.axis[i].compress, *variable[i], Relation::GreaterOrEqual, metric[i],
                 r.view->contentCompressionResistancePriority(axes[i]) - yield);
    }
}

void LayoutSystem::setBound(std::unique_ptr<solver::Constraint> &slot, const Variable &variable,
                            Relation relation, double metric, float priority)
{
    if (metric < 0 || !std::isfinite(metric)) {
        remove(slot);
        return;
    }
    const solver::Constraint wanted(variable, relation, metric, strengthFor(priority));
    if (!slot) {
        add(slot, wanted);
    } else if (slot->strength().priority() != wanted.strength().priority()) {
        replace(slot, wanted);
    } else if (slot->constant() != metric) {
        replace(slot, slot->withConstant(metric));
    }
}

void LayoutSystem::refreshWrapping()
{
    for (int round = 0; round < kWrapRounds; ++round) {
        bool remeasured = false;
        for (const auto &[view, r] : m_records) {
            if (!r->constrained || !r->wraps)
                continue;
            const double width = std::max(0.0, r->width.value());
            if (std::abs(width - r->wrapWidth) <= kWrapTolerance)
                continue;
            r->wrapWidth = width;
            refreshIntrinsic(*r);
            remeasured = true;
        }
        if (!remeasured)
            return;
        m_solver.updateVariables();
    }
}

void LayoutSystem::add(std::unique_ptr<solver::Constraint> &slot, solver::Constraint constraint)
{
    Status status = m_solver.addConstraint(constraint);
    if (status == Status::UnsatisfiableConstraint && constraint.strength().isRequired()) {
        constraint = constraint.withStrength(Strength::priority(kBrokenRequiredPriority));
        status = m_solver.addConstraint(constraint);
        if (status == Status::Ok)
            m_broken.push_back({&slot, false});
    }
    if (status == Status::Ok)
        slot = std::make_unique<solver::Constraint>(constraint);
    else
        slot.reset();
}

void LayoutSystem::replace(std::unique_ptr<solver::Constraint> &slot,
                           const solver::Constraint &replacement)
{
    forgetBroken(slot);
    if (m_solver.replaceConstraint(*slot, replacement) == Status::Ok) {
        *slot = replacement;
        return;
    }
    if (!replacement.strength().isRequired())
        return;
    const solver::Constraint broken =
        replacement.withStrength(Strength::priority(kBrokenRequiredPriority));
    if (m_solver.replaceConstraint(*slot, broken) == Status::Ok) {
        *slot = broken;
        m_broken.push_back({&slot, false});
    }
}

void LayoutSystem::remove(std::unique_ptr<solver::Constraint> &slot)
{
    if (!slot)
        return;
    forgetBroken(slot);
    (void)m_solver.removeConstraint(*slot);
    slot.reset();
}

void LayoutSystem::forgetBroken(const std::unique_ptr<solver::Constraint> &slot)
{
    std::erase_if(m_broken, [&](const Broken &b) { return b.slot == &slot; });
}

void LayoutSystem::mendBroken()
{
    // Most contradictions last only while a screen is being put together
    // (a container still laid out by frame at size zero while its content is
    // constrained): each solve tries the broken constraints as required
    // again, and only those that still cannot hold are reported, once.
    for (auto it = m_broken.begin(); it != m_broken.end();) {
        std::unique_ptr<solver::Constraint> &slot = *it->slot;
        const solver::Constraint required = slot->withStrength(Strength::required());
        if (m_solver.replaceConstraint(*slot, required) == Status::Ok) {
            *slot = required;
            it = m_broken.erase(it);
            continue;
        }
        if (!it->reported)
            qCWarning(lcLayout) << "a required constraint contradicts the others; kept at priority"
                                << kBrokenRequiredPriority;
        it->reported = true;
        ++it;
    }
}

} // namespace ui
