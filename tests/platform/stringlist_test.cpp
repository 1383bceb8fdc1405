/*
 * Checks how StringList splits text into lines, reads and writes name=value entries regardless of
 * case, and saves and loads files as UTF-8 with CRLF line ends.
 */
#include "platform/stringlist.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(StringList, SplitsOnEveryLineBreakAndJoinsWithCrLf) {
    struct Case {
        const char* text;
        QList<QString> lines;
    };
    // A trailing break adds no empty line, but each extra break does: "a\n\r" is "a" ended by \n,
    // then an empty line ended by \r.
    const Case cases[] = {
        {"", {}},
        {"a", {QStringLiteral("a")}},
        {"a\r\nb\nc\rd", {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                          QStringLiteral("d")}},
        {"a\r\n", {QStringLiteral("a")}},
        {"a\n\nb", {QStringLiteral("a"), QString(), QStringLiteral("b")}},
        {"\r\n", {QString()}},
        {"a\n\r", {QStringLiteral("a"), QString()}},
    };
    for (const auto& c : cases) {
        StringList list(QString::fromLatin1(c.text));
        EXPECT_EQ(list.Lines(), c.lines) << c.text;
    }
    StringList list(QStringLiteral("x\ny"));
    // Text ends every line with CRLF, including the last one.
    EXPECT_EQ(list.Text(), QStringLiteral("x\r\ny\r\n"));
}

TEST(StringList, NameValueAccessIgnoresCase) {
    StringList list(QStringLiteral("Server=1.2.3.4\r\nport=80\r\nplain\r\nkey=a=b"));
    EXPECT_EQ(list.Values(QStringLiteral("SERVER")), QStringLiteral("1.2.3.4"));
    // Only the first '=' splits name from value, so "key=a=b" gives "a=b".
    EXPECT_EQ(list.Values(QStringLiteral("key")), QStringLiteral("a=b"));
    EXPECT_EQ(list.Values(QStringLiteral("plain")), QString());
    EXPECT_EQ(list.IndexOfName(QStringLiteral("PORT")), 1);
    EXPECT_EQ(list.Names(2), QStringLiteral("plain"));
    list.SetValues(QStringLiteral("PORT"), QStringLiteral("8080"));
    // SetValues keeps the line's place but writes the name as passed.
    EXPECT_EQ(list.Strings(1), QStringLiteral("PORT=8080"));
    list.SetValues(QStringLiteral("new"), QStringLiteral("1"));
    EXPECT_EQ(list.Count(), 5);
    // An empty value removes the entry, so the count drops from 5 back to 4.
    list.SetValues(QStringLiteral("new"), QString());
    EXPECT_EQ(list.Count(), 4);
    EXPECT_THROW(list.Strings(4), std::out_of_range);
}

TEST(StringList, FilesRoundTripAsUtf8) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.txt"));
    StringList out(QStringLiteral("黄金\nsilver"));
    ASSERT_TRUE(out.SaveToFile(path));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The first line's UTF-8 bytes followed by CRLF, then "silver" and CRLF.
    EXPECT_EQ(f.readAll(), QByteArray("\xE9\xBB\x84\xE9\x87\x91\r\nsilver\r\n"));
    StringList in;
    ASSERT_TRUE(in.LoadFromFile(path));
    EXPECT_EQ(in.Lines(), out.Lines());
    EXPECT_FALSE(in.LoadFromFile(dir.filePath(QStringLiteral("missing"))));
    // A failed load still empties the list, so it held lines before the call and none after.
    EXPECT_TRUE(in.IsEmpty());
    EXPECT_FALSE(out.SaveToFile(dir.filePath(QStringLiteral("no/such/dir/file"))));
}

} // namespace
