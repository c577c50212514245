#pragma once

#include "network/KXRequestManager.h"

#include "foundation/Error.h"

#include <QVariantList>
#include <QVariantMap>

#include <any>
#include <functional>
#include <vector>

// One page of the development server's "pagedlist.feed" (its pages count
// from 1, a list's from 0) out of `total` rows, its rows handed on as the
// records a paged list keeps.
inline void askPagedFeed(unsigned pageSize, unsigned pageIndex, int total,
                         std::function<void(const std::vector<std::any> &)> received,
                         std::function<void(const fnd::Error &)> failed)
{
    const QVariantMap params{{"page", QString::number(pageIndex + 1)},
                             {"pagesize", QString::number(pageSize)},
                             {"total", QString::number(total)}};
    KXRequestManager::POST_API_Param(
        KXRequestManager::makePostData(params, "pagedlist.feed"),
        [received = std::move(received)](const KXResponse &response, int) {
            std::vector<std::any> records;
            for (const QVariant &entry : response.map().value("data").toList())
                records.emplace_back(entry.toMap());
            received(records);
        },
        [failed = std::move(failed)](const fnd::Error &error, int) { failed(error); });
}
