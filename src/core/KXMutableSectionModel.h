#pragma once

#include <QVariantMap>

#include <any>
#include <memory>
#include <vector>

// One section of a sectioned list: what its header shows and its records.
// Lists hold sections as std::shared_ptr<KXMutableSectionModel> values.
class KXMutableSectionModel {
public:
    QVariantMap header;
    std::vector<std::any> data;

    static std::shared_ptr<KXMutableSectionModel> create(QVariantMap header = {}, std::vector<std::any> data = {})
    {
        auto section = std::make_shared<KXMutableSectionModel>();
        section->header = std::move(header);
        section->data = std::move(data);
        return section;
    }
};
