// The compiler: formula text to three-address statements.
#include <gtest/gtest.h>

#include "formula/tgs.h"
#include "testsupport.h"

namespace {

struct CompileCase {
    const char* name;
    const char* source;
    bool ok;
    QStringList statements;
};

void PrintTo(const CompileCase& c, std::ostream* os) {
    *os << c.name;
}

class CompileTest : public ::testing::TestWithParam<CompileCase> {};

// The output list starts with a stale line that no expected list contains, so every case also
// checks that CompileSource replaces the list's contents rather than appending to them, on failure
// as much as on success.
TEST_P(CompileTest, Compiles) {
    const CompileCase& c = GetParam();
    TGS gs;
    StringList output;
    output.Add(QStringLiteral("left over"));
    EXPECT_EQ(gs.CompileSource(StringList(QString::fromUtf8(c.source)), output), c.ok);
    EXPECT_EQ(output.Lines(), c.statements);
}

// Shorthand that keeps the expected statement lists in the case table readable.
#define S(text) QStringLiteral(text)

const CompileCase kCases[] = {
    {"SingleCallWithAttributes", "MA5:MA(CLOSE,5),COLORRED", true, {S("MA5:MA(CLOSE,5),COLORRED")}},
    {"MultiplicationFirstLeftToRight",
     "X:=A-B*C*D",
     true,
     {S("@_0_0:=B*C"), S("@_0_1:=@_0_0*D"), S("X:=A-@_0_1")}},
    {"NestedCalls",
     "X:CROSS(MA(C,5),MA(C,10))",
     true,
     {S("@_0_0:=MA(C,5)"), S("@_0_1:=MA(C,10)"), S("X:CROSS(@_0_0,@_0_1)")}},
    {"BareDrawingCallTakesLTemporaries",
     "STICKLINE(C>O,C,O,3,0),COLORRED",
     true,
     {S("L_0_0:=C>O"), S("STICKLINE(L_0_0,C,O,3,0),COLORRED")}},
    {"ReuseOfAnEarlierSubExpression",
     "X:MA(C,5)+1;\nY:=MA(C,5)*2",
     true,
     {S("@_0_0:=MA(C,5)"), S("X:@_0_0+1"), S("Y:=@_0_0*2")}},
    {"ReuseIgnoresReassignment",
     "A:=MA(C,5); A:=A+1; X:=MA(C,5)*2",
     true,
     {S("A:=MA(C,5)"), S("A:=A+1"), S("X:=A*2")}},
    {"TemporariesCarryLineIndexAndCounter",
     "X:=A+B*C;Y:=A*B+C*D\n\nZ:=A-B-C",
     true,
     {S("@_0_0:=B*C"), S("X:=A+@_0_0"), S("@_0_2:=A*B"), S("@_0_3:=C*D"), S("Y:=@_0_2+@_0_3"),
      S("@_2_5:=A-B"), S("Z:=@_2_5-C")}},
    {"AndWordsBetweenGroups",
     "( A>B ) and ( C>D )",
     true,
     {S("L_0_0:=A>B"), S("@_0_1:=C>D"), S("L_0_0&@_0_1")}},
    {"AndWordAfterClosingParenthesis",
     "(A>B)AND(C>D)",
     true,
     {S("L_0_0:=A>B"), S("@_0_1:=C>D"), S("L_0_0&@_0_1")}},
    {"OrWordAfterClosingParenthesis",
     "X:(C>O)or(C>1)",
     true,
     {S("@_0_0:=C>O"), S("@_0_1:=C>1"), S("X:@_0_0|@_0_1")}},
    {"OrWordAndLowerCase",
     "x:=a>b or c<d",
     true,
     {S("@_0_0:=C<D"), S("@_0_1:=A>B"), S("X:=@_0_1|@_0_0")}},
    {"FinalSemicolonAndEmptyStatement", "X:=A;\nA:=1;;B:=2", true, {S("X:=A"), S("A:=1")}},
    {"EqualsWithoutParenthesisIsKept", "X=5", true, {S("X=5")}},
    {"EqualsBeforeParenthesisAssigns", "N=INPUT(1,100,12,20)", true, {S("N=INPUT(1,100,12,20)")}},
    {"EqualsInsideCallCompares", "IF(A=B,1,0)", true, {S("L_0_0:=A=B"), S("IF(L_0_0,1,0)")}},
    {"GreaterOrEqualIsNoAssignment", "A>=B", true, {S("A>=B")}},
    {"NotesCommentsAndBlanks", "# note\n* comment\n\n   X : = A + B  ", true, {S("X:=A+B")}},
    {"UnbalancedParenthesisFails", "X:=(A+B", false, {}},
    {"ClosingBeforeOpeningFails", "X:=A)+(B", false, {}},
    {"TrailingOperatorInLongExpressionFails", "X:=A+B-", false, {}},
    {"SingleTrailingOperatorCompiles", "X:=A+", true, {S("X:=A+")}},
    {"FailureKeepsEarlierStatements", "X:=A;Y:=(B", false, {S("X:=A")}},
    {"QuotedParenthesisIsText",
     "DRAWTEXT(C>O,L,'MA(')",
     true,
     {S("L_0_0:=C>O"), S("DRAWTEXT(L_0_0,L,'MA(')")}},
    {"QuotedTextKeepsItsCase",
     "drawtext(c>o,l,'Up')",
     true,
     {S("L_0_0:=C>O"), S("DRAWTEXT(L_0_0,L,'Up')")}},
    {"DrawNullIsTheMissingValue",
     "X:IF(C>O,C,DRAWNULL)",
     true,
     {S("@_0_0:=C>O"), S("X:IF(@_0_0,C,99999)")}},
    {"GroupAsWholeRightHandSide", "X:=(A+B)", true, {S("X:=A+B")}},
    {"GroupInsideExpression",
     "X:=(A+B)*C-D",
     true,
     {S("@_0_0:=A+B"), S("@_0_1:=@_0_0*C"), S("X:=@_0_1-D")}},
    {"StagedPrecedenceOfComparisons",
     "X:=A>B&C<D|E=F",
     true,
     {S("@_0_0:=C<D"), S("@_0_1:=A>B"), S("@_0_2:=E=F"), S("@_0_3:=@_0_0|@_0_2"),
      S("X:=@_0_1&@_0_3")}},
    {"NegativeLiteralIsGluedToItsOperand", "X:=A*-5+B", true, {S("@_0_0:=A*-5"), S("X:=@_0_0+B")}},
    {"AttributesAfterLastParenthesis",
     "X:MA(C+O,5),COLORRED,LINETHICK2",
     true,
     {S("@_0_0:=C+O"), S("X:MA(@_0_0,5),COLORRED,LINETHICK2")}},
    {"AttributesWithoutParenthesis", "X:C,COLOR00FF00", true, {S("X:C,COLOR00FF00")}},
    {"CallArgumentInsideExpressionTakesAt",
     "X:=MA(C*2,5)+1",
     true,
     {S("@_0_0:=C*2"), S("@_0_1:=MA(@_0_0,5)"), S("X:=@_0_1+1")}},
    // Without a name, a call followed by "," takes L_; one followed by ")" is an operand (@_).
    {"CallsInsideABareCallsArguments",
     "DRAWICON(CROSS(MA(C,5),MA(C,10)),L,1)",
     true,
     {S("L_0_0:=MA(C,5)"), S("@_0_1:=MA(C,10)"), S("L_0_2:=CROSS(L_0_0,@_0_1)"),
      S("DRAWICON(L_0_2,L,1)")}},
    {"ArgumentOfACallInsideABareCallTakesAt",
     "PARTLINE(MA(C*2,5),1)",
     true,
     {S("@_0_0:=C*2"), S("L_0_1:=MA(@_0_0,5)"), S("PARTLINE(L_0_1,1)")}},
    // Used to compile to X:=(C) and X:=(@_0_0), calls without a function name that computed
    // nothing; a group around a simple operand stands for that operand.
    {"GroupAroundASingleOperand", "X:=(C)", true, {S("X:=C")}},
    {"DoubleGroup", "X:=((A+B))", true, {S("@_0_0:=A+B"), S("X:=@_0_0")}},
    {"GroupAroundACall", "X:(MA(C,5)),COLORRED", true, {S("@_0_0:=MA(C,5)"), S("X:@_0_0,COLORRED")}},
    {"NamelessGroup", "(C)", true, {S("C")}},
    // Used to take a sign inside the text for the assignment and break the text up:
    // DRAWTEXT(L_0_0,L,'a=@_0_1-d') after @_0_1:=b+c.
    {"SignAndOperatorsInsideQuotedText",
     "DRAWTEXT(C>O,L,'a=b+c-d')",
     true,
     {S("L_0_0:=C>O"), S("DRAWTEXT(L_0_0,L,'a=b+c-d')")}},
    {"ColonAndOperatorsInsideQuotedText",
     "X=DRAWTEXT(C>O,L,'x:y+z-w')",
     true,
     {S("@_0_0:=C>O"), S("X=DRAWTEXT(@_0_0,L,'x:y+z-w')")}},
    // An argument's temporary is numbered after the statements of its parts. Used to share
    // the number of its first part (@_0_0:=B*C, @_0_0:=A+@_0_0), so a later B*C reused a name
    // that held A+B*C by then.
    {"TemporaryNumberedAfterItsParts",
     "X:=MA(A+B*C,5)",
     true,
     {S("@_0_0:=B*C"), S("@_0_1:=A+@_0_0"), S("X:=MA(@_0_1,5)")}},
    {"ReuseOfAPartOfAnArgument",
     "X:=IF(C>O AND C>1,1,0);STICKLINE(C>O,C,O,3,0)",
     true,
     {S("@_0_0:=C>O"), S("@_0_1:=C>1"), S("@_0_2:=@_0_0&@_0_1"), S("X:=IF(@_0_2,1,0)"),
      S("STICKLINE(@_0_0,C,O,3,0)")}},
};

// The name field of each case becomes the test name. Each name must therefore be unique and be a
// valid identifier.
INSTANTIATE_TEST_SUITE_P(Formula, CompileTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A line holds 101 statements and only the first 100 are kept. The compile still succeeds, and the
// last output line is V99 because numbering starts at V0.
TEST(CompilerTest, AtMost100StatementsPerLine) {
    QString line;
    for (int i = 0; i < 101; ++i)
        line += QStringLiteral("V%1:=%1;").arg(i);
    TGS gs;
    StringList output;
    EXPECT_TRUE(gs.CompileSource(StringList(line), output));
    ASSERT_EQ(output.Count(), 100);
    EXPECT_EQ(output[99], QStringLiteral("V99:=99"));
}

// Two-character comparisons <=, <> and >= count as one operator, but =< counts as two. Quoted
// text, call parentheses and commas count as nothing, while a lone leading minus counts as one.
TEST(CompilerTest, CountOperators) {
    const std::pair<const char*, int> cases[] = {
        {"A+B", 1},   {"A<=B", 1},    {"A<>B", 1},    {"A>=B-C", 2}, {"A=<B", 2},
        {"'A+B'", 0}, {"A&B|C^D", 3}, {"MA(C,5)", 0}, {"-5", 1},     {"A/B*C", 2},
    };
    for (const auto& [text, count] : cases)
        EXPECT_EQ(TGS::CountOperators(QString::fromLatin1(text)), count) << text;
}

// Fields are numbered from 1, so index 2 of "a,b,c" is "b" and index 4 is empty. Only the first
// quoted section shields its separators: in "a,'x,y','p,q'", field 4 is "q'". An unclosed quote
// runs to the end. A separator may be two characters, and adjacent separators give an empty field.
TEST(CompilerTest, GetFieldProtectsTheFirstQuotedSection) {
    struct Case {
        const char* text;
        const char* separator;
        int index;
        const char* field;
    } cases[] = {
        {"a,b,c", ",", 2, "b"},
        {"a,b,c", ",", 4, ""},
        {"a,'x,y',c", ",", 2, "'x,y'"},
        {"a,'x,y',c", ",", 3, "c"},
        {"a,'x,y','p,q'", ",", 4, "q'"},
        {"a>=b", ">=", 2, "b"},
        {"a;;b", ";", 2, ""},
        {"a,'open,b", ",", 2, "'open,b"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(
            TGS::GetField(QString::fromLatin1(c.text), QString::fromLatin1(c.separator), c.index),
            QString::fromLatin1(c.field))
            << c.text << " " << c.index;
}

TEST(CompilerTest, ReusedNameHoldingAClosingParenthesisFailsTheStatement) {
    // Used to hang: the reused name "(A))" put back more parentheses than it replaced, and the
    // text grew without end.
    TGS gs;
    StringList output;
    // The first line is kept as written, but the second fails. Compilation stops there, so the
    // output holds exactly that first statement.
    EXPECT_FALSE(gs.CompileSource(StringList(QStringLiteral("(A)):=A\nZ:=(A)+1")), output));
    EXPECT_EQ(output.Lines(), QStringList{QStringLiteral("(A)):=A")});
}

// X is written with ':' and is passed over, and A's right-hand side is more than the call. B:= is
// therefore the first whole match, and the later D is never reached. An expression that appears
// nowhere gives a null QString.
TEST(CompilerTest, FindTempForTakesTheFirstWholeRightHandSide) {
    StringList list(QStringLiteral("X:MA(C,5)\r\nA:=MA(C,5)+1\r\nB:=MA(C,5)\r\nD:=MA(C,5)"));
    EXPECT_EQ(TGS::FindTempFor(QStringLiteral("MA(C,5)"), list), QStringLiteral("B"));
    EXPECT_EQ(TGS::FindTempFor(QStringLiteral("MA(C,6)"), list), QString());
}

} // namespace
