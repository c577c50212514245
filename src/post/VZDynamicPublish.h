#pragma once

#include "core/BaseViewController.h"
#include "photos/AssetList.h"
#include "ui/controls/TextView.h"

#include <QPointer>
#include <QString>

#include <functional>

// The full-screen comment editor, opened from the comment keyboard with the
// reply target, the unsent text and the picked pictures. For now it only
// shows the text for further editing and keeps what it was opened with;
// the opener's send-success block runs after a send of its own.
class VZDynamicPublish : public BaseViewController {
    Q_OBJECT

public:
    VZDynamicPublish(QString parentID, QString topicID, QString toUserID, QString content,
                     photos::AssetList imageArray);
    ~VZDynamicPublish() override;

    const QString &parentID() const { return m_parentID; }
    const QString &topicID() const { return m_topicID; }
    const QString &toUserID() const { return m_toUserID; }
    // The text as opened, or as edited since the view loaded.
    QString content() const;
    const photos::AssetList &imageArray() const { return m_imageArray; }

    const std::function<void()> &sendSuccessBlock() const { return m_sendSuccessBlock; }
    void setSendSuccessBlock(std::function<void()> block) { m_sendSuccessBlock = std::move(block); }

    ui::TextView *textView() const { return m_textView; }

protected:
    void viewDidLoad() override;

private:
    QString m_parentID;
    QString m_topicID;
    QString m_toUserID;
    QString m_content;
    photos::AssetList m_imageArray;
    std::function<void()> m_sendSuccessBlock;
    QPointer<ui::TextView> m_textView;
};
