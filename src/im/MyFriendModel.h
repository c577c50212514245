#pragma once

#include "im/MyFriendModelData.h"

#include "network/KXArray.h"

// The reply of the friend-list, black-list and chat-registration actions:
// the whole envelope, its users in `data` (always a list, empty when the
// reply has none). is_update, list_size and version are kept as sent.
class MyFriendModel : public KBaseContent {
public:
    QString code;
    KXArrayOf<MyFriendModelData> data;
    QString message;
    QString is_update;
    QString list_size;
    QString version;

    // Whether the reply's "data" was a list: a reply without one leaves the
    // lists as they were.
    bool dataIsList() const { return m_dataIsList; }
    void didParse(const SourceValues &source) override
    {
        m_dataIsList = source(QStringLiteral("data")).typeId() == QMetaType::QVariantList;
    }

    KX_RECORD(MyFriendModel, KBaseContent, code, data, message, is_update, list_size, version)

private:
    bool m_dataIsList = false;
};
