// The main window's resize layout.

#include "mainwindow.h"

#include <QLabel>

#include "platform/delphi.h"
#include "platform/messagesink.h"

namespace {
// The title picture never starts left of this, and shows only in windows this wide.
constexpr int kTitleMinLeft = 650;
constexpr int kTitleMinWindowWidth = 910;
} // namespace

void TForm1::resizeEvent(QResizeEvent* event) {
    AlignPanel::resizeEvent(event);
    Guarded([this] { FormResize(); });
}

void TForm1::FormResize() {
    const int w = width();
    int titleLeft = Round(w / 2.0 + 50);
    if (titleLeft < kTitleMinLeft) {
        titleLeft = kTitleMinLeft;
        imgtitle->setVisible(w >= kTitleMinWindowWidth);
    } else {
        imgtitle->setVisible(true);
    }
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
