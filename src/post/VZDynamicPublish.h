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
// the opener's send-success block runs after a send of its own. Other
// subsystems make it by its class name, "VZDynamicPublish" (KXNamedScreen),
// with each argument under its property's name.
class VZDynamicPublish : public BaseViewController {
    Q_OBJECT
    Q_PROPERTY(QString parentID READ parentID WRITE setParentID)
    Q_PROPERTY(QString topicID READ topicID WRITE setTopicID)
    Q_PROPERTY(QString toUserID READ toUserID WRITE setToUserID)
    Q_PROPERTY(QString content READ content WRITE setContent)
    Q_PROPERTY(photos::AssetList imageArray READ imageArray WRITE setImageArray)
    Q_PROPERTY(SendSuccessBlock sendSuccessBlock READ sendSuccessBlock WRITE setSendSuccessBlock)

public:
    using SendSuccessBlock = std::function<void()>;

    VZDynamicPublish() = default;
    VZDynamicPublish(QString parentID, QString topicID, QString toUserID, QString content,
                     photos::AssetList imageArray);
    ~VZDynamicPublish() override;

    const QString &parentID() const { return m_parentID; }
    const QString &topicID() const { return m_topicID; }
    const QString &toUserID() const { return m_toUserID; }
    // The text as opened, or as edited since the view loaded.
    QString content() const;
    const photos::AssetList &imageArray() const { return m_imageArray; }

    const SendSuccessBlock &sendSuccessBlock() const { return m_sendSuccessBlock; }
    void setSendSuccessBlock(SendSuccessBlock block) { m_sendSuccessBlock = std::move(block); }
    void setParentID(const QString &parentID) { m_parentID = parentID; }
    void setTopicID(const QString &topicID) { m_topicID = topicID; }
    void setToUserID(const QString &toUserID) { m_toUserID = toUserID; }
    // Before the view loads; the text view holds the text after.
    void setContent(const QString &content) { m_content = content; }
    void setImageArray(const photos::AssetList &imageArray) { m_imageArray = imageArray; }

    // Registers the class under its name; harmless to repeat.
    static bool registerByName();

    ui::TextView *textView() const { return m_textView; }

protected:
    void viewDidLoad() override;

private:
    QString m_parentID;
    QString m_topicID;
    QString m_toUserID;
    QString m_content;
    photos::AssetList m_imageArray;
    SendSuccessBlock m_sendSuccessBlock;
    QPointer<ui::TextView> m_textView;
};
