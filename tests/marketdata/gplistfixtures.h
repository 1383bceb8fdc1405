#pragma once

#include <ostream>

#include <QApplication>
#include <QByteArray>
#include <QString>
#include <QStringList>

// Shared fixtures of the quote list tests and benchmark.

// Texts in test messages.
inline std::ostream& operator<<(std::ostream& os, const QString& text) {
    return os << text.toStdString();
}

// A QApplication for widget tests, created once.
inline void ensureApplication() {
    if (QApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "gplist_tests";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

struct QuoteFixture {
    QString Code;
    QString Name;
    QString Open;
    QString PrevClose;
    QString Last;
    QString High;
    QString Low;
    QString MarketType = QStringLiteral("2409");
};

// A 35-field quote line as the store's GetQuoteLines gives it (minute key last).
inline QString quoteLine(const QuoteFixture& f) {
    QStringList fields(35, QStringLiteral("0"));
    fields[0] = f.Code;
    fields[1] = f.Name;
    fields[2] = f.Open;
    fields[3] = f.PrevClose;
    fields[4] = f.Last;
    fields[5] = f.High;
    fields[6] = f.Low;
    fields[31] = QStringLiteral("2026-12-12");
    fields[32] = QStringLiteral("10:15:00");
    fields[33] = f.MarketType;
    fields[34] = QStringLiteral("215");
    return fields.join(QLatin1Char(','));
}

// Lines joined with CR LF, each followed by one, as the store returns them.
inline QString quoteLines(const QStringList& lines) {
    QString text;
    for (const QString& line : lines)
        text += line + u"\r\n";
    return text;
}

// One stock-list row of the broker: ["sh600000","name","SPEL",1].
inline QByteArray stockListRow(const QString& prefixedCode, const QString& name,
                               const QString& spell, const QString& exchange) {
    return (u"[\"" + prefixedCode + u"\",\"" + name + u"\",\"" + spell + u"\"," + exchange + u"]")
        .toUtf8();
}

// One grid-quote row of the broker with 19 elements: 0 name, 1 last, 2 bid, 3 ask, 5 open,
// 6 previous close, 8 high, 9 low, 10 hands, 18 code.
inline QByteArray gridQuoteRow(const QString& code, const QString& last, const QString& bid,
                               const QString& ask, const QString& open, const QString& prevClose,
                               const QString& high, const QString& low, const QString& hands) {
    QStringList e(19, QStringLiteral("0"));
    e[0] = QStringLiteral("name");
    e[1] = last;
    e[2] = bid;
    e[3] = ask;
    e[5] = open;
    e[6] = prevClose;
    e[8] = high;
    e[9] = low;
    e[10] = hands;
    e[18] = code;
    for (QString& element : e)
        element = u'"' + element + u'"';
    return (u'[' + e.join(QLatin1Char(',')) + u']').toUtf8();
}

// A grid-quote answer around rows.
inline QByteArray gridQuoteAnswer(const QList<QByteArray>& rows) {
    QByteArray body = "{\"count\":" + QByteArray::number(rows.size()) + ",\"data\":[";
    for (qsizetype i = 0; i < rows.size(); ++i)
        body += (i ? "," : "") + rows[i];
    return body + "]}";
}
