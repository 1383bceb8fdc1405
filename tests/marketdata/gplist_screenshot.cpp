// Saves a picture of a quote list filled with synthetic records, for a person to look at:
//   gplist_screenshot [file.png]
#include <QApplication>
#include <QImage>
#include <cstdio>

#include "marketdata/gplist.h"
#include "marketdata/gplistfixtures.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList codes =
        groupCodes(QString(), GroupUse::Select).split(u',', Qt::SkipEmptyParts);
    QStringList lines;
    for (qsizetype i = 0; i < codes.size(); ++i) {
        const double prev = 10 + 397.0 * static_cast<double>(i);
        const double last = prev * (1 + (static_cast<double>(i % 7) - 3) / 100);
        lines.append(quoteLine({codes[i], u"品种" + codes[i], QString::number(prev * 1.001),
                                QString::number(prev), i == 5 ? u"0"_qs : QString::number(last),
                                QString::number(last * 1.01), QString::number(prev * 0.98)}));
    }
    const QString text = quoteLines(lines);
    TGPLIST list(nullptr, [&text](const QString&) { return text; });
    list.SetColor(Colors::Black);
    list.resize(900, 520);
    list.show();
    list.SelectGroup();
    list.ListBox->SetItemIndex(2);
    list.SortByColumn(200); // 涨幅 ascending
    list.ListBox->SetItemIndex(3);
    QApplication::processEvents();
    const QString path = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("gplist.png");
    if (!list.grab().toImage().save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return 1;
    }
    return 0;
}
