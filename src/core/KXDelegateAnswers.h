#pragma once

#include "core/KXModelTableViewControllerDelegate.h"

#include <typeinfo>
#include <utility>
#include <vector>

// What one delegate answered to "do you implement this interface?", kept
// while the delegate object and its dynamic type stay the same. A delegate
// whose type changes (one being destroyed reads as its base) or another
// delegate is asked afresh.
class KXDelegateAnswers {
public:
    using Cast = void *(*)(KXModelTableViewControllerDelegate *);

    // The delegate as the question's interface (the cast's result), or null.
    void *answer(KXModelTableViewControllerDelegate *delegate, const std::type_info &question, Cast cast);

private:
    const KXModelTableViewControllerDelegate *m_delegate = nullptr;
    const std::type_info *m_type = nullptr;
    std::vector<std::pair<const std::type_info *, void *>> m_answers;
};
