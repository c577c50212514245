#pragma once

// A page of message records as list rows with the page's list size: the
// announcement and reminder screens read their replies alike.

#include <QString>

#include <any>
#include <memory>
#include <vector>

struct MessagePage {
    std::vector<std::any> rows;
    QString listSize;
};

template <typename List>
MessagePage messagePageFromReply(const std::any &reply)
{
    MessagePage page;
    const auto *list = std::any_cast<std::shared_ptr<List>>(&reply);
    if (list && *list) {
        for (auto &record : (*list)->data.records())
            page.rows.emplace_back(std::move(record));
        page.listSize = (*list)->list_size;
    }
    return page;
}
