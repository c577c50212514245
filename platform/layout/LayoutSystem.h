#pragma once

#include "layout/LayoutConstraint.h"
#include "solver/Solver.h"
#include "ui/Geometry.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace ui {

// One constraint system over views: four variables (the frame in the
// superview's coordinates) for every view a constraint involves, the
// constraints written in them, and what each such view brings of its own.
// A view laid out by frame (translatesAutoresizingMaskIntoConstraints) is
// pinned where its frame puts it; a view laid out by constraints keeps its
// intrinsic size within its hugging and compression-resistance priorities,
// and a multi-line label with no preferred width wraps at the width it is
// given. A constraint between views of different superviews is written in
// their nearest common ancestor's coordinates, through the positions of the
// views in between (scrolling offsets do not count: constraints place
// content).
//
// The engine keeps one live system and changes it incrementally; a fitting
// computation builds a short-lived one for one view's subtree.
class LayoutSystem {
public:
    LayoutSystem();
    ~LayoutSystem();
    LayoutSystem(const LayoutSystem &) = delete;
    LayoutSystem &operator=(const LayoutSystem &) = delete;

    // False when it cannot be written: no first view, no common ancestor, or
    // a position with neither a second view nor a superview. A required
    // constraint that contradicts the required ones present is kept at 999,
    // so it pulls as far as the others let it, and made required again at
    // the first solve where it fits (logged if it still does not).
    bool install(const LayoutConstraint &constraint);
    // Views whose records went with it are added to released, when given.
    void uninstall(const LayoutConstraint &constraint, std::vector<View *> *released = nullptr);
    bool isInstalled(const LayoutConstraint &constraint) const;
    void constantChanged(const LayoutConstraint &constraint);
    void priorityChanged(const LayoutConstraint &constraint);
    // The installed constraints that involve the view, as an item or as a
    // view on the way from an item to the common ancestor.
    std::vector<const LayoutConstraint *> constraintsThrough(View *view) const;
    std::vector<const LayoutConstraint *> installedConstraints() const;
    bool isEmpty() const { return m_installed.empty(); }
    // Every view of the system is in subtree (which then takes it along).
    bool liesWithin(const View *subtree) const;
    // The views install() would give variables to; empty when it would refuse.
    static std::vector<View *> viewsFor(const LayoutConstraint &constraint);

    void frameChanged(View *view);
    void intrinsicContentSizeChanged(View *view);
    // Follows a change of the view's translatesAutoresizingMaskIntoConstraints.
    void refreshMode(View *view);

    // For a fitting system: root is laid out by constraints whatever its
    // flag, sits at the origin and is pulled towards target at the given
    // priorities (1000: exactly).
    void setFittingRoot(View *root, const Size &target, float horizontalPriority,
                        float verticalPriority);

    bool needsSolve() const { return m_dirty; }
    void solve();

    bool contains(View *view) const { return m_records.count(view) != 0; }
    // In the system and laid out by it.
    bool isConstrained(View *view) const;
    Rect solvedFrame(View *view) const;
    // Constrained views whose solved frame is not the one last noted applied.
    std::vector<View *> movedViews() const;
    void noteApplied(View *view, const Rect &frame);

private:
    struct Record;
    struct Installed;
    struct AxisBounds;

    struct Placement;
    static bool place(const LayoutConstraint &constraint, Placement &placement);
    Record &retain(View *view, Installed &installed);
    void release(Record &record, const LayoutConstraint *constraint, std::vector<View *> *released);
    Record &createRecord(View *view);
    void removeRecord(Record &record);
    solver::Expression attribute(View *view, LayoutAttribute attribute, View *common,
                                 Installed &installed);
    void pinFrame(Record &record);
    void unpin(Record &record);
    void refreshIntrinsic(Record &record);
    void setBound(std::unique_ptr<solver::Constraint> &slot, const solver::Variable &variable,
                  solver::Relation relation, double metric, float priority);
    void refreshWrapping();
    void add(std::unique_ptr<solver::Constraint> &slot, solver::Constraint constraint);
    void replace(std::unique_ptr<solver::Constraint> &slot, const solver::Constraint &replacement);
    void remove(std::unique_ptr<solver::Constraint> &slot);
    void forgetBroken(const std::unique_ptr<solver::Constraint> &slot);
    void mendBroken();

    solver::Solver m_solver;
    std::unordered_map<View *, std::unique_ptr<Record>> m_records;
    std::unordered_map<const LayoutConstraint *, std::unique_ptr<Installed>> m_installed;
    std::vector<View *> m_intrinsicPending;
    // Required constraints held at 999 because they contradicted the others.
    struct Broken {
        std::unique_ptr<solver::Constraint> *slot;
        bool reported;
    };
    std::vector<Broken> m_broken;
    View *m_fittingRoot = nullptr;
    Size m_fittingTarget;
    float m_fittingPriority[2] = {0, 0};
    bool m_dirty = false;
};

} // namespace ui
