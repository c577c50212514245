#pragma once

#include "comment/FaceBoardDelegate.h"
#include "comment/KXFaceboard.h"
#include "core/BaseLabel.h"
#include "core/BaseViewController.h"
#include "core/KXFadeColorButton.h"
#include "photos/AssetList.h"
#include "ui/controls/Button.h"
#include "ui/controls/TextView.h"
#include "ui/scroll/ScrollView.h"
#include "ui/text/Label.h"
#include "ui/text/TextRange.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class FeedDynamicTopicData;
class HotDynamicTopicData;

namespace fnd {
struct Notification;
}

// The editor of a new post (on the square, in the older community root, in
// a topic) and the full-screen editor of a reply, fixed by how it is made:
// a text of at most 800 UTF-16 units whose topic tags ("#title#") show in
// their own colour, an emoji board, up to nine pictures, and a hot-topic
// picker for posts. Sending checks the interval, the network, the login
// and system emoji, uploads the pictures one by one and then sends the
// post (dynamic.add) or the reply (dynamic.commentadd). Nothing typed is
// kept once the screen goes. Other subsystems make the reply editor by its
// class name, "VZDynamicPublish" (KXNamedScreen), with each argument under
// its property's name.
class VZDynamicPublish : public BaseViewController, public FaceBoardDelegate {
    Q_OBJECT
    Q_PROPERTY(QString parentID READ parentID WRITE setParentID)
    Q_PROPERTY(QString topicID READ topicID WRITE setTopicID)
    Q_PROPERTY(QString toUserID READ toUserID WRITE setToUserID)
    Q_PROPERTY(QString content READ content WRITE setContent)
    Q_PROPERTY(photos::AssetList imageArray READ imageArray WRITE setImageArray)
    Q_PROPERTY(SendSuccessBlock sendSuccessBlock READ sendSuccessBlock WRITE setSendSuccessBlock)

public:
    using SendSuccessBlock = std::function<void()>;

    // A new post without the topic button (the older community root).
    VZDynamicPublish();
    // initWithFeed: a new post; true adds the topic button (the square).
    explicit VZDynamicPublish(bool haveFeed);
    // initWithTopic: a post in the topic, whose tag stands above the text.
    explicit VZDynamicPublish(std::shared_ptr<FeedDynamicTopicData> topic);
    // initWithArguments:TopicID:to_User_ID:content:imageArray: a reply;
    // without a post id only the emoji button.
    VZDynamicPublish(QString parentID, QString topicID, QString toUserID, QString content,
                     photos::AssetList imageArray);
    ~VZDynamicPublish() override;

    // Registers the class under its name; harmless to repeat.
    static bool registerByName();

    // ---- what it was made with ----------------------------------------------------------
    const QString &parentID() const { return m_paraID; }
    const QString &topicID() const { return m_topicID; }
    const QString &toUserID() const { return m_toUserID; }
    // Setting any of the three makes the screen a reply editor.
    void setParentID(const QString &parentID);
    void setTopicID(const QString &topicID);
    void setToUserID(const QString &toUserID);
    // The text as preset, or as in the text view once it is built.
    QString content() const;
    void setContent(const QString &content);
    // The chosen pictures.
    const photos::AssetList &imageArray() const { return m_photoArray; }
    void setImageArray(const photos::AssetList &imageArray);
    // setContent:imageArray: a non-empty text and pictures, also after the
    // view is built (it builds it).
    void setContentImageArray(const QString &content, const photos::AssetList &imageArray);

    const SendSuccessBlock &sendSuccessBlock() const { return m_sendSuccessBlock; }
    void setSendSuccessBlock(SendSuccessBlock block) { m_sendSuccessBlock = std::move(block); }

    bool haveFeed() const { return m_haveFeed; }
    const std::shared_ptr<FeedDynamicTopicData> &topicData() const { return m_topicData; }
    bool isReply() const { return m_reply; }

    // ---- its parts ----------------------------------------------------------------------
    ui::TextView *textView() const { return m_content; }
    BaseLabel *topicLabel() const { return m_topicLabel; }
    const QStringList &btnarray() const { return m_btnarray; }
    ui::View *controlView() const { return m_controlView; }
    KXFaceboard *faceBoard() const { return m_faceBoard; }
    KXFadeColorButton *rightbutton() const { return m_rightbutton; }
    ui::Label *imageHintLbl() const { return m_imageHintLbl; }
    ui::Button *imageCountLbl() const { return m_imageCountLbl; }
    ui::ScrollView *imageScroll() const { return m_imageScroll; }
    // The control-bar button of that name, or null.
    ui::Button *controlButton(const QString &name) const;

    // ---- state ----------------------------------------------------------------------------
    bool isSelectFaceBoard() const { return m_isSelectFaceBoard; }
    bool isSelectImgBoard() const { return m_isSelectImgBoard; }
    bool pushToTopic() const { return m_pushToTopic; }
    ui::TextRange feedIndex() const { return m_feedIndex; }
    const QString &olderText() const { return m_olderText; }
    int getDataHandl() const { return m_getDataHandl; }
    qsizetype postCount() const { return m_postCount; }
    const QStringList &postImageIdArray() const { return m_postImageIdArray; }

    // ---- the text ------------------------------------------------------------------------
    // The input rules every edit meets before it is made.
    bool textViewShouldChangeTextInRange(ui::TextRange range, const QString &text);
    // After each edit, and after the emoji board typed a face.
    void textViewDidChange(ui::TextView *textView) override;
    // Colours the topic runs of the text (cut to 800) and selects feedIndex.
    void checkContentHaveFeed(const QString &text);
    // The send button is enabled exactly for a text or a picture.
    void checkparm();

    // ---- boards and keyboard ----------------------------------------------------------------
    void btnValueChange(ui::Button *sender);
    void keyboardValueChange(const fnd::Notification &notification);
    // Closes the keyboard and every board.
    void touchesBegan(const ui::TouchSet &touches, const ui::Event &event) override;
    void onBack();

    // ---- pictures and sending (VZDynamicPublish+Pictures.cpp) --------------------------------
    // The picker's result (null: the chosen pictures as they are) on the strip.
    void addPhotoFunc(const fnd::Notification *notification);
    void addImageFunc();
    void publishDynm();
    void postImageDynm();
    void popFunc();

    static constexpr int TextLimit = 800;
    static constexpr int MaxPictures = 9;
    static constexpr int ButtonTagBase = 1000;
    static constexpr int BoardTagBase = 2000;
    static constexpr int PictureBoardTag = 1999;
    static constexpr int PictureCellTagBase = 3000;
    static constexpr double ControlBarHeight = 45;
    static constexpr double BoardHeight = 217;
    static inline const QString EmojiButton = QStringLiteral("表情");
    static inline const QString PictureButton = QStringLiteral("图片");
    static inline const QString TopicButton = QStringLiteral("话题");
    static inline const QString Placeholder = QStringLiteral("说点什么吧...");
    static inline const QString TooLongFormat = QStringLiteral("最多输入%1字");
    static inline const QString LeaveQuestion = QStringLiteral("放弃发表后已输入的内容会丢失哦~");
    static inline const QString SendTimeLimitKey = QStringLiteral("f_send_topic_time_limit");

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewSwitchTheme() override;

private:
    void markReply();
    void initUI();
    void initContentUI();
    void initControlBar();
    void initBoards();
    void initImageBoard(ui::ScrollView *board);
    void initImageScroll(ui::View *container);
    void applyColors();
    void pickTopic();
    void insertTopic(const HotDynamicTopicData &topic);
    void controlBtnResignFirstResponse();
    void deselectControlButtons();
    void closeAll();
    void placeForBoardUp();
    void placeForAllDown();
    void leave();
    double topicHeight() const;
    ui::View *board(int index);
    ui::View *pictureContainer();

    // VZDynamicPublish+Pictures.cpp
    void refreshPictureCell(int index);
    void refreshPictureCounts();
    void removePicture(int index);
    void restartUploads();
    void postRequest(const QStringList &imageIds);
    void sendSucceeded();
    void sendFailed(const QString &message);
    QString timeLimitKey() const;
    bool isTooSoon() const;

    SendSuccessBlock m_sendSuccessBlock;
    bool m_haveFeed = false;
    bool m_reply = false;
    std::shared_ptr<FeedDynamicTopicData> m_topicData;
    QPointer<BaseLabel> m_topicLabel;
    QString m_paraID, m_topicID, m_toUserID;
    QString m_contentString;
    QPointer<ui::TextView> m_content;
    QStringList m_btnarray;
    QPointer<ui::View> m_controlView;
    QPointer<KXFaceboard> m_faceBoard;
    bool m_isSelectFaceBoard = false;
    bool m_isSelectImgBoard = false;
    bool m_pushToTopic = false;
    ui::TextRange m_feedIndex;
    QString m_olderText;
    QPointer<KXFadeColorButton> m_rightbutton;
    int m_getDataHandl = -1;
    // The running request was cancelled by the back button.
    bool m_cancelled = false;
    bool m_appeared = false;

    photos::AssetList m_photoArray;
    qsizetype m_postCount = 0;
    QStringList m_postImageIdArray;
    QPointer<ui::Label> m_imageHintLbl;
    QPointer<ui::Button> m_imageCountLbl;
    QPointer<ui::ScrollView> m_imageScroll;
    std::vector<QPointer<ui::View>> m_lines;
};
