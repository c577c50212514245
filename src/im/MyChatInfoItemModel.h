#pragma once

#include "im/MyModel.h"

#include <QString>
#include <QtGlobal>

#include <memory>

// One line of a chat's or a group's information page.
class MyChatInfoItemModel : public MyModel {
public:
    QString infoTitle;
    QString infoContent;
    std::shared_ptr<void> dataModel;
    quint64 type = 0;
    bool modifyPermission = false;
};
