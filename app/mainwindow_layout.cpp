// The main window's resize layout.

#include "mainwindow.h"

#include <algorithm>

#include <QLabel>

#include "platform/delphi.h"
#include "platform/messagesink.h"

namespace {
// The title picture never starts left of this, keeps this gap to its neighbours, and shows
// only where it fits before the window buttons (the strip this wide at the right edge).
constexpr int kTitleMinLeft = 650;
constexpr int kTitleGap = 10;
constexpr int kWindowButtonsWidth = 60;
} // namespace

void TForm1::resizeEvent(QResizeEvent* event) {
    AlignPanel::resizeEvent(event);
    Guarded([this] { FormResize(); });
}

void TForm1::FormResize() {
    const int w = width();
    // The title picture stays right of the last group header and left of the window buttons:
    // at the designed minimum of 650 it covered "帮助" in windows up to about 1440 wide.
    const int minLeft = std::max(kTitleMinLeft, btlb6->x() + btlb6->width() + kTitleGap);
    const int titleLeft = std::max(Round(w / 2.0 + 50), minLeft);
    imgtitle->setVisible(titleLeft + imgtitle->width() + kTitleGap <= w - kWindowButtonsWidth);
    imgtitle->move(titleLeft, imgtitle->y());
    simgclose->move(w - 22, simgclose->y());
    simgmax2->move(w - 40, simgmax2->y());
    simgmin3->move(w - 60, simgmin3->y());
    PlaceOnlineCount();
    main_up->resize(main_up->width(), Round(mainp->height() / 2.0));
    main1->resize(Round(mainp->width() / 4.0), main1->height());
    for (AlignPanel* mini : {main2, main4, main5})
        mini->resize(main1->width(), mini->height());
}

void TForm1::PlaceOnlineCount() {
    // On the row of the navigation items, its right edge 10 pixels from the window's: placed by
    // the bottom bar it would fall into the title row, over the window buttons.
    lbonline->move(width() - 10 - lbonline->width(), lb[0]->y());
}
