#include "core/kxcell.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

struct Record {
    QString title;
};

class RecordCell : public ui::TableViewCell {
public:
    using ui::TableViewCell::TableViewCell;
};

} // namespace

TEST(kxcellTest, CellsKeepTheirRecordAndTablesMakeThemFromTheNib)
{
    ui::TableViewCell cell;
    EXPECT_EQ(kxcell::data(&cell), nullptr);
    auto record = std::make_shared<Record>(Record{"first"});
    kxcell::setData(&cell, record);
    ASSERT_NE(kxcell::dataAs<std::shared_ptr<Record>>(&cell), nullptr);
    EXPECT_EQ((*kxcell::dataAs<std::shared_ptr<Record>>(&cell))->title, "first");
    EXPECT_EQ(kxcell::dataAs<int>(&cell), nullptr) << "another type";
    kxcell::setData(&cell, {});
    EXPECT_EQ(kxcell::data(&cell), nullptr);

    EXPECT_EQ(kxcell::cellHeight(record), 44);
    EXPECT_EQ(kxcell::cellHeight({}), 44);

    ui::TableView table(ui::Rect(0, 0, 320, 200));
    table.registerCell("record", kxcell::nib<RecordCell>());
    ui::TableViewCell *made = table.dequeueReusableCell("record", ui::IndexPath{0, 0});
    EXPECT_NE(dynamic_cast<RecordCell *>(made), nullptr);
    EXPECT_EQ(made->reuseIdentifier(), "record");
    delete made;
}
