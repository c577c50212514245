// The page's posts: pages of the user's own posts, likes, the post detail
// and topic links, the posts bar, and the fading title bar over the list.
#include "usercenter/UserDetailInfoVC.h"

#include "account/KXUser+Brel.h"
#include "account/KXUser.h"
#include "community/CommunityDetailMakers.h"
#include "community/NewFeedListCell.h"
#include "community/model/NewFeedListData.h"
#include "community/model/VZFeedListData.h"
#include "network/KXResponse.h"
#include "post/model/KXRequestManager+temp.h"
#include "core/BZInteractiveNavigationController.h"
#include "core/KXAppEngine.h"
#include "core/KXNamedScreen.h"
#include "core/kxconfig.h"
#include "core/kxscan.h"

#include "foundation/Error.h"
#include "ui/Screen.h"
#include "ui/controllers/NavigationBar.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controls/ImageNamed.h"
#include "ui/overlays/Toast.h"
#include "ui/table/TableView.h"
#include "ui/table/TableViewCell.h"
#include "ui/text/Font.h"

namespace {

// Asks for the first page of posts, where a later page is asked for by the sort value of the last
// post shown.
const QString kPostsTopSort = QStringLiteral("0");
const QString kPostsLiked = QStringLiteral("1");
// The screens are made by class name and filled by property name, so a renamed class or property
// needs the same change here.
const QString kPostsDetailScreen = QStringLiteral("VZFeedDetailVC");
const QString kPostsDetailProperty = QStringLiteral("feedID");
const QString kPostsTopicScreen = QStringLiteral("NewFeedDetailVC");
const QString kPostsTopicProperty = QStringLiteral("topicDictionary");
const QString kPostsBarKey = QStringLiteral("B2");
const QString kPostsBarPicture = QStringLiteral("动态_热门动态");
const QString kPostsBarTextKey = QStringLiteral("T6");
const QString kPostsBarLineKey = QStringLiteral("L1");
const QString kPostsBarTitle = QStringLiteral("动态");
constexpr ui::Rect kPostsBarIcon{12, 14.5, 5, 15};
constexpr double kPostsBarLabelGap = 10;
constexpr double kPostsBarLabelWidth = 100;
constexpr double kPostsBarFontSize = 14;
constexpr double kPostsBarLine = 0.5;
const QString kTitleColorKey = QStringLiteral("T11");
constexpr ui::Size kTitleSize{250, 44};
constexpr double kTitleY = 20;
constexpr double kTitleFontSize = 18;
constexpr double kTitleShadowAlpha = 0.3;
constexpr double kTitleShadowOffset = 1.5;
// Below this fraction the title bar stays fully hidden, so a slight scroll does not show a faint
// ghost of it.
constexpr double kTitleFadeFloor = 0.15;

// Takes the post out of a list item, or returns null for an empty item, another type or a base
// record that is no post. std::any_cast matches the stored type exactly and knows nothing of
// inheritance, so a pointer stored as the base type needs its own try and then a dynamic cast.
std::shared_ptr<NewFeedListData> postOf(const std::any &item)
{
    if (const auto *post = std::any_cast<std::shared_ptr<NewFeedListData>>(&item))
        return *post;
    // The list may hand its records back as plain records.
    if (const auto *record = std::any_cast<std::shared_ptr<KBaseContent>>(&item))
        return std::dynamic_pointer_cast<NewFeedListData>(*record);
    return nullptr;
}

} // namespace

// The sort value of the last post is the paging cursor. With a last post whose sort is "1520" the
// next page is asked for with "1520". A load from the top, or a list with no post to continue
// from, sends "0" instead.
void UserDetailInfoVC::tableVCGetDataWithLastItemPageDesc(KXModelTableViewController &tableVC,
                                                          const std::any &lastItem, unsigned, bool)
{
    const auto last = postOf(lastItem);
    fetchDynamicDataWithSort(tableVC.getDataFromTop() || !last ? kPostsTopSort : last->sort);
}

// Runs for a cell about to show a row. Cells of another class are passed over by the cast, and a
// post cell gets this page as its delegate.
void UserDetailInfoVC::tableVCSetContentCellIndexPath(KXModelTableViewController &, const std::any &,
                                                      ui::TableViewCell *cell, const ui::IndexPath &)
{
    if (auto *row = dynamic_cast<NewFeedListCell *>(cell)) {
        row->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        row->setDelegate(this);
    }
}

// A tap on the row hands the detail screen the id alone. Unlike goFeedDetail it passes no callback
// and leaves m_index as it was.
void UserDetailInfoVC::tableVCDidSelectRowAtIndexPathCellItem(KXModelTableViewController &, const ui::IndexPath &,
                                                              ui::TableViewCell *, const std::any &item)
{
    if (const auto post = postOf(item))
        KXNamedScreen::push(navigationController(), kPostsDetailScreen, {{kPostsDetailProperty, post->id}});
}

void UserDetailInfoVC::goArguments(const Post &record)
{
    goFeedDetail(record);
}

// A string is taken as a topic id and sent on as a dictionary with the single key "id". Anything
// else is treated as a post, and an argument that is neither becomes null in postOf, which
// goFeedDetail ignores.
void UserDetailInfoVC::talkLink(const std::any &argument)
{
    if (const auto *topicId = std::any_cast<QString>(&argument)) {
        KXNamedScreen::push(navigationController(), kPostsTopicScreen,
                            {{kPostsTopicProperty, QVariantMap{{QStringLiteral("id"), *topicId}}}});
        return;
    }
    goFeedDetail(postOf(argument));
}

// Opens the detail of a post through a fresh record that carries only the post's id and its
// author's id. A null post, or a page outside a navigation stack, does nothing.
void UserDetailInfoVC::goFeedDetail(const Post &record)
{
    if (!record || !navigationController())
        return;
    auto post = std::make_shared<VZFeedListData>();
    post->id = record->id;
    post->user_id = record->user_id;
    // Rows are matched by pointer, not by id, so only the very record held by the list sets
    // m_index. A post that is not in the list leaves the earlier index standing.
    const std::vector<std::any> &rows = m_tableVC->dataArray();
    for (size_t i = 0; i < rows.size(); ++i)
        if (postOf(rows[i]) == record)
            m_index = ui::IndexPath::forRow(int(i), 0);
    // The row's record follows what the detail learnt of the post.
    const BackData back = [record](const std::shared_ptr<VZFeedListData> &data) {
        if (!data)
            return;
        record->comment_count = data->comment_count;
        record->good_count = data->good_count;
        record->is_up = data->is_up;
    };
    // The maker set for posts comes first because it takes the callback as well. The general maker
    // is the fallback and receives the post alone.
    std::unique_ptr<ui::ViewController> detail;
    if (const PostDetailMaker &maker = postDetailMakerForPosts())
        detail = maker(post, back);
    else
        detail = CommunityDetailMakers::makePostDetail(post);
    // release() hands the raw pointer over to the navigation controller. Without it the unique_ptr
    // would delete the screen at the end of this method.
    if (detail)
        navigationController()->pushViewController(detail.release(), true);
}

// Likes a post from its cell. The record and cell change first and the request follows, so a count
// of "12" reads "13" before the server answers. A visitor is sent to log in, and the like runs
// again by itself after a successful login if both page and cell still exist.
void UserDetailInfoVC::like(const Post &record, NewFeedListCell *cell)
{
    if (!record || !cell)
        return;
    if (!KXUser::isLogin()) {
        const QPointer<UserDetailInfoVC> self(this);
        const QPointer<NewFeedListCell> row(cell);
        KXUserBrel::doLoginWithResult([self, record, row](bool success) {
            if (success && self && row)
                self->like(record, row);
        });
        return;
    }
    // A handle of -1 means that no like of this cell is under way. Any other value stops a second
    // tap from raising the count twice, so both callbacks below must put -1 back.
    if (cell->cellUpHandle() != -1)
        return;
    // Raised at once and kept: a refused like is not taken back.
    record->good_count = QString::number(kxscan::leadingInteger<qint64>(record->good_count) + 1);
    record->is_up = kPostsLiked;
    cell->likeSuccess();
    ui::Toast::show();
    // The cell may be destroyed before the answer comes. QPointer turns null then, and the handle
    // is left alone.
    const QPointer<NewFeedListCell> row(cell);
    cell->setCellUpHandle(KXRequestManagerTemp::useractionAddWithTargetType(
        QStringLiteral("0"), record->id, QStringLiteral("0"),
        [row](const KXResponse &, int) {
            ui::Toast::dismiss();
            if (row)
                row->setCellUpHandle(-1);
        },
        [row](const fnd::Error &error, int) {
            ui::Toast::showError(error.localizedDescription());
            if (row)
                row->setCellUpHandle(-1);
        }));
}

// Builds the posts bar on the first call and only reapplies its theme on later ones, so it can be
// called again after a theme change.
void UserDetailInfoVC::createDynamicNumberView()
{
    const double width = m_tableVC->tableView()->bounds().width();
    if (!m_dynamicNumberView) {
        // The bar sits a gap below the game binding card, or right under the header picture when
        // there is no card. This is read only while building, so a card made later does not move
        // the bar by itself.
        const double y = m_gameBindView ? m_gameBindView->frame().maxY() + CardGap : HeaderPictureHeight;
        m_dynamicNumberView = new ui::View(ui::Rect(0, y, width, PostsBarHeight));
        m_dynamicNumberView->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleTopMargin);
        m_dynamicNumberIcon = new ui::ImageView(kPostsBarIcon);
        m_dynamicNumberView->addSubview(m_dynamicNumberIcon);
        // The label starts right of the icon: 12 + 5 for the icon's right edge, plus a gap of 10,
        // gives x = 27.
        m_dynamicNumberLabel = new BaseLabel(
            ui::Rect(kPostsBarIcon.maxX() + kPostsBarLabelGap, 0, kPostsBarLabelWidth, PostsBarHeight));
        m_dynamicNumberLabel->setFont(ui::Font::systemFont(kPostsBarFontSize));
        m_dynamicNumberLabel->setText(kPostsBarTitle);
        m_dynamicNumberView->addSubview(m_dynamicNumberLabel);
        m_dynamicNumberLine = new ui::View(ui::Rect(0, PostsBarHeight - kPostsBarLine, width, kPostsBarLine));
        m_dynamicNumberLine->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleTopMargin);
        m_dynamicNumberView->addSubview(m_dynamicNumberLine);
        m_headerView->addSubview(m_dynamicNumberView);
    }
    kxconfig::setConfigBackground(m_dynamicNumberView, kPostsBarKey);
    m_dynamicNumberIcon->setImage(ui::imageNamed(kPostsBarPicture));
    kxconfig::setConfigText(m_dynamicNumberLabel, kPostsBarTextKey);
    kxconfig::setConfigBackground(m_dynamicNumberLine, kPostsBarLineKey);
}

// ---- title bar -------------------------------------------------------------------------------

void UserDetailInfoVC::createPlaceNavigationBar()
{
    // The title bar needs the interactive navigation controller, which supplies the picture. An
    // existing m_titleBarImage ends the method, so a repeated call adds no second title.
    auto *navigation = dynamic_cast<BZInteractiveNavigationController *>(navigationController());
    if (!navigation || m_titleBarImage)
        return;
    m_titleBarImage = navigation->navigationBarPlaceImage();
    // The picture goes below the navigation bar so that it does not cover the bar's buttons.
    navigation->view()->insertSubviewBelowSubview(m_titleBarImage, navigation->navigationBar());
    const double width = ui::Screen::bounds().width();
    // Centred on the screen: at a width of 375 the label starts at (375 - 250) / 2 = 62.5.
    m_titleLabel = new ui::OutlineLabel(ui::Rect((width - kTitleSize.width) / 2, kTitleY, kTitleSize.width, kTitleSize.height));
    m_titleLabel->setFont(ui::Font::boldSystemFont(kTitleFontSize));
    m_titleLabel->setTextAlignment(ui::TextAlignment::Center);
    m_titleLabel->setText(m_user ? m_user->nickname : QString());
    const QList<QColor> colors = KXAppEngine::arrayForColorKey(kTitleColorKey);
    // Two or more theme colours give a gradient from the first to the last with a soft shadow, and
    // a single one gives plain text. An empty list leaves the label's own colour.
    if (colors.size() >= 2) {
        m_titleLabel->setTextColor(Qt::white);
        m_titleLabel->setGradientColors(colors.first(), colors.last());
        QColor shadow(Qt::black);
        shadow.setAlphaF(kTitleShadowAlpha);
        m_titleLabel->setTextShadowColor(shadow);
        m_titleLabel->setTextShadowOffset(ui::Size(0, kTitleShadowOffset));
    } else if (!colors.isEmpty()) {
        m_titleLabel->setTextColor(colors.first());
    }
    m_titleBarImage->addSubview(m_titleLabel);
}

// Turns the scroll offset into an alpha from 0 to 1, reaching 1 once the header picture has
// scrolled up to the bar. If picture and bar differ by 200, an offset of 20 gives 0.1 and so 0,
// 100 gives 0.5, and 240 is capped at 1. The bar must be lower than the picture, or the division
// loses its meaning.
double UserDetailInfoVC::titleAlphaForOffset(double y, double barHeight)
{
    if (y < 0)
        return 0;
    const double r = y / (HeaderPictureHeight - barHeight);
    if (r > 1)
        return 1;
    if (r < kTitleFadeFloor)
        return 0;
    return r;
}

// Sets the title bar's alpha from the current scroll offset, or hides it outright when forced or
// while there is no table yet. It does nothing before createPlaceNavigationBar has run.
void UserDetailInfoVC::checkNavigationBarClearForce(bool force)
{
    if (!m_titleBarImage)
        return;
    if (force || !m_tableVC) {
        m_titleBarImage->setAlpha(0);
        return;
    }
    m_titleBarImage->setAlpha(
        titleAlphaForOffset(m_tableVC->tableView()->contentOffset().y, m_titleBarImage->frame().height()));
}
