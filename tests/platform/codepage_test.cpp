/*
 * Checks the GBK conversions of QString, FromAnsi and ToAnsi, and the file helpers built on them.
 */
#include "platform/codepage.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(CodePage, GbkRoundTrip) {
    // "收盘价" in GBK
    const QByteArray gbk("\xCA\xD5\xC5\xCC\xBC\xDB");
    EXPECT_EQ(FromAnsi(gbk), QStringLiteral("收盘价"));
    EXPECT_EQ(ToAnsi(QStringLiteral("收盘价")), gbk);
    EXPECT_EQ(FromAnsi(QByteArray("MA5:MA(C,5);")), QStringLiteral("MA5:MA(C,5);"));
}

TEST(CodePage, BadBytesAndUnencodableCharactersAreReplaced) {
    // A lead byte with no trail byte at the end of the text
    EXPECT_EQ(FromAnsi(QByteArray("ab\xCA")), QStringLiteral("ab\uFFFD"));
    EXPECT_EQ(ToAnsi(QStringLiteral("a\U0001F600b")), QByteArray("a?b"));
}

TEST(CodePage, FilesAreReadAndWrittenInGbk) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("f.wfc"));
    ASSERT_TRUE(WriteAnsiFile(path, QStringLiteral("均线")));
    QString text;
    ASSERT_TRUE(ReadAnsiFile(path, text));
    EXPECT_EQ(text, QStringLiteral("均线"));
    // A missing file makes ReadAnsiFile return false.
    EXPECT_FALSE(ReadAnsiFile(dir.filePath(QStringLiteral("none.wfc")), text));
}

} // namespace
