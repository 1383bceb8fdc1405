// The compiler: formula text to three-address statements.
#include "formula/tgs.h"

#include <algorithm>

#include <QStringList>

#include "formula/formulatext.h"
#include "platform/delphi.h"

using namespace formulatext;

namespace {

// Stands for a statement's first text literal while its parentheses are broken up.
const QString kLiteralPlaceholder = QStringLiteral("@@@@_s");

// Only ASCII A to Z count, so a call name that contains digits or underscores is cut at the last
// non-letter before its parenthesis.
bool isUpperLetter(QChar ch) {
    return ch >= QLatin1Char('A') && ch <= QLatin1Char('Z');
}

// Logical words become operators; DRAWNULL the missing value. Order matters.
void replaceWords(QString& line) {
    // These are plain, case-insensitive substitutions over the whole line. They run before
    // normalise removes blanks, which is why the spaced forms " and " and " or " can still be
    // found.
    static const char* const kWords[][2] = {
        {")and ", ")&"}, {")and(", ")&("}, {" and ", "&"},        {")or ", ")|"},
        {")or(", ")|("}, {" or ", "|"},    {"DRAWNULL", "99999"},
    };
    for (const auto& word : kWords)
        line.replace(QLatin1String(word[0]), QLatin1String(word[1]), Qt::CaseInsensitive);
}

// Blanks go and letters become upper case, except inside single-quoted text.
QString normalise(const QString& line) {
    QString out;
    out.reserve(line.size());
    // The quote character itself is always kept. Text between quotes keeps its blanks and case, so
    // "a 'b c'" becomes "A'b c'".
    bool quoted = false;
    for (const QChar ch : line) {
        if (ch == QLatin1Char('\''))
            quoted = !quoted;
        if (quoted || ch == QLatin1Char('\'')) {
            out += ch;
        } else if (ch != QLatin1Char(' ')) {
            // Upper-casing covers ASCII letters only; other characters pass through unchanged.
            out += (ch >= QLatin1Char('a') && ch <= QLatin1Char('z'))
                       ? QChar(ch.unicode() - 'a' + 'A')
                       : ch;
        }
    }
    return out;
}

// Returns opens minus closes, ignoring parentheses inside quotes. A result of 0 only says the two
// counts match.
int parenthesisBalance(const QString& text) {
    int depth = 0;
    bool quoted = false;
    for (const QChar ch : text) {
        if (ch == QLatin1Char('\''))
            quoted = !quoted;
        else if (!quoted && ch == QLatin1Char('('))
            ++depth;
        else if (!quoted && ch == QLatin1Char(')'))
            --depth;
    }
    return depth;
}

// Operator and operand tokens of an expression; a '-' that follows an operator (or opens the
// expression) belongs to the operand after it.
QStringList tokenise(const QString& text) {
    QStringList tokens;
    QString operand;
    // This starts true so that a leading '-' is a sign: "-3*X" gives "-3", "*", "X", and "A*-B"
    // gives "A", "*", "-B".
    bool afterOperator = true;
    bool quoted = false;
    const int n = static_cast<int>(text.size());
    for (int i = 0; i < n; ++i) {
        const QChar ch = text.at(i);
        if (ch == QLatin1Char('\''))
            quoted = !quoted;
        if (quoted || !IsOperatorChar(ch)) {
            operand += ch;
            afterOperator = false;
            continue;
        }
        if (ch == QLatin1Char('-') && afterOperator && operand.isEmpty()) {
            operand += ch;
            continue;
        }
        if (!operand.isEmpty())
            tokens.append(std::exchange(operand, QString()));
        QString op(ch);
        // The two-character operators <=, <> and >= become one token, so "A<=B" gives "A", "<=",
        // "B".
        const QChar next = i + 1 < n ? text.at(i + 1) : QChar();
        if ((ch == QLatin1Char('<') && (next == QLatin1Char('=') || next == QLatin1Char('>'))) ||
            (ch == QLatin1Char('>') && next == QLatin1Char('='))) {
            op += next;
            ++i;
        }
        tokens.append(op);
        afterOperator = true;
    }
    if (!operand.isEmpty())
        tokens.append(operand);
    return tokens;
}

// Temporaries FlattenExpression outputs before the statement of `expression` itself.
int partsBefore(const QString& expression) {
    // Each reduction in FlattenExpression removes two tokens until three remain. That makes
    // (tokens-3)/2 parts, so "A+B*C" (5 tokens) has 1 part before its own statement.
    if (TGS::CountOperators(expression) <= 1)
        return 0;
    const auto tokens = static_cast<int>(tokenise(expression).size());
    return tokens > 3 ? (tokens - 3) / 2 : 0;
}

// For example, tempName("@_", 3, 7) gives "@_3_7".
QString tempName(const char* kind, int line, int counter) {
    return QLatin1String(kind) + QString::number(line) + QLatin1Char('_') +
           QString::number(counter);
}

} // namespace

// Counts operator characters outside quotes, counting a two-character operator once, so "A<=B+C"
// counts 2. A sign '-' counts too, so "A*-B" counts 2 although tokenise makes it three tokens.
int TGS::CountOperators(const QString& text) {
    int count = 0;
    bool quoted = false;
    const int n = static_cast<int>(text.size());
    for (int i = 0; i < n; ++i) {
        const QChar ch = text.at(i);
        if (ch == QLatin1Char('\'')) {
            quoted = !quoted;
            continue;
        }
        if (quoted || !IsOperatorChar(ch))
            continue;
        ++count;
        const QChar next = i + 1 < n ? text.at(i + 1) : QChar();
        if ((ch == QLatin1Char('<') && (next == QLatin1Char('=') || next == QLatin1Char('>'))) ||
            (ch == QLatin1Char('>') && next == QLatin1Char('=')))
            ++i;
    }
    return count;
}

// This is a linear scan. The first statement whose text after ":=" equals text exactly gives its
// left side; with no match the result is empty.
QString TGS::FindTempFor(const QString& text, const StringList& list) {
    for (const QString& statement : list.Lines()) {
        const int sign = static_cast<int>(statement.indexOf(QLatin1String(":=")));
        if (sign >= 0 && QStringView(statement).mid(sign + 2) == text)
            return statement.left(sign);
    }
    return QString();
}

// An empty separator yields the whole text as one field. A trailing separator yields an empty last
// field: "A;" gives "A" and "".
QStringList TGS::SplitFields(const QString& text, const QString& separator) {
    if (separator.isEmpty())
        return {text};
    QStringList fields;
    const int n = static_cast<int>(text.size());
    const int width = static_cast<int>(separator.size());
    // Only the first quoted section is protected (to the end when it is not closed).
    const int quoteOpen = static_cast<int>(text.indexOf(QLatin1Char('\'')));
    int quoteClose =
        quoteOpen < 0 ? -1 : static_cast<int>(text.indexOf(QLatin1Char('\''), quoteOpen + 1));
    if (quoteOpen >= 0 && quoteClose < 0)
        quoteClose = n;
    int start = 0;
    int i = 0;
    while (i + width <= n) {
        // Both quote positions fall inside the protected span, so "A;'x;y';B" split on ";" gives
        // "A", "'x;y'" and "B".
        const bool isProtected = quoteOpen >= 0 && i >= quoteOpen && i <= quoteClose;
        if (!isProtected && QStringView(text).mid(i, width) == separator) {
            fields.append(text.mid(start, i - start));
            i += width;
            start = i;
        } else {
            ++i;
        }
    }
    fields.append(text.mid(start));
    return fields;
}

QString TGS::GetField(const QString& text, const QString& separator, int index) {
    const QStringList fields = SplitFields(text, separator);
    // The index is 1-based; 0 or past the last field gives an empty string.
    return index >= 1 && index <= fields.size() ? fields[index - 1] : QString();
}

QString TGS::findTemp(const QString& text, const StringList& output) {
    // Only the list currently being compiled uses the cached map; any other list falls back to the
    // linear scan.
    if (m_tempOutput != &output)
        return FindTempFor(text, output);
    // Statements added since the last call are indexed incrementally. try_emplace keeps the first
    // statement for a given right-hand side, which matches FindTempFor's first match.
    for (; m_tempIndexed < output.Count(); ++m_tempIndexed) {
        const QString& statement = output[m_tempIndexed];
        const int sign = static_cast<int>(statement.indexOf(QLatin1String(":=")));
        if (sign < 0)
            continue;
        m_tempIndex.try_emplace(statement.mid(sign + 2), statement.left(sign));
    }
    const auto found = m_tempIndex.find(text);
    return found == m_tempIndex.end() ? QString() : found->second;
}

bool TGS::CompileSource(const StringList& source, StringList& output) {
    // IndexScope resets the cache on entry and again on every exit, including the early false
    // return.
    output.Clear();
    // The index serves this compile only; the output list only grows while it runs.
    struct IndexScope {
        TGS& gs;
        IndexScope(TGS& owner, const StringList& list) : gs(owner) {
            gs.m_tempOutput = &list;
            gs.m_tempIndex.clear();
            gs.m_tempIndexed = 0;
        }
        ~IndexScope() {
            gs.m_tempOutput = nullptr;
            gs.m_tempIndex.clear();
            gs.m_tempIndexed = 0;
        }
        IndexScope(const IndexScope&) = delete;
        IndexScope& operator=(const IndexScope&) = delete;
    } scope(*this, output);
    for (int line = 0; line < source.Count(); ++line) {
        QString text = TrimBlanks(source[line]);
        if (text.isEmpty() || text.startsWith(QLatin1Char('#')) ||
            text.startsWith(QLatin1Char('*')))
            continue;
        replaceWords(text);
        text = normalise(text);
        // Chopping the trailing ';' keeps "A:=1;" from producing an empty last statement. An empty
        // statement in the middle stops the line, so "A;;B" compiles only A.
        if (text.endsWith(QLatin1Char(';')))
            text.chop(1);
        const QStringList statements = SplitFields(text, QStringLiteral(";"));
        const int taken = std::min(static_cast<int>(statements.size()), MaxStatementsPerLine);
        for (int i = 0; i < taken; ++i) {
            if (statements[i].isEmpty())
                break;
            // The first failing statement aborts the whole compile; output keeps whatever was
            // added before it.
            if (!FlattenStatement(statements[i], line, output))
                return false;
        }
    }
    return true;
}

bool TGS::FlattenStatement(const QString& statement, int line, StringList& output) {
    QString s = statement;
    QString literal;
    // Only the first quoted literal is hidden. QString::replace swaps every identical copy of it,
    // and restore puts them all back.
    const int quote = static_cast<int>(s.indexOf(QLatin1Char('\'')));
    if (quote >= 0) {
        const int close = static_cast<int>(s.indexOf(QLatin1Char('\''), quote + 1));
        literal = close < 0 ? s.mid(quote) : s.mid(quote, close - quote + 1);
        s.replace(literal, kLiteralPlaceholder);
    }
    const auto restore = [&](QString text) {
        if (!literal.isEmpty())
            text.replace(kLiteralPlaceholder, literal);
        return text;
    };

    const Sign sign = FindAssignment(s, true, false);
    const QString prefix = sign.Found() ? s.left(sign.Pos + sign.Length) : QString();
    QString rest = sign.Found() ? s.mid(sign.Pos + sign.Length) : s;
    // A right-hand side whose parenthesis counts differ is rejected before any output is written.
    if (parenthesisBalance(rest) != 0)
        return false;

    QString attributes;
    // Attributes are set aside here and appended only to the statement's final line.
    const int attributeStart = AttributeStart(rest);
    if (attributeStart >= 0) {
        attributes = rest.mid(attributeStart);
        rest.truncate(attributeStart);
    }

    // The temporary holding `text`: an earlier statement NAME:=text, else a new one.
    bool failed = false;
    const auto temporaryFor = [&](const QString& text, const char* kind) {
        const QString expression = restore(text);
        QString name = findTemp(expression, output);
        if (name.isEmpty()) {
            // Numbered by the place of its own statement, after its parts, so that no part
            // shares its name.
            name = tempName(kind, line, output.Count() + partsBefore(expression));
            if (!FlattenExpression(name + QLatin1String(":=") + expression, QString(), line,
                                   output))
                failed = true;
        }
        return name;
    };
    // A statement without an assignment names its own temporaries "L_"; parts of an assigned
    // statement use "@_".
    const char* const ownKind = prefix.isEmpty() ? "L_" : "@_";

    // Innermost calls and groups first.
    while (rest.contains(QLatin1Char(')'))) {
        // The first ')' and the nearest '(' before it enclose a group with no parenthesis inside,
        // so the innermost group is handled first.
        const int close = static_cast<int>(rest.indexOf(QLatin1Char(')')));
        const int open = static_cast<int>(rest.lastIndexOf(QLatin1Char('('), close));
        if (open < 0)
            return false;
        int nameStart = open;
        while (nameStart > 0 && isUpperLetter(rest.at(nameStart - 1)))
            --nameStart;
        const QString name = rest.mid(nameStart, open - nameStart);
        const QString before = rest.left(nameStart);
        const QString content = rest.mid(open + 1, close - open - 1);
        const QString after = rest.mid(close + 1);
        const bool closesRest = close == rest.size() - 1;
        // A whole call with simple arguments is final; a group stands for its content.
        if (!name.isEmpty() && CountOperators(content) == 0 && before.isEmpty() && closesRest)
            break;

        QString expression = content;
        if (!name.isEmpty()) {
            // Each argument that contains an operator becomes a temporary, leaving the call with
            // plain arguments.
            QStringList arguments = SplitFields(content, QStringLiteral(","));
            for (QString& argument : arguments) {
                if (CountOperators(argument) > 0)
                    argument = temporaryFor(argument, before.isEmpty() ? ownKind : "@_");
            }
            expression =
                name + QLatin1Char('(') + arguments.join(QLatin1Char(',')) + QLatin1Char(')');
        }
        if (failed)
            return false;
        // A group or call spanning all of rest replaces rest. A bare group is thus unwrapped, and
        // the loop ends.
        if (before.isEmpty() && closesRest) {
            rest = expression;
            break;
        }
        const bool operandOfExpression = !before.isEmpty() && !after.startsWith(QLatin1Char(','));
        const QString temporary = temporaryFor(expression, operandOfExpression ? "@_" : ownKind);
        // A reused name holding a ')' would put the parenthesis back and never end the loop.
        if (failed || temporary.contains(QLatin1Char(')')))
            return false;
        rest = before + temporary + after;
    }
    // The literal is restored before the final flattening, so the output holds the real text.
    return FlattenExpression(prefix + restore(rest), attributes, line, output);
}

bool TGS::FlattenExpression(const QString& statement, const QString& attributes, int line,
                            StringList& output) {
    // The literal is back in place here: a sign inside it is text, not the assignment.
    const Sign sign = FindAssignment(statement, false, true);
    const QString prefix = sign.Found() ? statement.left(sign.Pos + sign.Length) : QString();
    const QString rest = sign.Found() ? statement.mid(sign.Pos + sign.Length) : statement;
    // An expression with at most one operator is emitted unchanged together with its attributes.
    if (CountOperators(rest) <= 1) {
        output.Add(statement + attributes);
        return true;
    }
    QStringList tokens = tokenise(rest);
    // Operands and operators must alternate, which requires an odd token count.
    if (tokens.size() % 2 == 0)
        return false;

    // Operators stand at the odd positions; each reduction makes one temporary.
    const auto reduceAt = [&](int op) {
        // The name uses output.Count() before Add, so each temporary is named after its own output
        // position.
        const QString name = tempName("@_", line, output.Count());
        output.Add(name + QLatin1String(":=") + tokens[op - 1] + tokens[op] + tokens[op + 1]);
        tokens.remove(op, 2);
        tokens[op - 1] = name;
    };
    // Each pass stops at three tokens, leaving the last operator for the statement itself. Example
    // "A+B*C-D": the '*' pass writes t1:=B*C, the '+' pass writes t2:=A+t1, and the result is
    // prefix+"t2-D".
    const auto reduceLeftToRight = [&](QLatin1String a, QLatin1String b) {
        int op = 1;
        while (tokens.size() > 3 && op < tokens.size()) {
            if (tokens[op] == a || tokens[op] == b)
                reduceAt(op);
            else
                op += 2;
        }
    };
    reduceLeftToRight(QLatin1String("*"), QLatin1String("/"));
    reduceLeftToRight(QLatin1String("+"), QLatin1String("-"));
    // Operators that remain after the two passes are reduced one kind at a time, first occurrence
    // first. For "A>B&C=D" this writes t1:=A>B, then t2:=C=D, and the result is "t1&t2".
    static const char* const kOrder[] = {
        "*", "/", "+", "-", "^", "<", "<=", ">=", ">", "=", "|", "&", "<>"};
    for (const char* op : kOrder) {
        while (tokens.size() > 3) {
            int found = -1;
            for (int i = 1; i < tokens.size(); i += 2) {
                if (tokens[i] == QLatin1String(op)) {
                    found = i;
                    break;
                }
            }
            if (found < 0)
                break;
            reduceAt(found);
        }
    }
    // An operator missing from kOrder is never reduced, leaving more than three tokens, and the
    // statement fails.
    if (tokens.size() > 3)
        return false;
    output.Add(prefix + tokens.join(QString()) + attributes);
    return true;
}
