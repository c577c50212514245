#include "ui/Pasteboard.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>

#include <gtest/gtest.h>

TEST(PasteboardTest, TextReadsBackAndPastesIntoATextInput)
{
    ui::Pasteboard &board = ui::Pasteboard::general();
    const int before = board.changeCount();
    board.setString(QStringLiteral("邀请码：10086"));

    EXPECT_EQ(board.string(), QStringLiteral("邀请码：10086"));
    EXPECT_TRUE(board.hasStrings());
    EXPECT_FALSE(board.hasURLs());
    EXPECT_EQ(board.changeCount(), before + 1);

    QLineEdit input;
    QTest::keyClick(&input, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(input.text(), QStringLiteral("邀请码：10086")) << "handed to the desktop's clipboard";
}

TEST(PasteboardTest, AUrlItemCarriesItsTextAndPlainTextReplacesIt)
{
    ui::Pasteboard &board = ui::Pasteboard::general();
    const QUrl link(QStringLiteral("http://127.0.0.1:8765/files/web/share.html?id=7"));
    board.setURL(link);
    EXPECT_EQ(board.url(), link);
    EXPECT_TRUE(board.hasURLs());
    EXPECT_EQ(board.string(), link.toString());
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->urls().size(), 1);
    EXPECT_EQ(data->urls().first(), link);

    board.setString(QStringLiteral("plain"));
    EXPECT_FALSE(board.url().isValid()) << "the URL item is gone with the new text";
    EXPECT_EQ(board.string(), QStringLiteral("plain"));

    board.setURL(QUrl());
    EXPECT_FALSE(board.hasURLs());
    EXPECT_FALSE(board.hasStrings()) << "an invalid address empties the pasteboard";
}

TEST(PasteboardTest, TextCopiedElsewhereBecomesTheItem)
{
    ui::Pasteboard &board = ui::Pasteboard::general();
    board.setURL(QUrl(QStringLiteral("https://127.0.0.1/a")));
    const int before = board.changeCount();

    QLineEdit input;
    input.setText(QStringLiteral("copied by hand"));
    input.selectAll();
    QTest::keyClick(&input, Qt::Key_C, Qt::ControlModifier);

    EXPECT_EQ(board.string(), QStringLiteral("copied by hand"));
    EXPECT_FALSE(board.hasURLs());
    EXPECT_EQ(board.changeCount(), before + 1);
}
