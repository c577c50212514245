// The game-role card, the Me tab's binding row and the choice board's
// tiles over copies of the data pack's binding form: which values and
// which picture the card shows for each form, the row's two faces, the
// tiles in both states; the card and tiles drawn in day and night.
#include "BindingBundleCopy.h"
#include "UserCenterScreenFixture.h"

#include "usercenter/UserCenterData.h"
#include "usercenter/UserGameBindCell.h"
#include "usercenter/UserGameBindInfoView.h"
#include "usercenter/UserGameBindModelType1.h"
#include "usercenter/UserGameBindModelType2.h"

#include "core/KXAppEngine.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/testing/TouchInput.h"
#include "ui/text/Label.h"

#include <QFile>

namespace {

// The duel tag shows which keys a form names: the sample form gives "黄金-3" from this binding,
// while cardForm names duel_level alone and gives "黄金".
const QVariantMap kSampleBinding{{"role_name", "Ace"}, {"server_name", "电信一区"}, {"career", "法师"},
                                 {"level", "30"},      {"duel_level", "黄金"},       {"duel_stars", "3"}};

// A form of the card's five aliases; `career` and `level` are the extra
// members of those two fields.
QByteArray cardForm(const QString &career, const QString &level)
{
    // Both places stand inside the braces of an object, so callers pass bare members such as
    // "showfield": "level", joined by commas and without braces of their own. The two-argument
    // arg() fills both in one pass, so a percent sign in the first piece is not taken for the
    // second place.
    return QStringLiteral(R"({"data": [
        {"alias": "mainrolename", "showfield": "role_name"},
        {"alias": "mainroleserver", "showfield": "server_name"},
        {"alias": "mainrolecareer", %1},
        {"alias": "mainrolelevel", %2},
        {"alias": "duellevel", "showfield": "duel_level"}]})")
        .arg(career, level)
        .toUtf8();
}

// Compares channel by channel: with a tolerance of 12, a red of 234 matches 222 to 246. Only the
// first colour's alpha is tested, so the sampled pixel goes first and the expected colour second;
// a mostly transparent pixel fails however close its colour is.
bool cardColourNear(const QColor &a, const QColor &b, int tolerance = 12)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
           && std::abs(a.blue() - b.blue()) <= tolerance && a.alpha() > 200;
}

class UserGameBindInfoViewTest : public UserCenterScreenFixture {
protected:
    void SetUp() override
    {
        UserCenterScreenFixture::SetUp();
        bundle = std::make_unique<BindingBundleCopy>();
        bundle->writeGuide("tblcareer/total/total.json", R"({"data": [{"name": "法师", "icon_ossdata": "http://p/career"},
            {"name": "B", "icon_ossdata": "http://p/b"}, {"name": "Y", "icon_ossdata": "http://p/y"},
            {"name": "XY", "icon_ossdata": "http://p/xy"}, {"name": "A-B", "icon_ossdata": "http://p/whole"}]})");
        bundle->writeGuide("tbllevel/total/total.json", R"({"data": [{"name": "30", "icon_ossdata": "http://p/level"}]})");
    }
    void TearDown() override
    {
        // Released in the reverse order of SetUp, while the base fixture is still standing.
        bundle.reset();
        UserCenterScreenFixture::TearDown();
    }
    UserGameBindInfoView *card()
    {
        auto *made = UserGameBindInfoView::viewFromNib();
        // The card joins the view of the screen on top, so taps and drawing go through a real view
        // tree.
        navigation->topViewController()->view()->addSubview(made);
        return made;
    }

    std::unique_ptr<BindingBundleCopy> bundle;
};

} // namespace

TEST_F(UserGameBindInfoViewTest, TheCardReadsItsValuesAndPictureThroughTheForm)
{
    // Read before the loop, because the cases write or remove a guide file of this same name. The
    // assertion after it matters too: an unreadable sample would otherwise be written out as an
    // empty form and fail later with a misleading message.
    const QString sampleForm = QString::fromUtf8([] {
        QFile file(fnd::Bundle::resource("guide/gameUserInfoBindConfig.json"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }());
    ASSERT_FALSE(sampleForm.isEmpty());
    struct Case {
        const char *desc;
        QByteArray form; // empty: the sample form as the data pack ships it; "-": no form file
        QString game;
        QVariantMap binding;
        QString name, server, level, career, duel;
        // Whether the level badge shows. It is false for a level that is empty, for one the
        // binding lacks and for a form that can't be read.
        bool badge;
        QString picture;
    };
    // Has no server or duel keys, so its case expects those two texts to be empty while the name
    // and the level still show.
    const QVariantMap pair{{"career_a", "A"}, {"career_b", "B"}, {"level", "30"}, {"role_name", "Ace"}};
    const QString careerTable = R"("datasourcetable": "tblcareer")";
    // The career tag and the picture part ways here. career_a "A" and career_b "B" join to "A-B",
    // which the tag shows whole between two spaces on either side, while the picture is looked up
    // by "B". "X/Z/Y" has no dash, so it is cut at the last "/" and looked up by "Y". The second
    // and third cases share form and binding, so the game code alone decides between the career
    // and the level picture.
    const Case cases[] = {
        {"the sample form", "", "krov", kSampleBinding, "Ace", "电信一区", "30", "  法师  ", "黄金-3", true,
         "http://127.0.0.1:8765/files/images/green.jpg"},
        {"another game pictures the career", cardForm(R"("showfield": "career", )" + careerTable,
                                                        R"("showfield": "level", "datasourcetable": "tbllevel")"),
         "krov", kSampleBinding, "Ace", "电信一区", "30", "  法师  ", "黄金", true, "http://p/career"},
        {"vx pictures the level", cardForm(R"("showfield": "career", )" + careerTable,
                                           R"("showfield": "level", "datasourcetable": "tbllevel")"),
         "vx", kSampleBinding, "Ace", "电信一区", "30", "  法师  ", "黄金", true, "http://p/level"},
        {"two keys joined by - and a sub-table takes the last part",
         cardForm(R"("showfield": "career_a,career_b", "subdatasourcetable": "tblcareer", "valuesplit": "/")",
                  R"("showfield": "level")"),
         "krov", pair, "Ace", "", "30", "  A-B  ", "", true, "http://p/b"},
        {"no - : the part after the last valuesplit",
         cardForm(R"("showfield": "career", "subdatasourcetable": "tblcareer", "valuesplit": "/")",
                  R"("showfield": "level")"),
         "krov", QVariantMap{{"career", "X/Z/Y"}}, "", "", "", "  X/Z/Y  ", "", false, "http://p/y"},
        {"neither: the whole value", cardForm(R"("showfield": "career", "subdatasourcetable": "tblcareer")",
                                              R"("showfield": "level")"),
         "krov", QVariantMap{{"career", "XY"}, {"level", ""}}, "", "", "", "  XY  ", "", false, "http://p/xy"},
        {"no readable form", "-", "krov", kSampleBinding, "", "", "", "", "", false, ""},
    };
    for (const Case &c : cases) {
        if (c.form == "-")
            bundle->removeGuide("gameUserInfoBindConfig.json");
        else
            bundle->writeGuide("gameUserInfoBindConfig.json", c.form.isEmpty() ? sampleForm.toUtf8() : c.form);
        // The form file and the game code are both in place before the card is made and filled, so
        // the result does not hang on which of the two steps reads them.
        bundle->setGameCode(c.game);
        auto *view = card();
        view->setData(c.binding);
        EXPECT_EQ(view->nickName()->text(), c.name) << c.desc;
        EXPECT_EQ(view->serviceLabel()->text(), c.server) << c.desc;
        EXPECT_EQ(view->roleLevel()->text(), c.level) << c.desc;
        EXPECT_EQ(view->levelImageBtn()->isHidden(), !c.badge) << c.desc;
        EXPECT_EQ(view->professionNameBtn()->title(ui::ControlStateNormal), c.career) << c.desc;
        EXPECT_EQ(view->professionNameBtn()->isHidden(), c.career.isEmpty()) << c.desc;
        EXPECT_EQ(view->roleId()->title(ui::ControlStateNormal), c.duel) << c.desc;
        EXPECT_EQ(view->headImageAddress(), c.picture) << c.desc;
        // Without an address there must be no picture left either. Where there is one, only the
        // address is compared and no download is awaited.
        if (c.picture.isEmpty())
            EXPECT_TRUE(view->headImageView()->image().isNull()) << c.desc;
        // Each case needs a fresh card, since a card that is filled twice can keep a tag from the
        // earlier values.
        delete view;
    }
}

TEST_F(UserGameBindInfoViewTest, TheCardKeepsEmptyTagsIgnoresOtherValuesAndReportsTaps)
{
    // No picture table is named for either field, which keeps this test to the texts and the
    // badge.
    bundle->writeGuide("gameUserInfoBindConfig.json", cardForm(R"("showfield": "career")", R"("showfield": "level")"));
    auto *view = card();
    view->setData(kSampleBinding);
    // The same card takes both dictionaries, because only a second setData can tell a tag that is
    // kept from one that is cleared.
    QVariantMap second = kSampleBinding;
    second["career"] = "";
    second["duel_level"] = "";
    second["level"] = "";
    view->setData(second);
    EXPECT_EQ(view->professionNameBtn()->title(ui::ControlStateNormal), "  法师  ") << "an empty career keeps the tag";
    EXPECT_EQ(view->roleId()->title(ui::ControlStateNormal), "黄金") << "and an empty duel level its tag";
    EXPECT_TRUE(view->levelImageBtn()->isHidden());
    // "Ace" comes from the dictionary before, so a value of another type must return without
    // wiping what the card shows.
    view->setData(QVariant(QStringLiteral("not a dictionary")));
    EXPECT_EQ(view->nickName()->text(), "Ace");

    // No handler is set yet: this tap must pass without effect and must not be delivered later, so
    // two taps count as 1.
    ui::test::tap(view->bgBtn());
    int taps = 0;
    view->setGameCardClicked([&taps] { ++taps; });
    ui::test::tap(view->bgBtn());
    EXPECT_EQ(taps, 1);

    EXPECT_FALSE(view->needClear());
    // The data is set once more after the flag, and the background is read only then; a card that
    // is to be clear gets the flag before its data.
    view->setNeedClear(true);
    view->setData(kSampleBinding);
    EXPECT_EQ(view->contentView()->backgroundColor().alpha(), 0);
    view->setEnabelHilight(true);
    EXPECT_FALSE(view->bgBtn()->backgroundImage(ui::ControlStateHighlighted).isNull());
}

TEST_F(UserGameBindInfoViewTest, TheBindingRowHasAnUnboundAndABoundFace)
{
    // The dictionary is valid but has no keys, so the cell has to go by the keys and not by
    // whether the variant is valid. That decides between a height of 60 and one of 105.
    auto unbound = std::make_shared<UserCenterData>(UserCenterData{"绑定游戏角色", "3", "个人中心_LV", QVariantMap{}});
    auto bound = std::make_shared<UserCenterData>(UserCenterData{"绑定游戏角色", "", "", kSampleBinding});
    EXPECT_EQ(UserGameBindCell::cellHeight(std::any(bound)), 105);
    EXPECT_EQ(UserGameBindCell::cellHeight(std::any(unbound)), 60) << "a dictionary without keys";
    EXPECT_EQ(UserGameBindCell::cellHeight(std::any(QString("other"))), 60);

    // The caller owns the cell it gets back here, hence the unique_ptr.
    std::unique_ptr<UserGameBindCell> face(UserGameBindCell::cellWithData(std::any(unbound)));
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->gameBindView(), nullptr);
    face->setData(std::any(unbound));
    EXPECT_EQ(face->propmtLabel()->text(), "绑定游戏角色");
    EXPECT_EQ(face->numberLabel()->text(), "3");
    EXPECT_FALSE(face->headImageView()->image().isNull());
    face->setHighlighted(true);
    EXPECT_TRUE(face->arrowImageView()->isHighlighted());

    std::unique_ptr<UserGameBindCell> card(UserGameBindCell::cellWithData(std::any(bound)));
    ASSERT_NE(card, nullptr);
    ASSERT_NE(card->gameBindView(), nullptr) << "the second layout object, with a card";
    EXPECT_EQ(card->gameBindView()->frame().origin, ui::Point(0, 0));
    // Choosing a cell for some data does not fill it: the name stays empty until setData, so a row
    // needs both calls.
    EXPECT_TRUE(card->nickName().isEmpty());
    card->setData(std::any(bound));
    EXPECT_EQ(card->nickName(), "Ace");
    card->setData(std::any(QString("ignored")));
    EXPECT_EQ(card->nickName(), "Ace");
    int taps = 0;
    card->setGameCardClicked([&taps] { ++taps; });
    // Called on the card itself, not on the row, which shows that the row has passed its handler
    // on to the card.
    card->gameBindView()->btnClicked();
    EXPECT_EQ(taps, 1);

    // The bound face is the second object of the layout. A list of one has nothing at that place,
    // so bound data gets null and not the unbound face; an empty list gives null for unbound data
    // as well.
    std::vector<UserGameBindCell *> oneFace{new UserGameBindCell()};
    EXPECT_EQ(UserGameBindCell::cellWithData(std::any(bound), oneFace), nullptr) << "no bound face: no cell";
    EXPECT_EQ(UserGameBindCell::cellWithData(std::any(unbound), {}), nullptr);
}

TEST_F(UserGameBindInfoViewTest, TilesInBothStates)
{
    UserGameBindModelType1 picture(ui::Rect(0, 0, 70.5, 93.5));
    picture.setData(UserBindGameRoleModelData::createWithDictionary(QVariantMap{{"name", "法师"}}));
    EXPECT_EQ(picture.nameLabel()->text(), "法师");
    EXPECT_EQ(picture.imageView()->cornerRadius(), 5);
    EXPECT_EQ(picture.imageView()->borderWidth(), 0.5);
    EXPECT_EQ(picture.imageView()->borderColor(), KXAppEngine::colorForColorKey("L4"));
    EXPECT_TRUE(picture.imageView()->clipsToBounds());
    EXPECT_EQ(picture.nameLabel()->textColor(), KXAppEngine::colorForColorKey("T1"));
    EXPECT_TRUE(picture.selectedMark()->isHidden());
    // On a picture tile the choice shows in two places, the name's colour, which goes from T1 to
    // T7, and the mark, which comes out of hiding.
    picture.setBorderSelect(true);
    EXPECT_EQ(picture.nameLabel()->textColor(), KXAppEngine::colorForColorKey("T7"));
    EXPECT_FALSE(picture.selectedMark()->image().isNull());
    EXPECT_EQ(picture.selectedMark()->image(), ui::imageNamed("游戏角色选中"));
    EXPECT_FALSE(picture.selectedMark()->isHidden());
    picture.setBorderSelect(false);
    EXPECT_TRUE(picture.selectedMark()->isHidden());

    UserGameBindModelType2 text(ui::Rect(0, 0, 70.5, 38));
    text.setData(UserBindGameRoleModelData::createWithDictionary(QVariantMap{{"name", "打野"}}));
    EXPECT_EQ(text.nameLabel()->text(), "打野");
    EXPECT_TRUE(text.nameLabel()->adjustsFontSizeToFitWidth());
    EXPECT_EQ(text.contentView()->cornerRadius(), 5);
    EXPECT_EQ(text.contentView()->borderWidth(), 0.5);
    EXPECT_EQ(text.contentView()->borderColor(), KXAppEngine::colorForColorKey("L4"));
    EXPECT_EQ(text.nameLabel()->textColor(), KXAppEngine::colorForColorKey("T3"));
    // A text tile shows the choice by its fill: the border goes from 0.5 to 0 and the background
    // becomes BT1_normal. Taking the choice back must clear the fill again, which is read as an
    // alpha of 0.
    text.setBorderSelect(true);
    EXPECT_EQ(text.nameLabel()->textColor(), KXAppEngine::colorForColorKey("T4"));
    EXPECT_EQ(text.contentView()->backgroundColor(), KXAppEngine::colorForColorKey("BT1_normal"));
    EXPECT_EQ(text.contentView()->borderWidth(), 0);
    text.setBorderSelect(false);
    EXPECT_EQ(text.contentView()->backgroundColor().alpha(), 0);
    EXPECT_TRUE(KXAppEngine::colorForColorKey("BT3_normal_border").isValid()) << "in the day table";
}

TEST_F(UserGameBindInfoViewTest, CardAndTilesDrawnInDayAndNight)
{
    ui::View *root = navigation->topViewController()->view();
    auto *view = card();
    view->setData(kSampleBinding);
    // The positions keep the tiles from covering each other in the shots. The picture tile ends at
    // 140 + 93.5 = 233.5, above the text tiles at 250, and the first of those ends at 12 + 70.5 =
    // 82.5, left of the second at 105.5.
    auto *picture = new UserGameBindModelType1(ui::Rect(12, 140, 70.5, 93.5));
    picture->setData(UserBindGameRoleModelData::createWithDictionary(QVariantMap{{"name", "法师"}}));
    picture->setBorderSelect(true);
    root->addSubview(picture);
    auto *chosen = new UserGameBindModelType2(ui::Rect(12, 250, 70.5, 38));
    chosen->setData(UserBindGameRoleModelData::createWithDictionary(QVariantMap{{"name", "打野"}}));
    chosen->setBorderSelect(true);
    root->addSubview(chosen);
    auto *plain = new UserGameBindModelType2(ui::Rect(105.5, 250, 70.5, 38));
    plain->setData(UserBindGameRoleModelData::createWithDictionary(QVariantMap{{"name", "上单"}}));
    root->addSubview(plain);
    root->layoutIfNeeded();
    const DayAndNight shots = shotsInBothThemes("game-role-card");
    EXPECT_NE(shots.day, shots.night);

    for (bool night : {false, true}) {
        theme->switchToTheme(night ? KXThemeTypeNight : KXThemeTypeDay);
        // Layout runs again after the switch, so that the frames and colours read below belong to
        // the theme being tested.
        view->layoutIfNeeded();
        const QImage fine = view->snapshot(FineScale);
        const ui::Rect tag = view->professionNameBtn()->frame();
        // Half a point in from the left edge and halfway down meets the border line away from the
        // rounded corners and the title. The frame counts from the tag's parent view, so this
        // holds only while that view starts at the card's own corner. Points times FineScale give
        // pixels.
        const QColor border = fine.pixelColor(int((tag.x() + 0.5) * FineScale), int((tag.y() + tag.height() / 2) * FineScale));
        EXPECT_TRUE(cardColourNear(border, QColor("#ea503c"))) << "the career tag's fixed border, night " << night << " "
                                                     << border.name().toStdString();
        const QColor card = fine.pixelColor(int(5 * FineScale), int(5 * FineScale));
        EXPECT_TRUE(cardColourNear(card, KXAppEngine::colorForColorKey("B2"), 3)) << "B2 behind the card, night " << night;
    }
    // The loop ends in night, so day is set again before the tiles are drawn and their expected
    // colours looked up.
    theme->switchToTheme(KXThemeTypeDay);

    // Rounded tiles: the corner stays clear, a point inside the curve is filled.
    const QImage tile = chosen->snapshot(FineScale);
    const QColor fill = KXAppEngine::colorForColorKey("BT1_normal");
    // A radius of 5 puts the curve's centre at (5, 5). The point (0.6, 0.6) is 4.4 off on both
    // axes, about 6.2 from the centre and so outside; (2.5, 2.5) is about 3.5 from it and so
    // inside.
    EXPECT_LT(tile.pixelColor(int(0.6 * FineScale), int(0.6 * FineScale)).alpha(), 60) << "outside the radius of 5";
    EXPECT_TRUE(cardColourNear(tile.pixelColor(int(2.5 * FineScale), int(2.5 * FineScale)), fill)) << "inside the curve";
    EXPECT_TRUE(cardColourNear(tile.pixelColor(int(5 * FineScale), int(0.4 * FineScale)), fill)) << "the straight edge";
    const QImage framed = picture->snapshot(FineScale);
    EXPECT_LT(framed.pixelColor(int(0.6 * FineScale), int(0.6 * FineScale)).alpha(), 60) << "the picture's corner";
    // 35 is near the middle of the 70.5 wide tile, and 0.2 falls within the 0.5 border. The
    // tolerance of 40 leaves room for so thin a line to blend with what lies beside it.
    EXPECT_TRUE(cardColourNear(framed.pixelColor(int(35 * FineScale), int(0.2 * FineScale)), KXAppEngine::colorForColorKey("L4"), 40))
        << "the picture's L4 frame";
}
