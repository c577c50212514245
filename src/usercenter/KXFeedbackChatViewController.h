#pragma once

#include "core/BaseViewController.h"

#include "im/KeyboardHiding.h"
#include "im/MyChatToolBarViewDelegate.h"
#include "im/MyMoreViewDelegate.h"
#include "photos/ImagePickerController.h"
#include "ui/table/TableViewDataSource.h"
#include "ui/table/TableViewDelegate.h"

#include <QImage>
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <memory>

class MyChatToolBarView;
class MyModel;
namespace fnd {
struct Notification;
}
namespace net {
class HTTPRequestOperation;
}
namespace ui {
class TableView;
}

// The conversation of one feedback ticket with customer support: the
// question that opened it, support's replies and the user's follow-ups with
// time rows between them, paged from the server, and the input bar (text,
// an album picture or a camera photo) while the ticket is open. Nothing of
// it is kept on the device.
class KXFeedbackChatViewController : public BaseViewController,
                                     public KeyboardHiding,
                                     public MyChatToolBarViewDelegate,
                                     public MyMoreViewDelegate,
                                     public photos::ImagePickerControllerDelegate,
                                     public ui::TableViewDataSource,
                                     public ui::TableViewDelegate {
    Q_OBJECT

public:
    KXFeedbackChatViewController(const QString &feedbackID, const QString &questionType, const QString &status);
    ~KXFeedbackChatViewController() override;

    // The page of posts below the cursor ("0": the newest page).
    void getDataWithLastID(const QString &lastID);
    void hiddenKeyBoard() override;

    // Input bar
    void sendText(const QString &text) override;
    bool respondsToSendText() const override { return true; }
    void didChangeToolBarHight(double height) override;
    bool respondsToDidChangeToolBarHight() const override { return true; }
    // More panel
    void moreViewPhotoAction() override;
    void moreViewCameraAction() override;
    bool respondsToPhotoAction() const override { return true; }
    bool respondsToCameraAction() const override { return true; }

    void addPhotoFunc(const fnd::Notification &notification);
    void sendImageWithData(const QByteArray &data);
    // A null content is a picture post, a null attachment id a text post.
    void sendMessageWithAttachmentID(const QString &attachmentID, const QString &content);
    void willSendPcikerImage(const QImage &picture);
    void setProcessedMessage();
    // Where the camera photo taken at `now` is written before its upload.
    static QString uploadFilePath(const QDateTime &now);

    void imagePickerControllerDidFinishPickingMediaWithInfo(photos::ImagePickerController &picker,
                                                            const QVariantMap &info) override;
    void imagePickerControllerDidCancel(photos::ImagePickerController &picker) override;
    void imageSavedToPhotosAlbum(const QImage &picture, bool failed);

    int numberOfRows(ui::TableView &tableView, int section) override;
    ui::TableViewCell *cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    std::optional<double> heightForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    std::optional<double> heightForHeaderInSection(ui::TableView &tableView, int section) override;
    std::optional<double> heightForFooterInSection(ui::TableView &tableView, int section) override;

    const QString &feedbackID() const { return m_feedbackID; }
    const QString &questionType() const { return m_questionType; }
    const QString &status() const { return m_status; }
    const QString &lastID() const { return m_lastID; }
    const QString &loadString() const { return m_loadString; }
    double lastMsgTime() const { return m_lastMsgTime; }
    const QList<std::shared_ptr<MyModel>> &dataSource() const { return m_dataSource; }
    ui::TableView *tableView() const { return m_tableView; }
    MyChatToolBarView *toolbar() const { return m_toolbar; }
    bool isLoading() const { return !m_handle.isNull(); }

    static inline const QString ClassName = QStringLiteral("KXFeedbackChatViewController");
    static constexpr double ToolBarHeight = 46;
    static constexpr double ToolBarLift = 110;
    static constexpr int MaxTextLength = 200;
    static constexpr double TimeRowGap = 300;

protected:
    void viewDidLoad() override;

private:
    void buildViews();
    void pageArrived(const QString &cursor, const QVariant &data);
    void pageFailed(int code, const QString &message);
    QList<std::shared_ptr<MyModel>> rowsOfPage(const QVariantList &posts);
    std::shared_ptr<MyModel> rowOfPost(const QVariantMap &post) const;
    void scrollToLastRow();
    void track(net::HTTPRequestOperation *operation);
    void cancelRequests();

    QString m_feedbackID;
    QString m_questionType;
    QString m_status;
    QString m_lastID;
    QString m_loadString;
    QList<std::shared_ptr<MyModel>> m_dataSource;
    QList<std::shared_ptr<MyModel>> m_indexData;
    double m_lastMsgTime = 0;
    MyChatToolBarView *m_toolbar = nullptr;
    ui::TableView *m_tableView = nullptr;
    QPointer<photos::ImagePickerController> m_imagePicker;
    // The newest request on the newer stack, and every one still in flight
    // (a pull-down may run beside a send): leaving cancels them all.
    QPointer<net::HTTPRequestOperation> m_handle;
    QList<QPointer<net::HTTPRequestOperation>> m_inFlight;
    int m_uploadHandle = -1;
    bool m_tapHides = false;
};
