#pragma once

#include <QString>

// Formula texts of the two time-share panes (lines joined by CR LF).

// The price pane: close and the average price.
inline QString AveragePriceFormula() {
    return QStringLiteral("vol1=sum(VOL,0);\r\nvk=VOL*close;\r\nv2=sum(vk,0);\r\n均价=v2/vol1;\r\n"
                          "fspartline(均价,coloryellow,coloryellow);\r\n"
                          "fspartline(close,colorwhite,colorwhite);");
}

// The lower pane's volume sticks, as a new chart has them.
inline QString InitialVolumeFormula() {
    return QStringLiteral("TECHNAME=VOL\r\nvolstick(VOL,c1,close,COLORRED,COLORCYAN)\r\n"
                          "c1=ref(close,1)\r\n");
}

// The lower pane's volume sticks as an instrument switch sets them ("2409" and stocks).
inline QString VolumeFormula() {
    return QStringLiteral("TECHNAME=VOL\r\nc1=ref(close,1)\r\n"
                          "volstick(VOL,c1,close,COLORRED,COLORCYAN)\r\n");
}

// The lower pane's MACD (other maker instruments).
inline QString MacdFormula() {
    return QStringLiteral("TECHNAME=MACD\r\nDRAWK=FALSE\r\nSHORT:=INPUT(2,200,12,12);\r\n"
                          "LONG:=INPUT(2,200,26,26);\r\nMID:=INPUT(2,200,9,9);\r\n"
                          "DIF:EMA(CLOSE,SHORT)-EMA(CLOSE,LONG);\r\nDEA:EMA(DIF,MID);\r\n"
                          "MACD:(DIF-DEA)*2;\r\nCOLORSTICK(MACD,COLORRED,COLORCYAN);\r\n");
}
