// The formula editor's function help text: blocks of lines separated by empty lines; a block
// begins with the function's name, a space and a short title.
#include "chart/editfunc_text.h"

// The editor's constructor copies this text into m_notes, and FuncListClick passes m_notes and the
// selected list entry's text to FindFunctionHelp to fill Memo2. A new block needs one empty line
// before it; an empty line inside a block's usage or example would split that block in two.
QString FunctionHelpText() {
    // A raw string literal with the delimiter HELP, so the quotes, parentheses and backslash-free
    // formulas inside need no escaping. The bytes are read as UTF-8, so the source file must be
    // saved in that encoding for the Chinese text to come out right. As a function-local static it
    // is built once, on the first call.
    static const QString text = QString::fromUtf8(R"HELP(INPUT 可调节输入参数
返回当前设定值
用法: N:=INPUT(最小值，最大值，缺省值，当前值)
例如:
布林线
TECHNAME=BOLL
DRAWK=TRUE
N:=INPUT(1,100,20,20)
P:=INPUT(1,100,2,2)
BOLL:EMA(CLOSE,N);
UPPER:BOLL+2*STD(CLOSE,N);
LOWER:BOLL-2*STD(CLOSE,N);
CLOSE,COLORRED;
DRAWK:=TRUE

MOD 求模运算
返回A除以B的余数
用法: MOD(A,B)
例如: MOD(26,10) 返回6

PARTLINE 分段画线
条件成立时用指定颜色画线，不成立时不画
用法: PARTLINE(价格,条件1,颜色1,条件2,颜色2,...)
例如: PARTLINE(CLOSE,CLOSE>OPEN,COLORRED,CLOSE<=OPEN,COLORGREEN)

BTX 宝塔线
按收盘价的升降画出宝塔线
用法: BTX(价格)
例如: BTX(CLOSE) 画出收盘价的宝塔线

HIGH 最高价
返回该周期最高价
用法: HIGH
H 最高价的简写
用法: H
例如: HHV(H,5) 求5周期最高价的最高值

LOW 最低价
返回该周期最低价
用法: LOW
L 最低价的简写
用法: L
例如: LLV(L,5) 求5周期最低价的最低值

CLOSE 收盘价
返回该周期收盘价
用法: CLOSE
C 收盘价的简写
用法: C
例如: MA(C,5) 求收盘价的5周期均线

VOL 成交量
返回该周期成交量
用法: VOL
V 成交量的简写
用法: V
例如: MA(V,5) 求5周期平均成交量

OPEN 开盘价
返回该周期开盘价
用法: OPEN
例如: CLOSE>OPEN 表示阳线

ADVANCE 上涨家数
返回该周期上涨家数，只对大盘有效
用法: ADVANCE
例如: SUM(ADVANCE,5) 求5周期上涨家数之和

DECLINE 下跌家数
返回该周期下跌家数，只对大盘有效
用法: DECLINE
例如: ADVANCE-DECLINE 求涨跌家数之差

AMOUNT 成交额
返回该周期成交额
用法: AMOUNT
例如: AMOUNT/VOL 求成交均价

ASKPRICE 委卖价
返回委卖1到委卖3的价格，只对分笔数据有效
用法: ASKPRICE(N)  N取1到3
例如: ASKPRICE(1) 返回委卖一价

ASKVOL 委卖量
返回委卖1到委卖3的量，只对分笔数据有效
用法: ASKVOL(N)  N取1到3
例如: ASKVOL(1) 返回委卖一量

BIDPRICE 委买价
返回委买1到委买3的价格，只对分笔数据有效
用法: BIDPRICE(N)  N取1到3
例如: BIDPRICE(1) 返回委买一价

BIDVOL 委买量
返回委买1到委买3的量，只对分笔数据有效
用法: BIDVOL(N)  N取1到3
例如: BIDVOL(1) 返回委买一量

BUYVOL 主动性买单
返回主动性买单量，只对分笔数据有效
用法: BUYVOL
例如: BUYVOL/VOL 求主动买入所占的比例

SELLVOL 主动性卖单
返回主动性卖单量，只对分笔数据有效
用法: SELLVOL
例如: SELLVOL/VOL 求主动卖出所占的比例

ISBUYORDER 主动性买单
当前分笔是主动性买单时返回1，否则返回0
用法: ISBUYORDER
例如: COUNT(ISBUYORDER,10) 求最近10笔中主动买入的笔数

ISSELLORDER 主动性卖单
当前分笔是主动性卖单时返回1，否则返回0
用法: ISSELLORDER
例如: COUNT(ISSELLORDER,10) 求最近10笔中主动卖出的笔数

SGN 求符号值
A>0返回1，A<0返回-1，否则返回0
用法: SGN(A)
例如: SGN(CLOSE-OPEN) 阳线为1，阴线为-1

REVRRSE 求相反数
返回-A
用法: REVERSE(A)
例如: REVERSE(8) 返回-8

ATE 日期
返回该周期的日期，取值范围700101到1341231(年份减1900)
用法: DATE
例如: DATE>1130101 表示2013年以后的周期

TIME 时间
返回该周期的时分秒，取值范围000000到235959
用法: TIME
例如: TIME>=93000 表示上午9点30分以后

YEAR 年份
返回该周期的年份，取值范围1970到2038
用法: YEAR
例如: YEAR=2013 表示2013年的周期

MONTH 月份
返回该周期的月份，取值范围1到12
用法: MONTH
例如: MONTH=12 表示12月的周期

WEEK 星期
返回该周期是星期几，取值范围0到6(0为星期日)
用法: WEEK
例如: WEEK=1 表示星期一

DAY 日
返回该周期是几日，取值范围1到31
用法: DAY
例如: DAY=3 表示3日

HOUR 小时
返回该周期是几点，取值范围0到23，日线以上周期返回0
用法: HOUR
例如: HOUR=10 表示10点钟

MINUTE 分钟
返回该周期是几分，取值范围0到59，日线以上周期返回0
用法: MINUTE
例如: MINUTE=0 表示整点

FROMOPEN 开盘以来的分钟数
返回当前时刻距开盘有多少分钟
用法: FROMOPEN
例如: FROMOPEN<=30 表示开盘后半小时以内

DRAWNULL 无效数
返回无效数，该周期不画线
用法: DRAWNULL
例如: IF(CLOSE>REF(CLOSE,1),CLOSE,DRAWNULL) 只在上涨周期画线

BACKSET 向前赋值
将当前位置到若干周期前的数据设为1
用法: BACKSET(X,N) 若X非0，则将当前位置到N周期前的数值设为1
例如: BACKSET(CLOSE>OPEN,2) 若收阳则将该周期及前一周期的值设为1

BARSCOUNT 有效数据周期数
求总的有效周期数
用法: BARSCOUNT(X) 第一个有效数据到当前的周期数
例如: BARSCOUNT(CLOSE) 对日线数据求上市以来的总交易日数

CURRBARSCOUNT 到最后交易日的周期数
求到最后交易日的周期数
用法: CURRBARSCOUNT
CURRBARSCOUNT 在最后一个周期上为1，向前依次加1
例如: CURRBARSCOUNT<=5 表示最近5个周期

TOTALBARSCOUNT 总的周期数
求总的周期数
用法: TOTALBARSCOUNT
TOTALBARSCOUNT 在每个周期上都相同
例如: TOTALBARSCOUNT-CURRBARSCOUNT 求当前周期的序号

BARSLAST 上一次条件成立到当前的周期数
用法: BARSLAST(X) 上一次X不为0到现在的周期数
例如: BARSLAST(CLOSE/REF(CLOSE,1)>=1.1) 求上一个涨停板到当前的周期数

BARSSINCE 第一个条件成立到当前的周期数
用法: BARSSINCE(X) 第一次X不为0到现在的周期数
例如: BARSSINCE(HIGH>10) 求股价超过10元时到当前的周期数

COUNT 统计
统计满足条件的周期数
用法: COUNT(X,N) 统计N周期中满足X条件的周期数，若N=0则从第一个有效值开始
例如: COUNT(CLOSE>OPEN,20) 统计20周期内收阳的周期数

HHV 最高值
求最高值
用法: HHV(X,N) 求N周期内X的最高值，N=0则从第一个有效值开始
例如: HHV(HIGH,30) 求30周期最高价

HHVBARS 上一高点到当前的周期数
用法: HHVBARS(X,N) 求N周期内X最高值到当前的周期数，N=0表示从第一个有效值开始
例如: HHVBARS(HIGH,0) 求历史新高到当前的周期数

LLV 最低值
求最低值
用法: LLV(X,N) 求N周期内X的最低值，N=0则从第一个有效值开始
例如: LLV(LOW,30) 求30周期最低价

LLVBARS 上一低点到当前的周期数
用法: LLVBARS(X,N) 求N周期内X最低值到当前的周期数，N=0表示从第一个有效值开始
例如: LLVBARS(LOW,20) 求20周期最低点到当前的周期数

REVERSE 求相反数
返回-X
用法: REVERSE(X)
例如: REVERSE(CLOSE) 返回-CLOSE

REF 向前引用
引用若干周期前的数据
用法: REF(X,A) 引用A周期前的X值
例如: REF(CLOSE,1) 表示上一周期的收盘价，在日线上就是昨收

REFDATE 指定日期的数据
引用指定日期的数据
用法: REFDATE(X,A) 引用A所指定日期的X值
例如: REFDATE(CLOSE,1130101) 表示2013年1月1日的收盘价

SUM 总和
求总和
用法: SUM(X,N) 统计N周期中X的总和，N=0则从第一个有效值开始
例如: SUM(VOL,0) 求上市以来的总成交量

FILTER 信号过滤
过滤连续出现的信号
用法: FILTER(X,N) X满足条件后，删除其后N周期内的数据(置为0)
例如: FILTER(CLOSE>OPEN,5) 查找阳线，5天内再次出现的阳线不被记录在内

SUMBARS 累加到指定值的周期数
向前累加到指定值到现在的周期数
用法: SUMBARS(X,A) 将X向前累加直到大于等于A，返回这个区间的周期数
例如: SUMBARS(VOL,CAPITAL) 求完全换手到现在的周期数

SMA 移动平均
返回移动平均
用法: SMA(X,N,M) X的N日移动平均，M为权重，Y=(X*M+Y'*(N-M))/N
例如: SMA(CLOSE,10,1) 求收盘价的10日加权移动平均

MA 简单移动平均
返回简单移动平均
用法: MA(X,N) X的N日简单移动平均，算法(X1+X2+X3+...+Xn)/N
例如: MA(CLOSE,10) 表示求10日均价

EMA(或EXPMA) 指数平滑移动平均
返回指数平滑移动平均
用法: EMA(X,N) X的N日指数平滑移动平均，算法Y=(X*2+Y'*(N-1))/(N+1)
例如: EMA(CLOSE,30) 表示求30日指数平滑均价

DMA 动态移动平均
求动态移动平均
用法: DMA(X,A) 求X的动态移动平均，算法Y=A*X+(1-A)*Y'，A必须小于1
例如: DMA(CLOSE,VOL/CAPITAL) 表示求以换手率作平滑因子的平均价

MEMA 平滑移动平均
返回平滑移动平均
用法: MEMA(X,N) X的N日平滑移动平均，算法Y=(X+Y'*(N-1))/N
例如: MEMA(CLOSE,5) 表示求5日平滑均价

EXPMEMA 指数平滑移动平均
返回指数平滑移动平均，与EMA的区别在于起始值为一平滑值
用法: EXPMEMA(X,M) X的M日指数平滑移动平均
例如: EXPMEMA(CLOSE,30) 表示求30日指数平滑均价

RANGE 介于某个范围之间
用法: RANGE(A,B,C) A在B和C范围之间，B<A<C时返回1，否则返回0
例如: RANGE(CLOSE,MA(CLOSE,5),MA(CLOSE,10)) 表示收盘价介于5日和10日均线之间

CONST 取值设为常数
用法: CONST(A) 取A最后的值为常量
例如: CONST(INDEXC) 表示取大盘现价

CROSS 两条线交叉
用法: CROSS(A,B) 表示当A从下方向上穿过B时返回1，否则返回0
例如: CROSS(MA(CLOSE,5),MA(CLOSE,10)) 表示5日均线与10日均线金叉

LONGCROSS 两条线维持一定周期后交叉
用法: LONGCROSS(A,B,N) 表示A在N周期内都小于B，本周期从下方向上穿过B时返回1，否则返回0
例如: LONGCROSS(MA(CLOSE,5),MA(CLOSE,10),5) 表示5日均线维持5周期后与10日均线金叉

UPNDAY 连涨
返回是否连涨周期数
用法: UPNDAY(CLOSE,M) 表示连涨M个周期
例如: UPNDAY(CLOSE,3) 表示连续3周期收盘上涨

DOWNNDAY 连跌
返回是否连跌周期数
用法: DOWNNDAY(CLOSE,M) 表示连跌M个周期
例如: DOWNNDAY(CLOSE,3) 表示连续3周期收盘下跌

NDAY 连大
返回是否持续存在X>Y
用法: NDAY(X,Y,N) 表示连续N周期X>Y
例如: NDAY(CLOSE,OPEN,3) 表示连续3日收阳线

EXIST 存在
是否存在
用法: EXIST(X,N) 表示N日内存在一天满足X条件
例如: EXIST(CLOSE>OPEN,5) 表示5日内存在一天收阳线

EVERY 一直存在
用法: EVERY(X,N) 表示N日内一直满足X条件
例如: EVERY(CLOSE>OPEN,5) 表示5日内一直收阳线

LAST 持续存在
用法: LAST(X,A,B) A>B，表示从前A日到前B日一直满足X条件，若A为0表示从第一天开始，B为0表示到最后日止
例如: LAST(CLOSE>OPEN,10,5) 表示从前10日到前5日内一直阳线

NOT 求逻辑非
用法: NOT(X) 返回非X，即当X=0时返回1，否则返回0
例如: NOT(ISUP) 表示平盘或收阴

IF 根据条件求不同的值
用法: IF(X,A,B) 若X不为0则返回A，否则返回B
例如: IF(CLOSE>OPEN,HIGH,LOW) 表示该周期收阳则返回最高值，否则返回最低值

IFF 根据条件求不同的值
用法: IFF(X,A,B) 若X不为0则返回A，否则返回B，与IF相同
例如: IFF(CLOSE>OPEN,HIGH,LOW) 表示该周期收阳则返回最高值，否则返回最低值

IFN 根据条件求不同的值
用法: IFN(X,A,B) 若X不为0则返回B，否则返回A
例如: IFN(CLOSE>OPEN,HIGH,LOW) 表示该周期收阴则返回最高值，否则返回最低值

MAX 求最大值
用法: MAX(A,B) 返回A和B中的较大值
例如: MAX(CLOSE-OPEN,0) 表示若收盘价大于开盘价返回它们的差值，否则返回0

MIN 求最小值
用法: MIN(A,B) 返回A和B中的较小值
例如: MIN(CLOSE,OPEN) 返回开盘价和收盘价中的较小值

ACOS 反余弦值
用法: ACOS(X) 返回X的反余弦值
例如: ACOS(0.5) 返回1.0472

ASIN 反正弦值
用法: ASIN(X) 返回X的反正弦值
例如: ASIN(0.5) 返回0.5236

ATAN 反正切值
用法: ATAN(X) 返回X的反正切值
例如: ATAN(1) 返回0.7854

COS 余弦值
用法: COS(X) 返回X的余弦值
例如: COS(0) 返回1

SIN 正弦值
用法: SIN(X) 返回X的正弦值
例如: SIN(0) 返回0

TAN 正切值
用法: TAN(X) 返回X的正切值
例如: TAN(0) 返回0

EXP 指数
用法: EXP(X) 返回e的X次幂
例如: EXP(CLOSE) 返回e的CLOSE次幂

LN 求自然对数
用法: LN(X) 以e为底的对数
例如: LN(CLOSE) 求收盘价的自然对数

LOG 求10为底的对数
用法: LOG(X) 取得X的常用对数
例如: LOG(100) 返回2

SQRT 开平方
用法: SQRT(X) 求X的平方根
例如: SQRT(CLOSE) 求收盘价的平方根

ABS 求绝对值
用法: ABS(X) 返回X的绝对值
例如: ABS(-34) 返回34

POW 乘幂
用法: POW(A,B) 返回A的B次幂
例如: POW(CLOSE,3) 求收盘价的3次方

CEILING 向上舍入
用法: CEILING(A) 返回沿A数值增大方向最接近的整数
例如: CEILING(12.3) 返回13，CEILING(-3.5) 返回-3

FLOOR 向下舍入
用法: FLOOR(A) 返回沿A数值减小方向最接近的整数
例如: FLOOR(12.3) 返回12，FLOOR(-3.5) 返回-4

INTPART 取整
用法: INTPART(A) 返回沿A绝对值减小方向最接近的整数
例如: INTPART(12.3) 返回12，INTPART(-3.5) 返回-3

AVEDEV 平均绝对偏差
用法: AVEDEV(X,N) 返回X在N周期内的平均绝对偏差
例如: AVEDEV(CLOSE,10) 求收盘价10周期的平均绝对偏差

DEVSQ 数据偏差平方和
用法: DEVSQ(X,N) 返回X在N周期内的数据偏差平方和
例如: DEVSQ(CLOSE,10) 求收盘价10周期的偏差平方和

FORCAST 线性回归预测值
用法: FORCAST(X,N) 返回X在N周期内的线性回归预测值
例如: FORCAST(CLOSE,10) 表示求10周期线性回归预测本周期收盘价

SLOPE 线性回归斜率
用法: SLOPE(X,N) 返回X在N周期内的线性回归斜率
例如: SLOPE(CLOSE,10) 表示求10周期线性回归线的斜率

STD 估算标准差
用法: STD(X,N) 返回X在N周期内的估算标准差
例如: STD(CLOSE,20) 求收盘价20周期的估算标准差

STDP 总体标准差
用法: STDP(X,N) 返回X在N周期内的总体标准差
例如: STDP(CLOSE,20) 求收盘价20周期的总体标准差

VAR 估算样本方差
用法: VAR(X,N) 返回X在N周期内的估算样本方差
例如: VAR(CLOSE,20) 求收盘价20周期的估算样本方差

VARP 总体样本方差
用法: VARP(X,N) 返回X在N周期内的总体样本方差
例如: VARP(CLOSE,20) 求收盘价20周期的总体样本方差

BLOCKSETNUM 板块股票个数
用法: BLOCKSETNUM(板块名称) 返回该板块的股票个数
例如: BLOCKSETNUM('沪深A股') 返回沪深A股的个数

HORCALC 多股票计算
用法: HORCALC(板块名称,数据项,计算方式,权重) 对板块内的股票做横向统计
例如: HORCALC('沪深A股',100,0,0) 求沪深A股收盘价之和

COST 成本分布情况
用法: COST(10) 表示10%获利盘的价格是多少，即有10%的持仓量在该价格以下，其余90%在该价格以上，为套牢盘
例如: COST(50) 求平均持仓成本

PEAK 波峰值
用法: PEAK(K,N,M) 表示之字转向ZIG(K,N)的前M个波峰的数值，M必须大于等于1
例如: PEAK(1,5,1) 表示%5最高价ZIG转向的上一个波峰的数值

PEAKBARS 波峰位置
用法: PEAKBARS(K,N,M) 表示之字转向ZIG(K,N)的前M个波峰到当前的周期数，M必须大于等于1
例如: PEAKBARS(0,5,1) 表示%5开盘价ZIG转向的上一个波峰到当前的周期数

SAR 抛物转向
用法: SAR(N,S,M) N为计算周期，S为步长，M为极值
例如: SAR(10,2,20) 表示计算10日抛物转向，步长为2%，极限值为20%

SARTURN 抛物转向点
用法: SARTURN(N,S,M) N为计算周期，S为步长，M为极值，若发生向上转向则返回1，若发生向下转向则返回-1，否则为0
例如: SARTURN(10,2,20) 表示计算10日抛物转向点，步长为2%，极限值为20%

TROUGH 波谷值
用法: TROUGH(K,N,M) 表示之字转向ZIG(K,N)的前M个波谷的数值，M必须大于等于1
例如: TROUGH(2,5,2) 表示%5最低价ZIG转向的前2个波谷的数值

TROUGHBARS 波谷位置
用法: TROUGHBARS(K,N,M) 表示之字转向ZIG(K,N)的前M个波谷到当前的周期数，M必须大于等于1
例如: TROUGHBARS(2,5,2) 表示%5最低价ZIG转向的前2个波谷到当前的周期数

WINNER 获利盘比例
用法: WINNER(CLOSE) 表示以当前收市价卖出的获利盘比例
例如: WINNER(10.5) 返回0.1表示10%获利盘，WINNER(CLOSE) 返回当前价位的获利盘

LWINNER 近期获利盘比例
用法: LWINNER(5,CLOSE) 表示最近5天的那部分成本以当前收市价卖出的获利盘比例
例如: LWINNER(5,CLOSE) 返回0.1表示10%获利盘

PWINNER 远期获利盘比例
用法: PWINNER(5,CLOSE) 表示5天前的那部分成本以当前收市价卖出的获利盘比例
例如: PWINNER(5,CLOSE) 返回0.1表示10%获利盘

COSTEX 区间成本
用法: COSTEX(CLOSE,REF(CLOSE,1)) 表示近两日收盘价格间筹码的成本
例如: COSTEX(CLOSE,REF(CLOSE,1)) 返回10表示区间成本为10元

PPART 远期成本分布比例
用法: PPART(10) 表示10前的成本占总成本的比例
例如: PPART(10) 返回0.2表示20%

ZIG 之字转向
用法: ZIG(K,N) 当价格变化量超过N%时转向，K表示0:开盘价,1:最高价,2:最低价,3:收盘价
例如: ZIG(3,5) 表示收盘价的5%的ZIG转向

PLOYLINE 折线段
在图形上绘制折线段
用法: PLOYLINE(COND,PRICE) 当COND条件满足时，以PRICE位置为顶点画折线连接
例如: PLOYLINE(HIGH>=HHV(HIGH,20),HIGH) 表示在创20天新高点之间画折线

DRAWLINE 绘制直线段
在图形上绘制直线段
用法: DRAWLINE(COND1,PRICE1,COND2,PRICE2,EXPAND) 当COND1条件满足时，在PRICE1位置画直线起点，当COND2条件满足时，在PRICE2位置画直线终点，EXPAND为延长类型
例如: DRAWLINE(HIGH>=HHV(HIGH,20),HIGH,LOW<=LLV(LOW,20),LOW,1) 表示在创20天新高与创20天新低之间画直线并且向右延长

DRAWKLINE 绘制K线
用法: DRAWKLINE(HIGH,OPEN,LOW,CLOSE) 以HIGH为最高价，OPEN为开盘价，LOW为最低价，CLOSE为收盘价画K线
例如: DRAWKLINE(HIGH,OPEN,LOW,CLOSE) 画出当前品种的K线

STICKLINE 绘制柱线
在图形上绘制柱线
用法: STICKLINE(COND,PRICE1,PRICE2,WIDTH,EMPTY) 当COND条件满足时，在PRICE1和PRICE2位置之间画柱状线，宽度为WIDTH(10为标准间距)，EMPTY不为0则画空心柱
例如: STICKLINE(CLOSE>OPEN,CLOSE,OPEN,0.8,1) 表示画K线中阳线的空心柱体部分

DRAWICON 绘制图标
在图形上绘制小图标
用法: DRAWICON(COND,PRICE,TYPE) 当COND条件满足时，在PRICE位置画TYPE号图标
例如: DRAWICON(CLOSE>OPEN,LOW,1) 表示当收阳时在最低价位置画1号图标

DRAWTEXT 显示文字
在图形上显示文字
用法: DRAWTEXT(COND,PRICE,TEXT) 当COND条件满足时，在PRICE位置书写文字TEXT
例如: DRAWTEXT(CLOSE/OPEN>1.08,LOW,'大阳线') 表示当日涨幅大于8%时在最低价位置显示'大阳线'字样

COLOR 自定义色
格式为COLOR后跟六位十六进制数字，依次为蓝、绿、红三色的分量
用法: COLOR+BBGGRR
例如: COLOR00FFFF 表示黄色

COLORBLACK 黑色
用法: 画线属性，用黑色画线
例如: MA5:MA(CLOSE,5),COLORBLACK;

COLORBLUE 蓝色
用法: 画线属性，用蓝色画线
例如: MA5:MA(CLOSE,5),COLORBLUE;

COLORGREEN 绿色
用法: 画线属性，用绿色画线
例如: MA5:MA(CLOSE,5),COLORGREEN;

COLORCYAN 青色
用法: 画线属性，用青色画线
例如: MA5:MA(CLOSE,5),COLORCYAN;

COLORRED 红色
用法: 画线属性，用红色画线
例如: MA5:MA(CLOSE,5),COLORRED;

COLORMAGENTA 洋红色
用法: 画线属性，用洋红色画线
例如: MA5:MA(CLOSE,5),COLORMAGENTA;

COLORBROWN 棕色
用法: 画线属性，用棕色画线
例如: MA5:MA(CLOSE,5),COLORBROWN;

COLORLIGRAY 淡灰色
用法: 画线属性，用淡灰色画线
例如: MA5:MA(CLOSE,5),COLORLIGRAY;

COLORLIBLUE 淡蓝色
用法: 画线属性，用淡蓝色画线
例如: MA5:MA(CLOSE,5),COLORLIBLUE;

COLORLIGREEN 淡绿色
用法: 画线属性，用淡绿色画线
例如: MA5:MA(CLOSE,5),COLORLIGREEN;

COLORLICYAN 淡青色
用法: 画线属性，用淡青色画线
例如: MA5:MA(CLOSE,5),COLORLICYAN;

COLORLIRED 淡红色
用法: 画线属性，用淡红色画线
例如: MA5:MA(CLOSE,5),COLORLIRED;

COLORLIMAGENTA 淡洋红色
用法: 画线属性，用淡洋红色画线
例如: MA5:MA(CLOSE,5),COLORLIMAGENTA;

COLORYELLOW 黄色
用法: 画线属性，用黄色画线
例如: MA5:MA(CLOSE,5),COLORYELLOW;

COLORWHITE 白色
用法: 画线属性，用白色画线
例如: MA5:MA(CLOSE,5),COLORWHITE;

LINETHICK 线宽
用法: LINETHICK1 到 LINETHICK7，画线属性，数字越大线越粗
例如: MA5:MA(CLOSE,5),LINETHICK3;

STICK 柱状线
用法: 画线属性，从0到指标值之间画柱状线
例如: VOLUME:VOL,STICK;

COLORSTICK 彩色柱状线
用法: 画线属性，从0到指标值之间画柱状线，大于0为红色，小于0为绿色
例如: MACD:(DIF-DEA)*2,COLORSTICK;

VOLSTICK 成交量柱状线
用法: 画线属性，画成交量柱状线，收阳时为红色空心柱，收阴时为绿色实心柱
例如: VOLUME:VOL,VOLSTICK;

LINESTICK 线和柱状线
用法: 画线属性，同时画出柱状线和指标线
例如: VOLUME:VOL,LINESTICK;

CROSSDOT 小叉线
用法: 画线属性，用小叉画线
例如: MA5:MA(CLOSE,5),CROSSDOT;

CIRCLEDOT 小圆圈线
用法: 画线属性，用小圆圈画线
例如: MA5:MA(CLOSE,5),CIRCLEDOT;

POINTDOT 小点线
用法: 画线属性，用小点画线
例如: MA5:MA(CLOSE,5),POINTDOT;
)HELP");
    // Returned by value; QString is implicitly shared, so each caller gets a cheap copy of the one
    // static string.
    return text;
}
