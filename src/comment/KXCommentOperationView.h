#pragma once

#include "core/KXThemeProtocol.h"

#include "ui/View.h"
#include "ui/controls/ImageView.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class KXCommentsData;
class KXToCommentsData;
class NewsHotCommentModelData;
class NewsHotCommentModelDataParent;
class VZFeedDetailData;
class VZFeedDetailDataComments;
class FeedTopicCommendCell;
class KBaseContent;

namespace ui {
class Button;
class ViewController;
}

// The bubble of "复制", "举报" and "删除" a long press on a comment brings
// up, on a clear overlay over the host's view. Copy and report are done
// here; delete only asks and hands both records to the host's block. News,
// match and live-room hosts give a news comment (type 0, never "删除"),
// post hosts a floor or a sub-comment (type 1). A host makes one sheet per
// long press; hiden() takes it away, and it goes with the next turn of the
// loop unless someone adds it again.
namespace ui {
class ViewController;
}

class KXCommentOperationView : public ui::View, public KXThemeProtocol {
    Q_OBJECT

public:
    using DeleteBlock =
        std::function<void(const std::shared_ptr<VZFeedDetailData> &, const std::shared_ptr<VZFeedDetailDataComments> &)>;
    using HideBlock = std::function<void()>;

    // initWithType: the main screen's bounds at 0,0, clear, tagged ViewTag.
    explicit KXCommentOperationView(int type);
    // The sheet of a news comment or of the comment it quotes (type 0: never
    // "删除"), reporting from the controller; hiding clears the touched
    // cell's highlight, then runs `hidden`. Not shown yet.
    static KXCommentOperationView *newsCommentSheet(const std::shared_ptr<KBaseContent> &record,
                                                    FeedTopicCommendCell *cell, ui::ViewController *controller,
                                                    HideBlock hidden);
    ~KXCommentOperationView() override;

    int operationType() const { return m_operationType; }

    // Not kept alive by the sheet.
    std::shared_ptr<NewsHotCommentModelData> hotCommentData() const { return m_hotCommentData.lock(); }
    void setHotCommentData(const std::shared_ptr<NewsHotCommentModelData> &record) { m_hotCommentData = record; }
    const std::shared_ptr<NewsHotCommentModelDataParent> &hotParentCommntData() const { return m_hotParentCommntData; }
    void setHotParentCommntData(std::shared_ptr<NewsHotCommentModelDataParent> record);
    // A floor, or the news comment once converted.
    const std::shared_ptr<VZFeedDetailData> &feedData() const { return m_feedData; }
    void setFeedData(std::shared_ptr<VZFeedDetailData> record);
    // A sub-comment, or the quoted news comment once converted.
    const std::shared_ptr<VZFeedDetailDataComments> &feedCommentData() const { return m_feedCommentData; }
    void setFeedCommentData(std::shared_ptr<VZFeedDetailDataComments> record);
    // Declared for the hosts; the sheet does not read them.
    const std::shared_ptr<KXCommentsData> &commentsData() const { return m_commentsData; }
    void setCommentsData(std::shared_ptr<KXCommentsData> record);
    const std::shared_ptr<KXToCommentsData> &toCommentsData() const { return m_toCommentsData; }
    void setToCommentsData(std::shared_ptr<KXToCommentsData> record);

    // Presents the report screen.
    ui::ViewController *inController() const { return m_inController; }
    void setInController(ui::ViewController *controller) { m_inController = controller; }
    // How far the overlay sits below the host view's top when shown; setting
    // it moves nothing.
    double frameY() const { return m_frameY; }
    void setFrameY(double y) { m_frameY = y; }
    // Kept for the host; the sheet does not read it.
    bool showPointYAdd() const { return m_showPointYAdd; }
    void setShowPointYAdd(bool on) { m_showPointYAdd = on; }
    const DeleteBlock &deleteBlock() const { return m_deleteBlock; }
    void setDeleteBlock(DeleteBlock block) { m_deleteBlock = std::move(block); }
    const HideBlock &hide() const { return m_hide; }
    void setHide(HideBlock block) { m_hide = std::move(block); }

    // Builds the items from the records, hangs the bubble from the point's y
    // (overlay coordinates), centred on the screen whatever the point's x,
    // and adds the overlay to the host view.
    void showAtPoint(const ui::Point &point, ui::View *inView);
    // showAtPoint over the host's view now, or after delayMs (while a list
    // scrolls the pressed row into room). The sheet has no parent until it
    // shows, so a host gone by then takes it with it: it is deleted.
    static void showOnHost(KXCommentOperationView *sheet, ui::ViewController *host, const ui::Point &point,
                           int delayMs);
    // Runs `hide`, then leaves the host view. Nothing while not on one.
    void hiden();
    // Takes the sheet off the view without running its `hide`.
    static void hiddenInView(ui::View *view);

    // The item texts of the last showing, left to right.
    const QStringList &items() const { return m_items; }
    ui::View *bgView() const { return m_bgView; }
    ui::ImageView *bg() const { return m_bg; }
    const QList<ui::Button *> &buttons() const { return m_buttons; }

    // A touch that reaches the overlay missed every item.
    void touchesBegan(const ui::TouchSet &touches, const ui::Event &event) override;
    void viewSwitchTheme() override;

    static constexpr int ViewTag = 901020;
    static constexpr int ButtonTagBase = 1000;
    static constexpr double ItemWidth = 60;
    static constexpr double BubbleHeight = 53;
    // The bubble's lower edge is its artwork's shadow, outside the buttons.
    static constexpr double ButtonHeight = BubbleHeight - 5;

    static inline const QString CopyTitle = QStringLiteral("复制");
    static inline const QString ReportTitle = QStringLiteral("举报");
    static inline const QString DeleteTitle = QStringLiteral("删除");
    static inline const QString CopiedText = QStringLiteral("复制成功");
    static inline const QString OfflineText = QStringLiteral("网络已断开，请连接后重试");
    static inline const QString DeleteQuestion = QStringLiteral("确定删除这条评论吗？");
    static inline const QString CancelTitle = QStringLiteral("取消");
    static inline const QString ConfirmTitle = QStringLiteral("确定");
    static inline const QString BubblePicture = QStringLiteral("动态-回复背景");

private:
    void convertNewsRecords();
    QStringList buildItems() const;
    bool mayDelete() const;
    void buildBubble();
    void itemTapped(const QString &title);
    void copyContent();
    void report();
    void askDelete();

    int m_operationType = 0;
    std::weak_ptr<NewsHotCommentModelData> m_hotCommentData;
    std::shared_ptr<NewsHotCommentModelDataParent> m_hotParentCommntData;
    std::shared_ptr<VZFeedDetailData> m_feedData;
    std::shared_ptr<VZFeedDetailDataComments> m_feedCommentData;
    std::shared_ptr<KXCommentsData> m_commentsData;
    std::shared_ptr<KXToCommentsData> m_toCommentsData;
    QPointer<ui::ViewController> m_inController;
    double m_frameY = 0;
    bool m_showPointYAdd = false;
    DeleteBlock m_deleteBlock;
    HideBlock m_hide;

    QStringList m_items;
    QPointer<ui::View> m_bgView;
    QPointer<ui::ImageView> m_bg;
    QList<ui::Button *> m_buttons;
};
