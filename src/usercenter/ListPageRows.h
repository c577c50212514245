#pragma once

#include "network/KXResponse.h"

#include <QString>

#include <any>
#include <vector>

// The rows a user-centre list shows for one page reply, and the reply's list
// size (which tells the list whether more pages follow).
struct ListPageRows {
    std::vector<std::any> rows;
    QString listSize;
};

// A page reply's records as list rows, each handed to `prepare` first; none
// for a reply that isn't a `Reply`.
template <class Reply, class Prepare>
ListPageRows listPageRows(const KXResponse &response, Prepare prepare)
{
    ListPageRows page;
    if (const auto reply = response.as<Reply>()) {
        for (const auto &record : reply->data.records()) {
            prepare(*record);
            page.rows.emplace_back(record);
        }
        page.listSize = reply->list_size;
    }
    return page;
}

template <class Reply>
ListPageRows listPageRows(const KXResponse &response)
{
    return listPageRows<Reply>(response, [](const auto &) {});
}
