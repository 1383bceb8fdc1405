// The formula editor: splitting and joining formula texts, the compile check, the function help,
// the dialog's handlers, and the chart command that opens it and stores the result.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QApplication>
#include <QKeyEvent>

#include "chart/editfunc.h"
#include "chart/modalrunner.h"
#include "chart/editfunc_text.h"
#include "chart/formula_files.h"
#include "chart/gp.h"
#include "chartsupport.h"
#include "platform/codepage.h"
#include "platform/messagesink.h"
#include "platform/stringlist.h"

namespace {

// Tests the formula editor from its text helpers up to the chart command. SplitFormulaText turns a
// formula text into a FormulaParts of header values, parameter rows, body and notes, and
// JoinFormulaText writes such parts back in a fixed order. FormulaCompiles, FindFunctionHelp,
// UpperOutsideQuotes and IsFormulaFileName are checked as free functions. The TEditFunc1 dialog is
// then driven through its handlers, with a RecordingMessageSink catching each message it shows.
// EditFormulaTest runs TGP::EditFormula in a temporary working directory with a gs folder, a
// ScopedModalRunner operating the dialog, and checks the pane, the written .wfc bytes and the
// repaint.
QString lines(std::initializer_list<const char*> list) {
    QStringList out;
    for (const char* line : list)
        out.append(QString::fromUtf8(line));
    // The CRLF join matches the line ends of the formula files on disk, so a text built here can
    // be compared with file contents or fed to the split as a file would be.
    return out.join(QStringLiteral("\r\n"));
}

// Keeps items separate for comparing with Body, Notes and JoinFormulaText output, which are lists,
// not joined text.
QStringList list(std::initializer_list<const char*> items) {
    QStringList out;
    for (const char* item : items)
        out.append(QString::fromUtf8(item));
    return out;
}

// Each row runs one text through SplitFormulaText and compares all five results; no input holds a
// plain NAME:=INPUT(...) statement, so the first parameter row must stay empty every time.
TEST(EditFuncText, SplitsHeaderParametersNotesAndBody) {
    // name, title and drawK are what the header lines should yield; body and notes are the
    // remaining statement and note lines, in text order.
    struct Case {
        const char* what;
        QString text;
        const char* name;
        const char* title;
        bool drawK;
        QStringList body;
        QStringList notes;
    };
    // First row traced: TECHNAME=XYZ then TECHNAME:=ABC yields ABC, the later := value replacing
    // the = value; both header lines leave the body. A TECHTITLE= line leaves the body but is not
    // read. A note is a line starting with # in column 0, stored without the #; an indented one
    // stays a statement, and a lone # gives an empty note.
    const Case cases[] = {
        {"TECHNAME:= wins over TECHNAME=",
         lines({"TECHNAME=XYZ", "TECHNAME:=ABC", "A:C;"}),
         "ABC",
         "",
         false,
         list({"A:C;"}),
         {}},
        {"TECHNAME= alone", lines({"techname=xyz", "A:C;"}), "XYZ", "", false, list({"A:C;"}), {}},
        {"only TECHTITLE:= is read, both leave the body",
         lines({"TECHTITLE=NO", "A:C;", "TECHTITLE:=说明"}),
         "",
         "说明",
         false,
         list({"A:C;"}),
         {}},
        // Used to drop DRAWKLINE statements with the DRAWK header line.
        {"DRAWK in any case; a DRAWKLINE statement stays",
         lines({"drawk=true", "DRAWKLINE(H,O,L,C);", "B:O;"}),
         "",
         "",
         true,
         list({"DRAWKLINE(H,O,L,C);", "B:O;"}),
         {}},
        {"header keys with blanks and either sign",
         lines({" DRAWK := TRUE", "TECHNAME = N1", "TECHNAMEX=1;", "TECHTITLE : = T"}),
         " N1", // the value as written
         "",
         true,
         list({"TECHNAMEX=1;", "TECHTITLE : = T"}),
         {}},
        {"single-quoted text keeps its case",
         lines({"TechName:=abc", "drawtext(c>o,h,'Buy here'),colorred;"}),
         "ABC",
         "",
         false,
         list({"DRAWTEXT(C>O,H,'Buy here'),COLORRED;"}),
         {}},
        {"DRAWK other than TRUE", lines({"DRAWK=YES", "B:O;"}), "", "", false, list({"B:O;"}), {}},
        {"notes in text order, cut at the first character",
         lines({"#第一", "A:C;", " #缩进的不是", "#", "#第三"}), "", "", false,
         list({"A:C;", " #缩进的不是"}), list({"第一", "", "第三"})},
        // The line after a note that mentions INPUT stays in the body.
        {"a note mentioning INPUT is a note only", lines({"#N:=INPUT(1,9,5,5) 周期", "A:MA(C,5);"}),
         "", "", false, list({"A:MA(C,5);"}), list({"N:=INPUT(1,9,5,5) 周期"})},
    };
    // SCOPED_TRACE tags every failure with the row's description, since the same checks run for
    // each row.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const FormulaParts parts = SplitFormulaText(c.text);
        EXPECT_EQ(parts.Name, QString::fromUtf8(c.name));
        EXPECT_EQ(parts.Title, QString::fromUtf8(c.title));
        EXPECT_EQ(parts.DrawK, c.drawK);
        EXPECT_EQ(parts.Body, c.body);
        EXPECT_EQ(parts.Notes, c.notes);
        // The INPUT call in the last row sits inside a note, so it must not fill a parameter row.
        EXPECT_TRUE(parts.Params[0].Name.isEmpty());
    }
    // 3000 characters after the # exceed the limit; the split keeps exactly MaxNoteLength of them.
    const QString longNote = QLatin1Char('#') + QString(3000, QLatin1Char('x'));
    EXPECT_EQ(SplitFormulaText(longNote).Notes.value(0).size(), FormulaParts::MaxNoteLength);
}

// Only a line made of a name, = or :=, and an INPUT call with a closing semicolon becomes a row;
// blanks and lower case are allowed, as the Q line shows, while trailing terms (+1), a missing
// assignment or a name merely containing INPUT keep the line in the body.
TEST(EditFuncText, OnlyPlainInputLinesBecomeRows) {
    QStringList source;
    source << QStringLiteral("X:=INPUT(1,10,5,5)+1;") << QStringLiteral("A:MA(C,X);")
           << QStringLiteral("NOCOLON INPUT(2)") << QStringLiteral("MYINPUT:=C;")
           << QStringLiteral("Q = input( 1 , 9 ,3,4 ) ;");
    // P3 to P18 add sixteen plain INPUT lines: Q takes row 0 and P3 to P17 take rows 1 to 15,
    // filling all sixteen rows, so P18 finds none free and stays in the body.
    for (int i = 3; i <= 18; ++i)
        source << QStringLiteral("P%1:=INPUT(0,%1,%1,%1);").arg(i);
    // A bare LF join here, while other cases use CRLF, so the split must accept both line ends.
    const FormulaParts parts = SplitFormulaText(source.join(QLatin1Char('\n')));
    // Used to take every line holding INPUT as a row: the +1, MYINPUT and the 17th row were lost.
    EXPECT_EQ(parts.Body, list({"X:=INPUT(1,10,5,5)+1;", "A:MA(C,X);", "NOCOLON INPUT(2)",
                                "MYINPUT:=C;", "P18:=INPUT(0,18,18,18);"}));
    const FormulaParamRow& q = parts.Params[0];
    // Blanks around each argument are trimmed; the fourth argument, 4, is not kept, only min, max
    // and default.
    EXPECT_EQ(QStringList({q.Name, q.Min, q.Max, q.Default}), list({"Q", "1", "9", "3"}));
    EXPECT_EQ(parts.Params[15].Name, QStringLiteral("P17"));

    // Each row is written back with its default in both the third and fourth slots, so Q's 4
    // becomes 3, while body lines, the unmatched P18 included, come back as they were.
    const QStringList joined = JoinFormulaText(parts);
    EXPECT_TRUE(joined.contains(QStringLiteral("Q:=INPUT(1,9,3,3);")));
    EXPECT_TRUE(joined.contains(QStringLiteral("P17:=INPUT(0,17,17,17);")));
    EXPECT_TRUE(joined.contains(QStringLiteral("X:=INPUT(1,10,5,5)+1;")));
    EXPECT_TRUE(joined.contains(QStringLiteral("P18:=INPUT(0,18,18,18);"))) << "kept in the body";
}

// Letters outside single quotes are raised; text between a pair of quotes keeps its case,
// non-Latin text passes unchanged, and an empty pair '' closes at once so the next letter is
// raised.
TEST(EditFuncText, UpperCaseLeavesQuotedText) {
    const std::pair<const char*, const char*> cases[] = {
        {"a:'x y'+b", "A:'x y'+B"},
        {"'open\nnext", "'open\nNEXT"}, // a quote left open ends with its line
        {"中文abc", "中文ABC"},
        {"''a", "''A"},
    };
    for (const auto& [text, upper] : cases)
        EXPECT_EQ(UpperOutsideQuotes(QString::fromUtf8(text)), QString::fromUtf8(upper)) << text;
}

// Output order: TECHNAME, TECHTITLE when not blank, DRAWK always, then rows in index order, then
// body, then notes. The name is upper-cased with its inner blank kept (my line to MY LINE), while
// the title keeps its surrounding blanks.
TEST(EditFuncText, JoinsInFixedOrder) {
    FormulaParts parts;
    parts.Name = QStringLiteral("my line");
    parts.Title = QStringLiteral(" desc ");
    parts.DrawK = false;
    // Row 0's four fields are trimmed before writing, so ' N ', ' 1', '9 ', ' 3 ' give
    // N:=INPUT(1,9,3,3);.
    parts.Params[0] = {QStringLiteral(" N "), QStringLiteral(" 1"), QStringLiteral("9 "),
                       QStringLiteral(" 3 ")};
    parts.Params[1] = {QStringLiteral("M"), QStringLiteral("1"), QStringLiteral("9"),
                       QStringLiteral("  ")}; // empty default: the parameter disappears
    parts.Params[2] = {QStringLiteral("P"), QStringLiteral("1"), QString(),
                       QStringLiteral("5")}; // so does one with an empty maximum
    // Row 5 is written as K:=INPUT(9,1,x,x); unordered limits and all; rows 3 and 4, never set,
    // leave no line.
    parts.Params[5] = {QStringLiteral("K"), QStringLiteral("9"), QStringLiteral("1"),
                       QStringLiteral("x")}; // not checked: only the compile check applies
    // Body lines are copied as they stand, the empty one included; each note gets a # in front, so
    // the empty note after a non-blank one gives a lone #.
    parts.Body = list({"A:MA(C,N);", ""});
    parts.Notes = list({"用法", ""});
    EXPECT_EQ(JoinFormulaText(parts),
              list({"TECHNAME:=MY LINE", "TECHTITLE:= DESC ", "DRAWK=FALSE", "N:=INPUT(1,9,3,3);",
                    "K:=INPUT(9,1,x,x);", "A:MA(C,N);", "", "#用法", "#"}));

    // A title of blanks only is left out, so DRAWK=TRUE follows the name directly; with every note
    // blank, no # line is written at all, unlike the lone # above.
    parts.Title = QStringLiteral("  ");
    parts.DrawK = true;
    parts.Notes = list({" ", ""});
    EXPECT_EQ(JoinFormulaText(parts).mid(0, 2), list({"TECHNAME:=MY LINE", "DRAWK=TRUE"}));
    EXPECT_FALSE(JoinFormulaText(parts).last().startsWith(QLatin1Char('#')))
        << "blank notes are not written";
}

// The check compiles the text against the given TGS, yet the program's source and statement count
// must come out unchanged whether the text compiles or not; the accepted text includes header,
// INPUT and note lines, so those do not break the compile.
TEST(EditFuncText, CompileCheckLeavesTheProgramAlone) {
    TGS program;
    ASSERT_TRUE(program.SetFormula(QStringLiteral("OLD:C;")));
    const QString before = program.GetSource();
    const int statements = program.Statements.Count();
    EXPECT_TRUE(FormulaCompiles(program, lines({"TECHNAME:=T", "DRAWK=FALSE", "N:=INPUT(1,9,3,3);",
                                                "A:MA(C,N);", "#说明"})));
    EXPECT_FALSE(FormulaCompiles(program, lines({"TECHNAME:=T", "A:MA(C,N;"})));
    EXPECT_EQ(program.GetSource(), before);
    EXPECT_EQ(program.Statements.Count(), statements);
}

// A block starts at the first line whose first word, after trimming, equals the name exactly, and
// runs to the next blank or blanks-only line. AAA stops at the empty line; BB starts at an
// indented line and takes in a line beginning with AAA; AA, an empty name and a word from inside a
// line find nothing.
TEST(EditFuncText, HelpIsFoundByNameAndSpace) {
    const QString notes = lines(
        {"AAA 第一", "用法: AAA", "", "  BB 第二  ", "AAA 第二次", "例如: BB", " ", "CC 第三"});
    struct Case {
        const char* name;
        QStringList help;
    };
    const Case cases[] = {
        {"AAA", list({"AAA 第一", "用法: AAA"})},
        {"BB", list({"BB 第二", "AAA 第二次", "例如: BB"})}, // trimmed; a blank line ends it
        {"CC", list({"CC 第三"})},
        {"AA", {}},
        {"", {}},
        {"第一", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindFunctionHelp(notes, QString::fromUtf8(c.name)), c.help) << c.name;

    QStringList longBlock{QStringLiteral("LONG 长")};
    for (int i = 0; i < 150; ++i)
        longBlock << QStringLiteral("line %1").arg(i);
    const QStringList help =
        FindFunctionHelp(longBlock.join(QLatin1Char('\n')), QStringLiteral("LONG"));
    ASSERT_EQ(help.size(), MaxHelpLines);
    EXPECT_EQ(help.last(), QStringLiteral("line 99"));
}

// Walks the whole built-in help text: every listed name must have a block, the blocks must appear
// in list order, and each must read as help.
TEST(EditFuncText, HelpTextHoldsEveryListedName) {
    const QStringList names = list({"INPUT",
                                    "MOD",
                                    "PARTLINE",
                                    "BTX",
                                    "HIGH",
                                    "H",
                                    "LOW",
                                    "L",
                                    "CLOSE",
                                    "C",
                                    "VOL",
                                    "V",
                                    "OPEN",
                                    "ADVANCE",
                                    "DECLINE",
                                    "AMOUNT",
                                    "ASKPRICE",
                                    "ASKVOL",
                                    "BIDPRICE",
                                    "BIDVOL",
                                    "BUYVOL",
                                    "SELLVOL",
                                    "ISBUYORDER",
                                    "ISSELLORDER",
                                    "SGN",
                                    "REVRRSE",
                                    "ATE",
                                    "TIME",
                                    "YEAR",
                                    "MONTH",
                                    "WEEK",
                                    "DAY",
                                    "HOUR",
                                    "MINUTE",
                                    "FROMOPEN",
                                    "DRAWNULL",
                                    "BACKSET",
                                    "BARSCOUNT",
                                    "CURRBARSCOUNT",
                                    "TOTALBARSCOUNT",
                                    "BARSLAST",
                                    "BARSSINCE",
                                    "COUNT",
                                    "HHV",
                                    "HHVBARS",
                                    "LLV",
                                    "LLVBARS",
                                    "REVERSE",
                                    "REF",
                                    "REFDATE",
                                    "SUM",
                                    "FILTER",
                                    "SUMBARS",
                                    "SMA",
                                    "MA",
                                    "DMA",
                                    "MEMA",
                                    "EXPMEMA",
                                    "RANGE",
                                    "CONST",
                                    "CROSS",
                                    "LONGCROSS",
                                    "UPNDAY",
                                    "DOWNNDAY",
                                    "NDAY",
                                    "EXIST",
                                    "EVERY",
                                    "LAST",
                                    "NOT",
                                    "IF",
                                    "IFF",
                                    "IFN",
                                    "MAX",
                                    "MIN",
                                    "ACOS",
                                    "ASIN",
                                    "ATAN",
                                    "COS",
                                    "SIN",
                                    "TAN",
                                    "EXP",
                                    "LN",
                                    "LOG",
                                    "SQRT",
                                    "ABS",
                                    "POW",
                                    "CEILING",
                                    "FLOOR",
                                    "INTPART",
                                    "AVEDEV",
                                    "DEVSQ",
                                    "FORCAST",
                                    "SLOPE",
                                    "STD",
                                    "STDP",
                                    "VAR",
                                    "VARP",
                                    "BLOCKSETNUM",
                                    "HORCALC",
                                    "COST",
                                    "PEAK",
                                    "PEAKBARS",
                                    "SAR",
                                    "SARTURN",
                                    "TROUGH",
                                    "TROUGHBARS",
                                    "WINNER",
                                    "LWINNER",
                                    "PWINNER",
                                    "COSTEX",
                                    "PPART",
                                    "ZIG",
                                    "PLOYLINE",
                                    "DRAWLINE",
                                    "DRAWKLINE",
                                    "STICKLINE",
                                    "DRAWICON",
                                    "DRAWTEXT",
                                    "COLOR",
                                    "COLORBLACK",
                                    "COLORBLUE",
                                    "COLORGREEN",
                                    "COLORCYAN",
                                    "COLORRED",
                                    "COLORMAGENTA",
                                    "COLORBROWN",
                                    "COLORLIGRAY",
                                    "COLORLIBLUE",
                                    "COLORLIGREEN",
                                    "COLORLICYAN",
                                    "COLORLIRED",
                                    "COLORLIMAGENTA",
                                    "COLORYELLOW",
                                    "COLORWHITE",
                                    "LINETHICK",
                                    "STICK",
                                    "COLORSTICK",
                                    "VOLSTICK",
                                    "LINESTICK",
                                    "CROSSDOT",
                                    "CIRCLEDOT",
                                    "POINTDOT"});
    // The count guards the list itself, so an entry dropped or added by mistake fails here before
    // the loop.
    ASSERT_EQ(names.size(), 142);
    const QString text = FunctionHelpText();
    const QStringList textLines = StringList(text).Lines();
    // Each name is found, at a line after the previous name's, and its help reads as help.
    int previous = -1;
    for (const QString& name : names) {
        const QStringList help = FindFunctionHelp(text, name);
        ASSERT_FALSE(help.isEmpty()) << name.toStdString();
        const int at = static_cast<int>(textLines.indexOf(help.first()));
        // Strictly rising line positions mean each block lies after the previous name's, so the
        // list follows the order of the help text.
        EXPECT_GT(at, previous) << name.toStdString();
        previous = at;
        // The markers are searched in the joined block, so one anywhere in the block counts.
        EXPECT_TRUE(help.join(QString()).contains(QStringLiteral("用法")) ||
                    help.join(QString()).contains(QStringLiteral("返回")))
            << name.toStdString();
    }
    // The INPUT block is compared in full: it runs through the example's header lines and
    // statements up to DRAWK:=TRUE.
    EXPECT_EQ(FindFunctionHelp(text, QStringLiteral("INPUT")),
              list({"INPUT 可调节输入参数", "返回当前设定值",
                    "用法: N:=INPUT(最小值，最大值，缺省值，当前值)", "例如:", "布林线",
                    "TECHNAME=BOLL", "DRAWK=TRUE", "N:=INPUT(1,100,20,20)", "P:=INPUT(1,100,2,2)",
                    "BOLL:EMA(CLOSE,N);", "UPPER:BOLL+2*STD(CLOSE,N);",
                    "LOWER:BOLL-2*STD(CLOSE,N);", "CLOSE,COLORRED;", "DRAWK:=TRUE"}));
    // Two lines begin with CURRBARSCOUNT: the first starts the help.
    EXPECT_EQ(FindFunctionHelp(text, QStringLiteral("CURRBARSCOUNT")).first(),
              QStringLiteral("CURRBARSCOUNT 到最后交易日的周期数"));
    // The block exists, as the next check confirms, but its first word carries a parenthesised
    // suffix, so the exact-word match finds nothing for EMA.
    EXPECT_TRUE(FindFunctionHelp(text, QStringLiteral("EMA")).isEmpty())
        << "its block begins EMA(或EXPMA)";
    EXPECT_TRUE(text.contains(QStringLiteral("\nEMA(或EXPMA) ")));
}

// A name must yield a file directly inside the formula folder: inner dots, inner or outer blanks
// and no-break spaces pass; empty or blanks-only names, . and .., slashes, backslashes, a drive
// colon, and any C0, DEL or C1 control character anywhere are refused.
TEST(EditFuncText, FormulaFileNamesStayDirectlyInTheFormulaFolder) {
    const char* good[] = {"MACD", " 新线 ", "A.B", "..x", "A B", "A\u00a0B", "\u00a0MACD"};
    // Used to accept sub-folders and names starting with a separator.
    const char* bad[] = {"",     "  ",        "..",    "..\\x", "a/../../b", " .. ", ".",
                         "sub\\x", "/etc/x", "c:x", "a\tb", "a\x01z",
                         // Control characters at the ends, and C1 ones anywhere, used to pass.
                         "\x01MACD", "MACD\x1f", "MACD\t", "\nMACD", "MACD\x7f", "A\u0085B",
                         "\u0080MACD", "MACD\u009f"};
    for (const char* name : good)
        EXPECT_TRUE(IsFormulaFileName(QString::fromUtf8(name))) << name;
    for (const char* name : bad)
        EXPECT_FALSE(IsFormulaFileName(QString::fromUtf8(name))) << name;
}

// The dialog, driven through its handlers.
class EditorDialogTest : public ::testing::Test {
protected:
    // Messages the dialog shows land in sink; members are destroyed in reverse order, so scoped
    // goes before sink.
    RecordingMessageSink sink;
    ScopedMessageSink scoped{&sink};
    // A fresh editor per test, so result() starts out Rejected until a handler accepts.
    TEditFunc1 editor;

    // The split fields are read after both calls, so the tests see the text as a shown dialog
    // holds it.
    void open(const QString& text) {
        editor.SetFormulaText(text);
        editor.show();
    }
};

// The list must hold exactly the names of a fresh TGS's function table, sorted; clicking a name
// puts its help block in Memo2, and EMA, which has no block under its bare name, clears Memo2.
TEST_F(EditorDialogTest, ListsTheFunctionTableSorted) {
    EXPECT_EQ(editor.windowTitle(), QStringLiteral("公式编辑器"));
    EXPECT_EQ(editor.size(), QSize(TEditFunc1::DesignedWidth, TEditFunc1::DesignedHeight));
    QStringList items;
    for (int i = 0; i < editor.FuncList->count(); ++i)
        items << editor.FuncList->item(i)->text();
    TGS program;
    EXPECT_EQ(items.size(), program.GetFuncList()->FuncNames.Count());
    EXPECT_TRUE(items.contains(QStringLiteral("MA")));
    EXPECT_TRUE(std::is_sorted(items.begin(), items.end()));

    // The selection is set first and FuncListClick then reads it, the order a real click gives.
    const auto click = [&](const QString& name) {
        const auto found = editor.FuncList->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        editor.FuncList->setCurrentItem(found.first());
        editor.FuncListClick();
    };
    click(QStringLiteral("HHV"));
    // The help lines are joined with LF, so the name line is followed by a newline.
    EXPECT_TRUE(editor.Memo2->toPlainText().startsWith(QStringLiteral("HHV 最高值\n")));
    click(QStringLiteral("EMA"));
    EXPECT_TRUE(editor.Memo2->toPlainText().isEmpty());
}

TEST_F(EditorDialogTest, ShowingSplitsTheText) {
    // Header lines fill the name, description and main-pane box, the INPUT line fills row 0, the
    // rest of the body goes to Memo1 and the notes, without their #, to Memo3, one per line.
    open(lines({"TECHNAME=XYZ", "TECHTITLE:=均线", "DRAWK=FALSE", "N:=INPUT(1,100,20,20);",
                "MA1:MA(C,N);", "#说明一", "#说明二"}));
    EXPECT_EQ(editor.e_Name->text(), QStringLiteral("XYZ"));
    EXPECT_EQ(editor.Title->text(), QStringLiteral("均线"));
    EXPECT_FALSE(editor.drawk->isChecked());
    EXPECT_EQ(editor.le_c[0]->text(), QStringLiteral("N"));
    EXPECT_EQ(editor.ed_min[0]->text(), QStringLiteral("1"));
    EXPECT_EQ(editor.ed_max[0]->text(), QStringLiteral("100"));
    EXPECT_EQ(editor.ed_default[0]->text(), QStringLiteral("20"));
    EXPECT_EQ(editor.Memo1->toPlainText(), QStringLiteral("MA1:MA(C,N);"));
    EXPECT_EQ(editor.Memo3->toPlainText(), QStringLiteral("说明一\n说明二"));

    // The caret position, counted from 1.
    QTextCursor caret = editor.Memo1->textCursor();
    caret.movePosition(QTextCursor::End);
    editor.Memo1->setTextCursor(caret);
    editor.Memo1->insertPlainText(QStringLiteral("\nAB"));
    EXPECT_EQ(editor.StatusLabels[0]->text(), QStringLiteral("2"));
    EXPECT_EQ(editor.StatusLabels[1]->text(), QStringLiteral("3"));

    // The statement defining MA1 is removed together with its line break, so only the inserted AB
    // line is left.
    editor.deletekey(QStringLiteral("MA1"));
    EXPECT_EQ(editor.Memo1->toPlainText(), QStringLiteral("AB"));
}

// FlatGP4Click is the save handler: a blank name and a body that fails to compile are each refused
// with one message, leaving the dialog open, Rejected and its fields as typed; only a passing text
// is accepted.
TEST_F(EditorDialogTest, SavingChecksNameAndCompile) {
    open(lines({"TECHNAME:=ABC", "A:MA(C,5);"}));
    editor.e_Name->setText(QStringLiteral("  "));
    editor.FlatGP4Click();
    EXPECT_EQ(sink.Shown, QList<QString>{QStringLiteral("公式名称不能为空")});
    EXPECT_EQ(editor.result(), QDialog::Rejected);

    // The lower-case name is accepted and written upper-cased in the saved text below.
    editor.e_Name->setText(QStringLiteral("abc"));
    editor.Memo1->setPlainText(QStringLiteral("A:MA(C,5;"));
    editor.FlatGP4Click();
    EXPECT_EQ(sink.Shown.value(1), QStringLiteral("公式编译不成功，请检查公式"));
    EXPECT_EQ(editor.result(), QDialog::Rejected);
    EXPECT_EQ(editor.Memo1->toPlainText(), QStringLiteral("A:MA(C,5;")) << "fields unchanged";
    EXPECT_TRUE(editor.isVisible());

    // Rows 0 to 3 are empty and row 4 is filled, so the only INPUT line written is N's; Memo3's
    // empty middle line becomes a lone # note.
    editor.Memo1->setPlainText(QStringLiteral("A:MA(C,N);"));
    editor.drawk->setChecked(false);
    editor.le_c[4]->setText(QStringLiteral("N"));
    editor.ed_min[4]->setText(QStringLiteral("1"));
    editor.ed_max[4]->setText(QStringLiteral("9"));
    editor.ed_default[4]->setText(QStringLiteral("5"));
    editor.Memo3->setPlainText(QStringLiteral("用法\n\n完"));
    editor.FlatGP4Click();
    // Still the two earlier messages: the successful save shows none.
    EXPECT_EQ(sink.Shown.size(), 2);
    EXPECT_EQ(editor.result(), QDialog::Accepted);
    // FormulaText joins with LF, unlike the CRLF of files, and holds no TECHTITLE line because the
    // description field is empty.
    EXPECT_EQ(editor.FormulaText(),
              QStringList({QStringLiteral("TECHNAME:=ABC"), QStringLiteral("DRAWK=FALSE"),
                           QStringLiteral("N:=INPUT(1,9,5,5);"), QStringLiteral("A:MA(C,N);"),
                           QStringLiteral("#用法"), QStringLiteral("#"), QStringLiteral("#完")})
                  .join(QLatin1Char('\n')));
}

// Only N:=INPUT(1,9,3,3); qualifies as a row, so it fills row 0 though it comes late in the text;
// saving moves it up after the header, ahead of every other statement, which keep their order and
// quoted text.
TEST_F(EditorDialogTest, SavingKeepsEveryStatement) {
    // Used to save only X:=INPUT(1,10,5,5); and A:X; of this body.
    open(lines({"TECHNAME:=T", "DRAWKLINE(H>O,H,O,L,C);", "X:=INPUT(1,10,5,5)+1;", "MYINPUT:=C;",
                "A:X;", "N:=INPUT(1,9,3,3);", "DRAWTEXT(C>O,H,'Up'),COLORRED;"}));
    EXPECT_EQ(editor.le_c[0]->text(), QStringLiteral("N"));
    EXPECT_TRUE(editor.le_c[1]->text().isEmpty());
    editor.FlatGP4Click();
    ASSERT_EQ(editor.result(), QDialog::Accepted) << sink.Shown.value(0).toStdString();
    EXPECT_EQ(editor.FormulaText(),
              lines({"TECHNAME:=T", "DRAWK=FALSE", "N:=INPUT(1,9,3,3);", "DRAWKLINE(H>O,H,O,L,C);",
                     "X:=INPUT(1,10,5,5)+1;", "MYINPUT:=C;", "A:X;",
                     "DRAWTEXT(C>O,H,'Up'),COLORRED;"})
                  .replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

// exec() runs a nested event loop; the zero-delay timer clicks from inside it, Button1 ending the
// loop with Accepted and Button2 with Rejected.
TEST_F(EditorDialogTest, ExecEndsWithTheButtons) {
    editor.SetFormulaText(lines({"TECHNAME:=ABC", "A:MA(C,5);"}));
    // A guard so a dialog that does not close cannot hang the test.
    QTimer guard;
    guard.setSingleShot(true);
    // If the loop is still running after five seconds, done(-1) ends it, so the comparison fails
    // on -1.
    QObject::connect(&guard, &QTimer::timeout, &editor, [this] { editor.done(-1); });
    guard.start(5000);
    QTimer::singleShot(0, &editor, [this] { editor.Button1->click(); });
    EXPECT_EQ(editor.exec(), QDialog::Accepted);

    // A second editor with no text set at all: the cancel button alone still ends exec with
    // Rejected.
    TEditFunc1 second;
    QTimer::singleShot(0, &second, [&second] { second.Button2->click(); });
    EXPECT_EQ(second.exec(), QDialog::Rejected);
}

TEST_F(EditorDialogTest, EnterInAFieldDoesNotSave) {
    // Used to save and close the editor: Enter pressed 保存 as the dialog's default button,
    // and the chart then wrote the formula file.
    open(lines({"TECHNAME:=ABC", "N:=INPUT(1,9,5,5);", "A:MA(C,N);"}));
    // Return and Enter go to five kinds of field, down to the last row's default box,
    // ed_default[15]; the dialog must stay open and unaccepted with its body unchanged.
    const std::pair<const char*, QWidget*> fields[] = {
        {"name", editor.e_Name},          {"description", editor.Title},
        {"main-pane switch", editor.drawk}, {"parameter name", editor.le_c[0]},
        {"last default", editor.ed_default[15]},
    };
    for (const auto& [what, field] : fields) {
        SCOPED_TRACE(what);
        field->setFocus();
        // QDialog takes both Return and the keypad Enter as a press of its default button, so each
        // key is sent.
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
            QApplication::sendEvent(field, &press);
        }
        EXPECT_TRUE(editor.isVisible());
        EXPECT_EQ(editor.result(), QDialog::Rejected);
        EXPECT_EQ(editor.Memo1->toPlainText(), QStringLiteral("A:MA(C,N);"));
    }
    EXPECT_TRUE(sink.Shown.isEmpty());
}

// The chart command, with the dialog run by a test runner.
class EditFormulaTest : public ::testing::Test {
protected:
    // Each test works in its own temporary directory made current, with an empty gs folder, since
    // the formula files are read and written under gs relative to it. Pane 1 is selected and fifty
    // close values give Paint something to draw.
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_previous = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(m_dir.path()));
        ASSERT_TRUE(QDir().mkdir(QStringLiteral("gs")));
        chart.resize(800, 600);
        chart.ShowFs = false;
        chart.SelectedWindow = 1;
        std::vector<double> close;
        // close[i] = 10 + sin(i / 5), for example 10 at i = 0 and about 10.84 at i = 5, a gentle
        // wave whose drawn line changes when the formula does.
        for (int i = 0; i < 50; ++i)
            close.push_back(10 + std::sin(i / 5.0));
        chart.KLineData->AddSeriesData(QStringLiteral("close"), close, 50);
    }
    // Restores the earlier directory before m_dir removes the temporary folder.
    void TearDown() override { QDir::setCurrent(m_previous); }

    // Runs EditFormula with `edit` applied to the shown editor; `save` presses 保存, else 取消.
    void edit(const std::function<void(TEditFunc1&)>& change, bool save) {
        // The runner receives the dialog EditFormula runs modally: it shows it, records how it
        // opened, applies change, presses a button, records the state the button left, and returns
        // result() as the modal outcome.
        ScopedModalRunner runner([&](QDialog& dialog) {
            auto& editor = static_cast<TEditFunc1&>(dialog);
            editor.show();
            seenTitle = editor.windowTitle();
            seenBody = editor.Memo1->toPlainText();
            change(editor);
            if (save)
                editor.Button1->click();
            else
                editor.Button2->click();
            // Read right after the click: a refused save leaves the editor visible with its
            // fields, which the failed-write tests check.
            openAfter = editor.isVisible();
            nameAfter = editor.e_Name->text();
            bodyAfter = editor.Memo1->toPlainText();
            // The value EditFormula sees as the outcome; a refused save followed by cancel returns
            // Rejected.
            return editor.result();
        });
        // EditFormula must return true in every case here, including cancel and refused saves.
        Guarded([this] { EXPECT_TRUE(chart.EditFormula()); });
    }
    // The pane EditFormula edits, matching SelectedWindow = 1 set in SetUp.
    TGS& pane() { return *chart.Panes[1]; }

    RecordingMessageSink sink;
    ScopedMessageSink scoped{&sink};
    QTemporaryDir m_dir;
    QString m_previous;
    TGP chart;
    // seenTitle and seenBody capture the editor as EditFormula opened it, before change runs.
    QString seenTitle;
    QString seenBody;
    // The editor as the button left it.
    bool openAfter = false;
    QString nameAfter;
    QString bodyAfter;
};

// A pane set from text has an empty FormulaPath, shown as nothing after the dash in the title.
// Saving writes gs/<trimmed name>.wfc, sets TechName to the trimmed name and leaves the path
// empty.
TEST_F(EditFormulaTest, BuiltinFormulaIsSavedUnderTheTypedName) {
    ASSERT_TRUE(pane().SetFormula(QStringLiteral("TechName=Old\nx1:close*2;")));
    ASSERT_TRUE(pane().FormulaPath.isEmpty());
    // Sampled before and compared after, so any exception caught during the save shows as a rise.
    const int failures = HandledExceptionCount();
    edit([](TEditFunc1& e) { e.e_Name->setText(QStringLiteral(" 新线 ")); }, true);
    EXPECT_EQ(seenTitle, QStringLiteral("公式编辑器 - "));
    // The lower-case source reaches Memo1 upper-cased, and its TechName line does not appear in
    // the body.
    EXPECT_EQ(seenBody, QStringLiteral("X1:CLOSE*2;")) << "upper case, header split off";
    EXPECT_TRUE(pane().FormulaPath.isEmpty());
    EXPECT_EQ(pane().TechName, QStringLiteral("新线"));
    EXPECT_NE(pane().FindVariable(QStringLiteral("x1")), nullptr);
    QFile saved(QStringLiteral("gs/新线.wfc"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // The name field is written as typed; no DRAWK line in the opened text clears the box.
    const QByteArray expected =
        ToAnsi(QStringLiteral("TECHNAME:= 新线 \r\nDRAWK=FALSE\r\nX1:CLOSE*2;\r\n"));
    EXPECT_EQ(saved.readAll(), expected);
    EXPECT_EQ(HandledExceptionCount(), failures);

    // The path stays empty, so a second edit saves under the name again.
    edit([](TEditFunc1& e) { e.Memo1->setPlainText(QStringLiteral("X1:CLOSE*3;")); }, true);
    QFile again(QStringLiteral("gs/新线.wfc"));
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_TRUE(again.readAll().contains("X1:CLOSE*3;"));
}

// A formula loaded from gs/Mine.wfc keeps that file as its path; saving rewrites the same file,
// now with a := TECHNAME line and a DRAWK line, and reloads the pane from it.
TEST_F(EditFormulaTest, FileFormulaIsSavedBackAndReloaded) {
    QFile file(QStringLiteral("gs/Mine.wfc"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(ToAnsi(QStringLiteral("TECHNAME=MINE\r\nDRAWK=FALSE\r\nM1:C;\r\n")));
    file.close();
    ASSERT_TRUE(chart.LoadFormulaIntoPane(&pane(), QStringLiteral("mine")));
    edit([](TEditFunc1& e) { e.Memo1->setPlainText(QStringLiteral("M2:C*2;")); }, true);
    // The path keeps the name as requested, mine, with a backslash and an upper-case extension,
    // yet the read below finds the new text in gs/Mine.wfc.
    EXPECT_EQ(seenTitle, QStringLiteral("公式编辑器 - gs\\mine.WFC"));
    EXPECT_EQ(pane().FormulaPath, QStringLiteral("gs\\mine.WFC"));
    EXPECT_NE(pane().FindVariable(QStringLiteral("m2")), nullptr);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(),
              ToAnsi(QStringLiteral("TECHNAME:=MINE\r\nDRAWK=FALSE\r\nM2:C*2;\r\n")));
    // One file in gs: the save replaced Mine.wfc instead of creating a second file beside it.
    EXPECT_EQ(QDir(QStringLiteral("gs")).entryList(QDir::Files).size(), 1);
}

// Cancel leaves the pane's source as it was; so does a save refused for a compile error followed
// by cancel, and nothing is written to gs.
TEST_F(EditFormulaTest, CancelAndFailedSaveKeepThePane) {
    ASSERT_TRUE(pane().SetFormula(QStringLiteral("K1:C;")));
    const QString before = pane().GetSource();
    edit([](TEditFunc1& e) { e.Memo1->setPlainText(QStringLiteral("K2:C;")); }, false);
    EXPECT_EQ(pane().GetSource(), before);
    // A text that does not compile keeps the dialog open; closing it then changes nothing.
    edit(
        [](TEditFunc1& e) {
            e.e_Name->setText(QStringLiteral("K"));
            e.Memo1->setPlainText(QStringLiteral("K2:MA(C;"));
            // The handler refuses this text and the dialog stays open, after which edit presses
            // the cancel button.
            e.FlatGP4Click();
        },
        false);
    EXPECT_EQ(pane().GetSource(), before);
    EXPECT_TRUE(QDir(QStringLiteral("gs")).entryList(QDir::Files).isEmpty());
}

TEST_F(EditFormulaTest, AFailedWriteIsReportedAndTheEditorKeepsItsText) {
    ASSERT_TRUE(pane().SetFormula(QStringLiteral("K1:C;")));
    // Used to write gs/../escaped.wfc, outside the formula folder: the editor now refuses
    // such names and stays open.
    for (const char* name : {"nofolder\\x", "..\\escaped", "/tmp/x"}) {
        SCOPED_TRACE(name);
        // Cleared per name so each name is checked for exactly one message.
        sink.Shown.clear();
        const int failures = HandledExceptionCount();
        edit(
            [name](TEditFunc1& e) {
                e.e_Name->setText(QString::fromUtf8(name));
                e.Memo1->setPlainText(QStringLiteral("K9:C;"));
            },
            true);
        EXPECT_EQ(sink.Shown, QList<QString>{QStringLiteral("公式名称不能含有路径符号或控制字符")});
        EXPECT_EQ(HandledExceptionCount(), failures);
        // No k9 in the pane: the refused text never replaced the formula.
        EXPECT_EQ(pane().FindVariable(QStringLiteral("k9")), nullptr);
    }
    // Neither escaped.wfc in the working directory nor any file in gs exists, so no refused name
    // reached the disk.
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("escaped.wfc")));
    EXPECT_TRUE(QDir(QStringLiteral("gs")).entryList(QDir::Files).isEmpty());

    // A write that fails, under a typed name or to the pane's own file (a folder now stands in
    // its place), used to end in the exception sink with the editor closed: the pane had the
    // text, the file did not, and nothing told the user.
    const QString failed = QStringLiteral("公式文件保存失败，请检查公式目录是否可写");
    // A folder named blocked.wfc makes writing gs/blocked.wfc fail, giving the typed-name failure.
    ASSERT_TRUE(QDir().mkdir(QStringLiteral("gs/blocked.wfc")));
    QFile file(QStringLiteral("gs/ro.wfc"));
    const struct {
        const char* what;
        std::function<void()> arrange;
        const char* body;
        const char* kept; // a variable of the pane's formula, still there
    } cases[] = {
        {"typed name", [] {}, "K8:C;", "k1"},
        {"own file",
         [&] {
             // Loads gs/ro.wfc into the pane, then replaces the file by a folder of the same name,
             // so the pane's FormulaPath points at a path that can no longer be written.
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write("TECHNAME=RO\r\nR1:C;\r\n");
             file.close();
             ASSERT_TRUE(chart.LoadFormulaIntoPane(&pane(), QStringLiteral("ro")));
             ASSERT_TRUE(file.remove());
             ASSERT_TRUE(QDir().mkdir(QStringLiteral("gs/ro.wfc")));
         },
         "R2:C;", "r1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        // Recorded so the check below shows a failed save leaves the path as it was: empty in the
        // first case, the ro path in the second.
        const QString path = pane().FormulaPath;
        sink.Shown.clear();
        const int failures = HandledExceptionCount();
        edit(
            [&c](TEditFunc1& e) {
                e.e_Name->setText(QStringLiteral("blocked"));
                e.Memo1->setPlainText(QString::fromUtf8(c.body));
            },
            true);
        // Exactly the write-failure message and no rise in handled exceptions: the failure is
        // reported, not passed on as an exception.
        EXPECT_EQ(sink.Shown, QList<QString>{failed});
        EXPECT_EQ(HandledExceptionCount(), failures);
        // The editor stays open with the name and body as typed, so nothing typed is lost.
        EXPECT_TRUE(openAfter);
        EXPECT_EQ(nameAfter, QStringLiteral("blocked"));
        EXPECT_EQ(bodyAfter, QString::fromUtf8(c.body));
        // The pane keeps its earlier formula: k1 from SetFormula in the first case, r1 from ro.wfc
        // in the second.
        EXPECT_NE(pane().FindVariable(QString::fromLatin1(c.kept)), nullptr);
        EXPECT_EQ(pane().FormulaPath, path);
    }

    // Once the file can be written, the same save goes through.
    ASSERT_TRUE(QDir().rmdir(QStringLiteral("gs/ro.wfc")));
    sink.Shown.clear();
    // Only the body changes; with the folder gone the save writes to the pane's ro path, shows
    // nothing and closes the editor.
    edit([](TEditFunc1& e) { e.Memo1->setPlainText(QStringLiteral("R2:C;")); }, true);
    EXPECT_TRUE(sink.Shown.isEmpty());
    EXPECT_FALSE(openAfter);
    EXPECT_NE(pane().FindVariable(QStringLiteral("r2")), nullptr);
    EXPECT_EQ(pane().FormulaPath, QStringLiteral("gs\\ro.WFC"));
    // ResolveFormulaPath maps the stored backslash path to the file on disk; a DRAWK=FALSE line is
    // written though ro.wfc had none.
    QFile rewritten(ResolveFormulaPath(QStringLiteral("gs\\ro.WFC")));
    ASSERT_TRUE(rewritten.open(QIODevice::ReadOnly));
    EXPECT_EQ(rewritten.readAll(), QByteArray("TECHNAME:=RO\r\nDRAWK=FALSE\r\nR2:C;\r\n"));
}

// With no gs folder at all, the save creates it, writes the file, shows no message, closes the
// editor and leaves a repainted frame behind.
TEST_F(EditFormulaTest, ANewInstallationGetsItsFormulaFolderAndTheChartRepaintsAtOnce) {
    // Without gs the save used to fail silently: no file, the exception skipped the repaint
    // and the chart went on showing the old line.
    ASSERT_TRUE(QDir().rmdir(QStringLiteral("gs")));
    ASSERT_TRUE(pane().SetFormula(QStringLiteral("TechName=Old\nx1:close*2;")));
    // One paint first, so OffscreenBitmap holds the old line to compare with.
    chart.Paint();
    const QImage before = chart.OffscreenBitmap.copy();
    const int failures = HandledExceptionCount();
    edit(
        [](TEditFunc1& e) {
            e.e_Name->setText(QStringLiteral("新线"));
            e.Memo1->setPlainText(QStringLiteral("X1:CLOSE*2+1;"));
        },
        true);
    EXPECT_EQ(HandledExceptionCount(), failures);
    EXPECT_TRUE(sink.Shown.isEmpty());
    EXPECT_FALSE(openAfter);
    QFile saved(QStringLiteral("gs/新线.wfc"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll().contains("X1:CLOSE*2+1;"));
    EXPECT_EQ(pane().TechName, QStringLiteral("新线"));
    // The frame already shows the new line.
    EXPECT_NE(chart.OffscreenBitmap, before);
    // A forced redraw must give the same frame as right after the save, so that frame already
    // showed the new formula.
    chart.Panes[1]->ForceRedraw = 1;
    const QImage afterSave = chart.OffscreenBitmap.copy();
    chart.Paint();
    EXPECT_EQ(chart.OffscreenBitmap, afterSave);
}

} // namespace
