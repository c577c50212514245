#pragma once

#include "core/BaseViewController.h"
#include "core/KXKeyboardObserver.h"

#include "ui/table/TableViewDataSource.h"
#include "ui/table/TableViewDelegate.h"

#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <memory>

class AdditionalDescriptionTableViewCell;
class KXFeedbackModel;
namespace net {
class HTTPRequestOperation;
class PingService;
}
namespace ui {
class Button;
class TableView;
class TextField;
}

// The feedback form of one question type: its specific questions to choose
// from, the description with an optional photo, an optional QQ number and
// "提交", which starts a network diagnosis and sends the form with the
// diagnosis's latest line. While the keyboard is up the form slides up so
// that the description sits at the top.
class KXSubmitFeedbackViewController : public BaseViewController,
                                       public ui::TableViewDataSource,
                                       public ui::TableViewDelegate,
                                       private KXKeyboardObserver {
    Q_OBJECT

public:
    KXSubmitFeedbackViewController(const QString &ID, const QString &prompt, const QString &title);
    ~KXSubmitFeedbackViewController() override;

    void getData();
    void checkUpdateData();
    void startService();
    void updateData();
    void updateUserFeedbackInfoWithPhotoID(const QString &attachmentID);
    // JSON text to a map; none for null text; a parse error is logged.
    static std::optional<QVariantMap> dictionaryWithJsonString(const QString &json);
    // The input rules of the two fields, on the text as it would become.
    static bool acceptsQQ(const QString &resulting, const QString &inserted);
    static bool acceptsDescription(const QString &resulting) { return resulting.size() <= MaxDescription; }

    int numberOfSections(ui::TableView &tableView) override;
    int numberOfRows(ui::TableView &tableView, int section) override;
    ui::TableViewCell *cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    std::optional<double> heightForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    std::optional<double> heightForHeaderInSection(ui::TableView &tableView, int section) override;
    ui::View *viewForHeaderInSection(ui::TableView &tableView, int section) override;
    void didSelectRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    // A scroll by the user ends editing.
    void scrollViewDidScroll(ui::ScrollView &scrollView) override;
    // Where the form goes while the keyboard is up: the question rows and
    // their header above the top.
    double raisedTableY() const;

    QString parent_ID;
    QString prompt;
    QString child_ID;
    int selsetedCellNum = -1;
    QList<std::shared_ptr<KXFeedbackModel>> feedbackDataSource;
    AdditionalDescriptionTableViewCell *addCell = nullptr;
    ui::TextField *QQtextField = nullptr;
    QString text;
    QString pingUrl;
    std::unique_ptr<net::PingService> pingServices;
    QString ping;
    ui::View *head = nullptr;
    ui::TableView *tableview = nullptr;
    bool isLoading() const { return !m_handle.isNull() || m_uploadHandle != -1; }

    static constexpr int MaxDescription = 1000;
    static constexpr int MaxQQ = 10;
    // Pinged when the chosen question names no host.
    static inline const QString FallbackPingHost = QStringLiteral("FEEDBACK_PING_HOST");

protected:
    void viewDidLoad() override;

private:
    void keyboardWillShow(const QRectF &endFrame, double duration, unsigned curve) override;
    void keyboardWillHide(const QRectF &endFrame, double duration, unsigned curve) override;
    void moveTableTo(double y);
    void buildViews();
    ui::TableViewCell *qqCell();
    ui::TableViewCell *submitCell();
    void afterDeviceId();
    void cancelRequests();

    QPointer<net::HTTPRequestOperation> m_handle;
    int m_uploadHandle = -1;
    ui::TableViewCell *m_qqCell = nullptr;
    ui::TableViewCell *m_submitCell = nullptr;
};
