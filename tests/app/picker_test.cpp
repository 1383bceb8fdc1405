#include <gtest/gtest.h>

#include <map>
#include <string>

#include "app/picker.h"

namespace {

// The rows as the list items' texts, "shown=caption=n".
QStringList texts(const QList<PickerRow>& rows) {
    QStringList out;
    for (const PickerRow& row : rows)
        out << row.Text();
    return out;
}

// Maker products (numbers 0..) with empty spells and one mixed-case code, a broker stock
// (number 100) and a short indicator catalogue.
const QList<PickerProduct> kProducts = {
    {QStringLiteral("AUTD"), QString(), QStringLiteral("黄金延期")},
    {QStringLiteral("AgTD"), QString(), QStringLiteral("白银延期")},
    {QStringLiteral("GOLD"), QStringLiteral("HJ"), QStringLiteral("现货黄金")},
    {QStringLiteral("9001"), QString(), QStringLiteral("九号")},
    {QStringLiteral("600GG"), QStringLiteral("GGXY"), QStringLiteral("测试")},
};
const QList<PickerProduct> kStocks = {
    {QStringLiteral("600519"), QStringLiteral("GZMT"), QStringLiteral("贵州茅台")},
};
const QStringList kCatalogue = {QStringLiteral("GMMA=顾比均线"),
                                QStringLiteral("MACD=平滑异同平均"),
                                QStringLiteral("KDJ=随机指标")};

TEST(PickerRows, TypedTextListsCommandsProductsStocksAndIndicators) {
    const QStringList point = {
        QStringLiteral(".1=1分钟=10001"),   QStringLiteral(".5=5分钟=10005"),
        QStringLiteral(".15=15分钟=10015"), QStringLiteral(".30=30分钟=10030"),
        QStringLiteral(".60=60分钟=10060"), QStringLiteral(".240=240分钟=10240")};
    const QStringList nine = {QStringLiteral("91=1分钟=10001"),  QStringLiteral("92=5分钟=10005"),
                              QStringLiteral("93=15分钟=10015"), QStringLiteral("94=30分钟=10030"),
                              QStringLiteral("95=60分钟=10060"), QStringLiteral("96=日线=10096"),
                              QStringLiteral("97=周线=10097"),   QStringLiteral("98=月线=10098")};
    const struct {
        const char* typed;
        QStringList rows;
        bool selectFirst;
    } cases[] = {
        {"", {}, false},
        {".", point, false},
        // Each digit test adds on its own, so ".15" is listed twice.
        {".15", {point[0], point[2], point[1], point[2]}, false},
        {".3", {}, false},
        {".30", {point[3]}, false},
        {".240", {point[5]}, false},
        {"9", nine, false},
        {"97", {nine[6]}, false},
        // Codes that start with 9 cannot be found by their code.
        {"90", {}, false},
        {"9001", {}, false},
        // A letter shows spells (cut to 3 characters): empty for the maker's products.
        {"G",
         {QStringLiteral("=白银延期=1"), QStringLiteral("HJ=现货黄金=2"),
          QStringLiteral("GGX=测试=4"), QStringLiteral("GZM=贵州茅台=100"),
          QStringLiteral("GMMA=顾比均线=-1")},
         true},
        {"g",
         {QStringLiteral("=白银延期=1"), QStringLiteral("HJ=现货黄金=2"),
          QStringLiteral("GGX=测试=4"), QStringLiteral("GZM=贵州茅台=100"),
          QStringLiteral("GMMA=顾比均线=-1")},
         true},
        {"TD", {QStringLiteral("=黄金延期=0"), QStringLiteral("=白银延期=1")}, true},
        // "AgTD" is found by its lower-case letter: the upper-case text used to miss it.
        {"ag", {QStringLiteral("=白银延期=1")}, true},
        // A digit shows codes.
        {"60", {QStringLiteral("600GG=测试=4"), QStringLiteral("600519=贵州茅台=100")}, true},
        {"MACD", {QStringLiteral("MACD=平滑异同平均=-1")}, true},
        {"随机", {QStringLiteral("KDJ=随机指标=-1")}, true},
    };
    for (const auto& c : cases) {
        const QString typed = QString::fromUtf8(c.typed);
        SCOPED_TRACE(c.typed);
        const PickerCandidates result = PickerRowsFor(typed, kProducts, kStocks, kCatalogue);
        EXPECT_EQ(texts(result.Rows), c.rows);
        EXPECT_EQ(result.SelectFirst, c.selectFirst);
    }
}

TEST(PickerRows, CutsCountUtf8BytesAndNeverSplitACharacter) {
    const QString emoji = QStringLiteral("😀");
    const QString gold6 = QString(6, QChar(0x91D1)); // 18 bytes
    const QList<PickerProduct> products = {
        // Names: 7 CJK characters (21 bytes) keep 6; 6 of them and "AB" (20 bytes) stay whole.
        {QStringLiteral("123456789012X"), QString(), gold6 + QChar(0x91D1)},
        {QStringLiteral("1X"), emoji + QStringLiteral("XYZ"), gold6 + QStringLiteral("AB")},
    };
    const QStringList byCode = texts(PickerRowsFor(QStringLiteral("1"), products, {}, {}).Rows);
    ASSERT_EQ(byCode.size(), 2);
    EXPECT_EQ(byCode[0], QStringLiteral("123456789012=") + gold6 + u"=0");
    EXPECT_EQ(byCode[1], QStringLiteral("1X=") + gold6 + u"AB=1");
    // The spell's cut of 3 bytes cannot hold the 4-byte emoji: nothing of it is shown.
    const QStringList bySpell = texts(PickerRowsFor(QStringLiteral("X"), products, {}, {}).Rows);
    ASSERT_EQ(bySpell.size(), 2);
    EXPECT_EQ(bySpell[1], QStringLiteral("=") + gold6 + u"AB=1");

    const struct {
        QString text;
        int bytes;
        QString left;
    } cases[] = {
        {QStringLiteral("abc"), 2, QStringLiteral("ab")},
        {QStringLiteral("abc"), 5, QStringLiteral("abc")},
        {QStringLiteral("AB中"), 4, QStringLiteral("AB")},
        {QStringLiteral("AB中"), 5, QStringLiteral("AB中")},
        {QStringLiteral("a") + emoji + u'b', 4, QStringLiteral("a")},
        {QStringLiteral("a") + emoji + u'b', 5, QStringLiteral("a") + emoji},
        {QStringLiteral("é1"), 1, QString()},
        {QString(), 3, QString()},
        {QStringLiteral("abc"), 0, QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LeftBytes(c.text, c.bytes), c.left) << c.text.toStdString() << " " << c.bytes;
}

TEST(PickerRows, OnlyTheFirstHundredProductsAreListed) {
    // A product row numbered 100 or more would open a row of the stock list instead.
    QList<PickerProduct> products;
    for (int k = 0; k < 120; ++k)
        products.push_back({QStringLiteral("G%1").arg(k), QString(), QStringLiteral("n")});
    const QList<PickerRow> rows = PickerRowsFor(QStringLiteral("G"), products, {}, {}).Rows;
    ASSERT_EQ(rows.size(), 100);
    EXPECT_EQ(rows.back().Number, 99);
}

TEST(PickerRows, ProductTextsWithEqualSignsKeepTheirParts) {
    // The parts used to be joined into "shown=caption=n" and split again at the first two "=":
    // the row "1=2=A=B=0" read as number "A=B=0", painted blank and ended in the exception sink.
    const QList<PickerProduct> products = {
        {QStringLiteral("1=2"), QStringLiteral("X=Y"), QStringLiteral("A=B")},
        {QStringLiteral("1"), QStringLiteral("X"), QStringLiteral("=-1=")},
    };
    // Indicator names that would leave the formula folder, or hold a control character (at an
    // end, or a C1 one: these used to be listed), are not listed.
    const QStringList catalogue = {QStringLiteral("X=均线=3"), QStringLiteral("XONLY"),
                                   QStringLiteral("../X=外"),  QStringLiteral("X\\..=外"),
                                   QStringLiteral("X\x01=控"), QStringLiteral("X\u0085Y=控")};
    EXPECT_EQ(PickerRowsFor(QStringLiteral("1"), products, {}, {}).Rows,
              (QList<PickerRow>{{QStringLiteral("1=2"), QStringLiteral("A=B"), 0},
                                {QStringLiteral("1"), QStringLiteral("=-1="), 1}}));
    EXPECT_EQ(PickerRowsFor(QStringLiteral("X"), products, {}, catalogue).Rows,
              (QList<PickerRow>{{QStringLiteral("X=Y"), QStringLiteral("A=B"), 0},
                                {QStringLiteral("X"), QStringLiteral("=-1="), 1},
                                {QStringLiteral("X"), QStringLiteral("均线=3"), kPickerIndicator},
                                {QStringLiteral("XONLY"), QString(), kPickerIndicator}}));
}

TEST(PickerRows, PeriodNumbersAndEveryCommandRowMapToThePeriodTheirCaptionNames) {
    const struct {
        int number;
        std::optional<TWeekStyle> period;
    } cases[] = {
        {10001, TWeekStyle::wsMin1},
        {10005, TWeekStyle::wsMin5},
        {10015, TWeekStyle::wsMin15},
        {10030, TWeekStyle::wsMin30},
        {10060, TWeekStyle::wsMin60},
        {10240, TWeekStyle::wsMin240},
        {10096, TWeekStyle::wsDay},
        {10097, TWeekStyle::wsWeek},
        {10098, TWeekStyle::wsMonth},
        {10000, std::nullopt},
        {10002, std::nullopt},
        {10099, std::nullopt},
        {0, std::nullopt},
        {-1, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PickerPeriod(c.number), c.period) << c.number;

    const std::map<QString, TWeekStyle> byCaption = {
        {QStringLiteral("1分钟"), TWeekStyle::wsMin1},
        {QStringLiteral("5分钟"), TWeekStyle::wsMin5},
        {QStringLiteral("15分钟"), TWeekStyle::wsMin15},
        {QStringLiteral("30分钟"), TWeekStyle::wsMin30},
        {QStringLiteral("60分钟"), TWeekStyle::wsMin60},
        {QStringLiteral("240分钟"), TWeekStyle::wsMin240},
        {QStringLiteral("日线"), TWeekStyle::wsDay},
        {QStringLiteral("周线"), TWeekStyle::wsWeek},
        {QStringLiteral("月线"), TWeekStyle::wsMonth}};
    const QList<PickerRow> rows = PickerRowsFor(QStringLiteral("."), {}, {}, {}).Rows +
                                  PickerRowsFor(QStringLiteral("9"), {}, {}, {}).Rows;
    ASSERT_EQ(rows.size(), 14);
    for (const PickerRow& row : rows)
        EXPECT_EQ(PickerPeriod(row.Number), byCaption.at(row.Caption)) << row.Text().toStdString();
}

TEST(PickerRows, ColoursByNumberWithBlackOutsideTheTable) {
    const struct {
        int number;
        TColor colour;
    } cases[] = {
        {0, 0x000000},  {1, 0x008000},   {2, 0x0000FF},     {3, 0x008080}, {4, 0x800000},
        {5, 0x808000},  {6, 0xFF00FF},   {7, 0xFFFF00},     {8, 0x00FF00}, {9, 0x000000},
        {-1, 0x000000}, {100, 0x000000}, {10001, 0x000000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PickerColor(c.number), c.colour) << c.number;
}

} // namespace
