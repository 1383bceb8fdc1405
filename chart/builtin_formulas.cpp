/*
 * Holds each built-in indicator formula as a fixed table of UTF-8 lines, one table per enumerator.
 * BuiltinFormulaText picks the table with a switch and joins its lines with CR LF through joined.
 * The trader-layout trend variant is not stored: it is derived from the standalone trend table by
 * swapping two lines. Lines starting with '#' are carried into the text like any other line.
 */
#include "chart/builtin_formulas.h"

#include <span>
#include <vector>

namespace {

// One line of formula text an entry.
// clang-format off
// MA
const char* const kMA[] = {
    "techname=MA",
    "mm1:=INPUT(0,1000,5,5);",
    "mm2:=INPUT(0,1000,10,10);",
    "mm3:=INPUT(0,1000,20,20);",
    "mm4:=INPUT(0,1000,30,30);",
    "mm5:=INPUT(0,1000,60,60);",
    "MA5:MA(CLOSE,mm1)",
    "MA10:MA(CLOSE,mm2)",
    "MA20:MA(CLOSE,mm3)",
    "MA30:MA(CLOSE,mm4)",
    "MA60:MA(CLOSE,mm5)",
};

// MACD
const char* const kMACD[] = {
    "DRAWK=FALSE",
    "SHORT:=INPUT(2,200,12,12);",
    "LONG:=INPUT(2,200,26,26);",
    "MID:=INPUT(2,200,9,9);",
    "DIFF1=EMA(CLOSE,short)",
    "DIFF2=EMA(CLOSE,long)",
    "DIF1:=DIFF1-DIFF2",
    "DEA1:=EMA(DIF1,mid)",
    "MACD1=DIF1-DEA1",
    "MACD=2*MACD1",
    "COLORSTICK(MACD,COLORRED,COLORCYAN)",
    "DIF:DIF1*1;",
    "DEA:DEA1*1;",
    "TECHNAME:=MACD",
};

// KDJ
const char* const kKDJ[] = {
    "TECHNAME=KDJ",
    "DRAWK=FALSE",
    "N:=INPUT(2,90,9,9);",
    "M1:=INPUT(2,30,3,3);",
    "M2:=INPUT(2,30,3,3);",
    "RSV:=(CLOSE-LLV(LOW,N))/(HHV(HIGH,N)-LLV(LOW,N))*100;",
    "K:SMA(RSV,M1,1);",
    "D:SMA(K,M2,1);",
    "J:3*K-2*D;",
    "#1.指标>80 时，回档机率大；指标<20时，反弹机率大；",
    "#2.K在20左右向上交叉D时，视为买进信号；",
    "#3.K在80左右向下交叉D时，视为卖出信号；",
    "#4.J>100 时，股价易反转下跌；J<0 时，股价易反转上涨",
    "#5.KDJ 波动于50左右的任何信号，其作用不大。",
};

// DMA
const char* const kDMA[] = {
    "TECHNAME:=DMA",
    "N1:=INPUT(2,60,10,10)",
    "N2:=INPUT(2,250,50,50)",
    "M:=INPUT(2,100,10,10)",
    "DIF:MA(CLOSE,N1)-MA(CLOSE,N2);",
    "AMA:MA(DIF,M);",
    "DRAWK=FALSE",
};

// DMI
const char* const kDMI[] = {
    "TECHNAME=DMI",
    "DRAWK=FALSE",
    "N:=INPUT(2,90,14,14)",
    "M:=INPUT(2,60,6,6)",
    "TR:=EMA(MAX(MAX(HIGH-LOW,ABS(HIGH-REF(CLOSE,1))),ABS(REF(CLOSE,1)-LOW)),N);",
    "HD :=HIGH-REF(HIGH,1);",
    "LD :=REF(LOW,1)-LOW;",
    "DMP:=EMA(IF(HD>0&HD>LD,HD,0),N);",
    "DMM:=EMA(IF(LD>0&LD>HD,LD,0),N);",
    "PDI: DMP*100/TR;",
    "MDI: DMM*100/TR;",
    "ADX: EMA(ABS(MDI-PDI)/(MDI+PDI)*100,M);",
    "ADXR:EMA(ADX,M);",
    "#用法：市场行情趋向明显时，指标效果理想。",
    "#PDI(上升方向线)    MDI(下降方向线)  ADX(趋向平均值)",
    "#1.PDI线从下向上突破MDI线，显示有新多头进场，为买进信号；",
    "#2.PDI线从上向下跌破MDI线，显示有新空头进场，为卖出信号；",
    "#3.ADX值持续高于前一日时，市场行情将维持原趋势；",
    "#4.ADX值递减，降到20以下，且横向行进时，市场气氛为盘整；",
    "#5.ADX值从上升倾向转为下降时，表明行情即将反转。",
    "#参数：N　统计天数； M  间隔天数，一般为14、6",
};

// MTM
const char* const kMTM[] = {
    "TECHNAME=MTM",
    "DRAWK=FALSE",
    "N=12",
    "M=6",
    "C1=REF(CLOSE,N)",
    "MTM:CLOSE-C1",
    "MAMTM:MA(MTM,M);",
};

// 心理线
const char* const kPSY[] = {
    "TECHNAME=心理线;",
    "N:=6;",
    "M:=12;",
    "PSY:COUNT(CLOSE>REF(CLOSE,1),N)/N*100;",
    "PSYMA:MA(PSY,M);",
    "DRAWK=FALSE",
};

// ROC
const char* const kROC[] = {
    "TECHNAME=ROC",
    "C1=REF(CLOSE,12)",
    "C10=CLOSE-C1",
    "C11=C10/C1",
    "ROC=C11*100",
    "ROCMA=MA(ROC,6)",
    "LINE=PARTLINE(ROC,ROC>=0,COLORWHITE,ROC<0,COLORWHITE)",
    "LINE=PARTLINE(ROCMA,ROCMA>=0,COLORYELLOW,ROCMA<0,COLORYELLOW)",
    "DRAWK=FALSE",
};

// RSI
const char* const kRSI[] = {
    "LC:=REF(CLOSE,1)",
    "N1:=6",
    "N2:=12",
    "N3:=24",
    "RSI1:SMA(MAX(CLOSE-LC,0),N1,1)/SMA(ABS(CLOSE-LC),N1,1)*100",
    "RSI2:SMA(MAX(CLOSE-LC,0),N2,1)/SMA(ABS(CLOSE-LC),N2,1)*100",
    "RSI3:SMA(MAX(CLOSE-LC,0),N3,1)/SMA(ABS(CLOSE-LC),N3,1)*100",
    "TECHNAME=RSI",
    "DRAWK=FALSE",
};

// TWR
const char* const kTWR[] = {
    "TECHNAME=TWR",
    "MA5=MA(CLOSE,5)",
    "MA10=MA(CLOSE,10)",
    "MA20=MA(CLOSE,20)",
    "LINE=PARTLINE(MA5,COLORWHITE,COLORWHITE)",
    "LINE=PARTLINE(MA10,COLORMAGENTA,COLORMAGENTA)",
    "LINE=PARTLINE(MA20,COLORBLUE,COLORBLUE)",
    "LINE=TWR(CLOSE,COLORRED,COLORGREEN)",
    "DRAWK:=FALSE",
};

// $支撑压力线
const char* const kSupportResistance[] = {
    "TECHNAME=$支撑压力线",
    "ma5:=MA(CLOSE,5);",
    "ma10:=MA(CLOSE,10);",
    "ma20:=MA(CLOSE,20);",
    "partline(ma5,ma5>=ma20,colorred,ma5<ma20,colorblue),linethick4;",
    "partline(ma20,ma5>=ma20,color9F5F9F,ma5<ma20,colorgreen),linethick4;",
    "VAR2:=CROSS(MA(CLOSE,5),MA(CLOSE,30));",
    "买线:=EMA(C,2);",
    "卖线:=EMA(SLOPE(C,21)*20+C,42);",
    "BU:=CROSS(ma5,ma10);",
    "SEL:=CROSS(ma10,ma5);",
    "DRAWTEXT(BU,LOW*0.999,多加),COLORRED;",
    "DRAWTEXT(SEL,HIGH*1.001,空加),COLORGREEN;",
    "箱顶:=PEAK(CLOSE,5,1);",
    "箱底:=TROUGH(CLOSE,5,1);",
    "DRAWTEXT(箱顶<>ref(箱顶,1) ,HIGH*1.001,空加),COLORgreen;",
    "DRAWTEXT(箱底<>ref(箱底,1),LOW*0.999,多加),COLORRED;",
    "TY:=C*1;",
    "TY10:=8*1;",
    "TY20:=8*2+1;",
    "a10:=REF(TY,ty10);",
    "a10h:=HHV(TY,ty20);",
    "A1:=if(a10=a10h,1,0);",
    "B1:=FILTER(A1,ty10);",
    "c1:=BACKSET(B1,ty10);",
    "HD:=FILTER(c1,ty10);",
    "a20:=REF(TY,ty10);",
    "a20h:=llv(TY,ty20);",
    "A2:=IF(a20<>a20h,0,1);",
    "B2:=FILTER(A2,ty10);",
    "C2:=BACKSET(B2,ty10);",
    "LD:=FILTER(C2,ty10);",
    "A:=REF(o,BARSLAST(HD));",
    "B1:=BARSLAST(LD);",
    "B:=REF(C,BARSLAST(LD));",
    "rndif:=RAND(10);",
    "aif:=if(((a<>ref(a,1)) and (箱顶=ref(箱顶,1)) and (ref(箱顶,1)=ref(箱顶,2)) and (sel=0)) ,1,0);",
    "bif:=if(((b<>ref(b,1)) and (箱底=ref(箱底,1)) and (ref(箱底,1)=ref(箱底,2)) and (bu=0)) ,1,0);",
    "abif:=DRAWTEXT(aif ,HIGH*1.001,多减),COLORgreen;",
    "bbif:=DRAWTEXT(bif,LOW*0.999,空减),COLORRED;",
    "波峰:IF(A=REF(A,1),A,DRAWNULL),POINTDOT,COLOR00FF20;",
    "波谷:IF(b=REF(b,1),b,DRAWNULL),POINTDOT,COLORFF00FF;",
    "#1.红色粗线为短期支撑压力线，蓝色粗线表示短线走弱；",
    "#2.K线站上支撑压力线且出现多加字样，可视为做多信号；",
    "#3.K线跌破支撑压力线且出现空加字样，可视为做空信号；",
    "#4.多减、空减字样提示减少相应方向的持仓；",
    "#5.波峰点线为近期压力位，波谷点线为近期支撑位；",
    "#6.本指标宜与其他指标配合使用。",
};

// $趋势操盘线
const char* const kTrendStandalone[] = {
    "TECHNAME=$趋势操盘线",
    "H1:EMA(C,8),linethick;",
    "H2:EMA(H1,20),linethick;",
    "Var1:=(HHV(H,36)-C)/(HHV(H,36)-LLV(L,36))*100;",
    "Var2:=SMA(Var1,5,1);",
    "Var3:=SMA(Var2,8,1);",
    "Var4:=CROSS(Var2,Var3) AND Var3< 20;",
    "Var5:=C>LLV(C,60)*1.13 AND Var4;",
    "Var6:=IF(C>200,Var4,Var5);",
    "STICKLINE(H1>H2,H1,H2,0,1),COLORRED;",
    "STICKLINE(H1<H2,H1,H2,0,1),COLORGREEN;",
    "#1.H1上穿H2且柱线变红，趋势转强，可逢低做多；",
    "#2.H1下穿H2且柱线变绿，趋势转弱，可逢高做空；",
    "#3.红绿柱线越宽，表示趋势越明显；",
    "#4.本指标宜与其他指标配合使用。",
};

// $操盘提示线
const char* const kTradeHint[] = {
    "TECHNAME=$操盘提示线",
    "ma5:=MA(CLOSE,5);",
    "ma10:=MA(CLOSE,10);",
    "ma20:=MA(CLOSE,20);",
    "partline(ma5,ma5>=ma20,colorred,ma5<ma20,colorblue),linethick4;",
    "partline(ma20,ma5>=ma20,color9F5F9F,ma5<ma20,colorgreen),linethick4;",
    "#1.短期均线在长期均线之上时显示红色，提示偏多操作；",
    "#2.短期均线在长期均线之下时显示蓝色，提示偏空操作；",
    "#3.两线颜色同时转换时，为趋势转折的提示；",
    "#4.价格远离两线时，注意回调风险；",
    "#5.本指标宜与其他指标配合使用。",
};

// $波段共振
const char* const kBandResonance[] = {
    "TECHNAME=$波段共振",
    "VAR6:=(2*CLOSE+HIGH+LOW)/4;",
    "VAR8:=LLV(LOW,34);",
    "VARB:=HHV(HIGH,34);",
    "BB:=EMA((VAR6-VAR8)/(VARB-VAR8)*100,13);",
    "VARC:=EMA(0.667*REF(BB,1)+0.333*BB,2);",
    "波:BB,POINTDOT,COLOR0000A8;",
    "RSV1:=(CLOSE-LLV(LOW,35))/(HHV(HIGH,35)-LLV(LOW,35))*100;",
    "K1:=SMA(RSV1,13,1);",
    "D1:=SMA(K1,13,1);",
    "浪:EMA(D1,3),POINTDOT,COLORYELLOW;",
    "STICKLINE((BB-VARC>0),BB,VARC,5,0),COLOR0000C0;",
    "STICKLINE((BB-VARC>0),BB,VARC,4,0),COLOR0000E0;",
    "STICKLINE((BB-VARC>0),BB,VARC,3,0),COLOR0000F0;",
    "STICKLINE((BB-VARC>0),BB,VARC,2,0),COLOR0000D0;",
    "STICKLINE((BB-VARC>0),BB,VARC,1,0),COLOR0000FF;",
    "STICKLINE((BB-VARC<0),BB,VARC,5,0),COLOR00B500;",
    "STICKLINE((BB-VARC<0),BB,VARC,4,0),COLOR00C600;",
    "STICKLINE((BB-VARC<0),BB,VARC,3,0),COLOR00D500;",
    "STICKLINE((BB-VARC<0),BB,VARC,1,0),COLOR00E600;",
    "STICKLINE(EMA(D1,3)>REF(EMA(D1,3),1),EMA(D1,3),REF(EMA(D1,3),1),8,0),COLORFF5D00;",
    "STICKLINE(EMA(D1,3)>REF(EMA(D1,3),1),EMA(D1,3),REF(EMA(D1,3),1),7,0),COLORFF5D10;",
    "STICKLINE(EMA(D1,3)>REF(EMA(D1,3),1),EMA(D1,3),REF(EMA(D1,3),1),6,0),COLORFF7710;",
    "STICKLINE(EMA(D1,3)>REF(EMA(D1,3),1),EMA(D1,3),REF(EMA(D1,3),1),5,0),COLORFF8810;",
    "STICKLINE(EMA(D1,3)>REF(EMA(D1,3),1),EMA(D1,3),REF(EMA(D1,3),1),4,0),COLORFF9910;",
    "aif:=if((BB-VARC<0) and (ref(bb,1)-ref(varc,1)>0) and (varc>80),1,0);",
    "bif:=if((BB-VARC>0) and (ref(bb,1)-ref(varc,1)<0) and bb<20 ,1,0);",
    "abif:=DRAWTEXT(aif ,VARC*1.01,高抛),COLORgreen;",
    "bbif:=DRAWTEXT(bif,BB*0.99,低吸),COLORRED;",
    "天界:80,POINTDOT,COLORF00FF0;",
    "中界:50,POINTDOT,COLORWHITE;",
    "地界:20,COLOR00FF00,POINTDOT;",
    "#1.波线与浪线同向运行时，形成波段共振；",
    "#2.红色柱线表示波段向上，绿色柱线表示波段向下；",
    "#3.波线在地界20以下出现低吸字样，可考虑逢低介入；",
    "#4.波线在天界80以上出现高抛字样，可考虑逢高离场；",
    "#5.中界50为多空分界，波线在其上偏多，在其下偏空；",
    "#6.浪线上方的蓝色柱线表示浪线正在抬升；",
    "#7.本指标宜与其他指标配合使用。",
};

// $精确抄底
const char* const kPreciseBottom[] = {
    "TECHNAME=$精确抄底",
    "VAR2:=LLV(LOW,10);",
    "VAR3:=HHV(HIGH,25);",
    "阶段卖出:3.2;",
    "清仓卖出:3.5;",
    "动力线:=EMA((CLOSE-VAR2)/(VAR3-VAR2),4)*4;",
    "STICKLINE(动力线>REF(动力线,1),动力线,REF(动力线,1),8,1),COLORRED;",
    "STICKLINE(动力线<REF(动力线,1),动力线,REF(动力线,1),8,1),COLORGREEN;",
    "底部介入:0.2,COLORGREEN;",
    "重点关注:0.5,COLORYELLOW;",
    "DRAWICON(FILTER(CROSS(动力线,重点关注),20),动力线+0.02,5);",
    "DRAWICON(FILTER(CROSS(清仓卖出,动力线),20),动力线+0.02,6);",
    "DRAWICON(FILTER(CROSS(动力线,底部介入),20),动力线+0.02,5);",
    "DRAWICON(FILTER(CROSS(阶段卖出,动力线),20),动力线+0.02,6);",
    "强弱分界线:1.75,POINTDOT,LINETHICK2,COLORDDDDDD;",
    "#1.动力线在底部介入线附近向上拐头并出现图标，为抄底信号；",
    "#2.动力线上穿重点关注线，表示上涨动力增强；",
    "#3.动力线到达阶段卖出线或清仓卖出线并回落，应逢高减仓；",
    "#4.本指标宜与其他指标配合使用。",
};

// $多空预警
const char* const kLongShortAlert[] = {
    "TECHNAME=$多空预警",
    "做空能量线:SMA((HHV(HIGH,36)-CLOSE)/(HHV(HIGH,36)-LLV(LOW,36))*100,2,1),COLORGREEN,LINETHICK3;",
    "做多能量线:SMA((CLOSE-LLV(LOW,9))/(HHV(HIGH,9)-LLV(LOW,9))*100,5,1)-8,COLORRED,LINETHICK3;",
    "强市线:80,POINTDOT;",
    "弱市线:20,POINTDOT;",
    "分水岭:50,POINTDOT;",
    "#1.做多能量线上穿做空能量线，为多头预警；",
    "#2.做空能量线上穿做多能量线，为空头预警；",
    "#3.能量线在强市线80以上时，市场偏强，注意回落；",
    "#4.能量线在弱市线20以下时，市场偏弱，注意反弹；",
    "#5.本指标宜与其他指标配合使用。",
};

// $股票操盘位
const char* const kStockTrade[] = {
    "TECHNAME=$股票操盘位",
    "DRAWK=TRUE",
    "ma5:=MA(CLOSE,5);",
    "ma10:=MA(CLOSE,10);",
    "VAR2:=CROSS(MA(CLOSE,5),MA(CLOSE,30));",
    "DRAWICON(VAR2 AND CLOSE>MA(CLOSE,250),LOW,7);",
    "DRAWICON(VAR2 AND CLOSE<MA(CLOSE,60),HIGH*1.02,8);",
    "买线:=EMA(C,2);",
    "卖线:=EMA(SLOPE(C,21)*20+C,42);",
    "BU:=CROSS(买线,卖线);",
    "SEL:=CROSS(卖线,买线);",
    "DRAWICON(BU,LOW,7);",
    "DRAWICON(SEL,HIGH*1.02,8);",
    "箱顶:=PEAK(CLOSE,5,1);",
    "箱底:=TROUGH(CLOSE,5,1);",
    "DRAWICON(箱底<>ref(箱底,1),LOW,7);",
    "DRAWICON(箱顶<>ref(箱顶,1),HIGH*1.02,8);",
    "TY:=C*1;",
    "TY10:=8*1;",
    "TY20:=8*2+1;",
    "a10:=REF(TY,ty10);",
    "a10h:=HHV(TY,ty20);",
    "A1:=if(a10=a10h,1,0);",
    "B1:=FILTER(A1,ty10);",
    "c1:=BACKSET(B1,ty10);",
    "HD:=FILTER(c1,ty10);",
    "a20:=REF(TY,ty10);",
    "a20h:=llv(TY,ty20);",
    "A2:=IF(a20<>a20h,0,1);",
    "B2:=FILTER(A2,ty10);",
    "C2:=BACKSET(B2,ty10);",
    "LD:=FILTER(C2,ty10);",
    "A:=REF(o,BARSLAST(HD));",
    "B1:=BARSLAST(LD);",
    "B:=REF(C,BARSLAST(LD));",
    "rndif:=RAND(10);",
    "aif:=if(((a<>ref(a,1)) and (箱顶=ref(箱顶,1)) and (ref(箱顶,1)=ref(箱顶,2)) and (sel=0)) ,1,0);",
    "bif:=if(((b<>ref(b,1)) and (箱底=ref(箱底,1)) and (ref(箱底,1)=ref(箱底,2)) and (bu=0)) ,1,0);",
    "DRAWICON(bif,LOW,7);",
    "DRAWICON(aif,HIGH*1.02,8);",
};
// clang-format on

// The layout variant of the trend lines: the two averages without the line-thickness attribute.
constexpr int kTrendThickLines[] = {1, 2};
const char* const kTrendLayoutLines[] = {"H1:EMA(C,8);", "H2:EMA(H1,20);"};

// Puts the separator only between lines: {"a","b"} gives "a\r\nb", a single line gives itself, and
// an empty span gives an empty string. Each line is decoded as UTF-8, which keeps the Chinese
// names and notes intact.
QString joined(std::span<const char* const> lines) {
    QString text;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            text += QStringLiteral("\r\n");
        text += QString::fromUtf8(lines[i]);
    }
    return text;
}

} // namespace

// Builds a fresh string on every call; nothing is cached between calls.
QString BuiltinFormulaText(BuiltinFormula formula) {
    switch (formula) {
    case BuiltinFormula::MA:
        return joined(kMA);
    case BuiltinFormula::MACD:
        return joined(kMACD);
    case BuiltinFormula::KDJ:
        return joined(kKDJ);
    case BuiltinFormula::DMA:
        return joined(kDMA);
    case BuiltinFormula::DMI:
        return joined(kDMI);
    case BuiltinFormula::MTM:
        return joined(kMTM);
    case BuiltinFormula::PSY:
        return joined(kPSY);
    case BuiltinFormula::ROC:
        return joined(kROC);
    case BuiltinFormula::RSI:
        return joined(kRSI);
    case BuiltinFormula::TWR:
        return joined(kTWR);
    case BuiltinFormula::SupportResistance:
        return joined(kSupportResistance);
    case BuiltinFormula::TrendStandalone:
        return joined(kTrendStandalone);
    case BuiltinFormula::TrendLayout: {
        // Copies the standalone table so that the swap leaves the shared constant untouched. The
        // two ",linethick" average lines are then replaced, and the remaining lines stay
        // identical.
        std::vector<const char*> lines(std::begin(kTrendStandalone), std::end(kTrendStandalone));
        for (size_t i = 0; i < std::size(kTrendThickLines); ++i)
            lines[static_cast<size_t>(kTrendThickLines[i])] = kTrendLayoutLines[i];
        return joined(lines);
    }
    case BuiltinFormula::TradeHint:
        return joined(kTradeHint);
    case BuiltinFormula::BandResonance:
        return joined(kBandResonance);
    case BuiltinFormula::PreciseBottom:
        return joined(kPreciseBottom);
    case BuiltinFormula::LongShortAlert:
        return joined(kLongShortAlert);
    case BuiltinFormula::StockTrade:
        return joined(kStockTrade);
    }
    // Reached only for a value outside the listed enumerators, which yields an empty text.
    return {};
}
