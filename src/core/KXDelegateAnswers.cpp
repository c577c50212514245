#include "core/KXDelegateAnswers.h"

void *KXDelegateAnswers::answer(KXModelTableViewControllerDelegate *delegate, const std::type_info &question,
                                Cast cast)
{
    if (!delegate)
        return nullptr;
    const std::type_info *type = &typeid(*delegate);
    if (delegate != m_delegate || type != m_type) {
        m_delegate = delegate;
        m_type = type;
        m_answers.clear();
    }
    for (const auto &[asked, answer] : m_answers)
        if (asked == &question)
            return answer;
    void *answer = cast(delegate);
    m_answers.emplace_back(&question, answer);
    return answer;
}
