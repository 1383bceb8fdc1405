#pragma once

#include <QString>

// The indicator formulas compiled into the terminal: the ten classic indicators of the first
// window layout and the featured indicators of the trader layout.
enum class BuiltinFormula {
    MA,
    MACD,
    KDJ,
    DMA,
    DMI,
    MTM,
    PSY, // 心理线
    ROC,
    RSI,
    TWR,
    SupportResistance, // $支撑压力线
    TrendStandalone,   // $趋势操盘线 on its own (thick lines)
    TrendLayout,       // $趋势操盘线 in the trader layout
    TradeHint,         // $操盘提示线
    BandResonance,     // $波段共振
    PreciseBottom,     // $精确抄底
    LongShortAlert,    // $多空预警
    StockTrade,        // $股票操盘位
};

// Every built-in formula, in the order above.
inline constexpr BuiltinFormula kAllBuiltinFormulas[] = {
    BuiltinFormula::MA,
    BuiltinFormula::MACD,
    BuiltinFormula::KDJ,
    BuiltinFormula::DMA,
    BuiltinFormula::DMI,
    BuiltinFormula::MTM,
    BuiltinFormula::PSY,
    BuiltinFormula::ROC,
    BuiltinFormula::RSI,
    BuiltinFormula::TWR,
    BuiltinFormula::SupportResistance,
    BuiltinFormula::TrendStandalone,
    BuiltinFormula::TrendLayout,
    BuiltinFormula::TradeHint,
    BuiltinFormula::BandResonance,
    BuiltinFormula::PreciseBottom,
    BuiltinFormula::LongShortAlert,
    BuiltinFormula::StockTrade,
};

// The formula's text: its lines joined with CR LF (no break after the last line).
QString BuiltinFormulaText(BuiltinFormula formula);
