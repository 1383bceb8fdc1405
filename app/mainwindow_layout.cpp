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
    // A borderless window's client area is the whole window: its height needs no setting.
    lbonline->move(lbonline->x(), sb1->y() + 10);
    main_up->resize(main_up->width(), Round(mainp->height() / 2.0));
    main1->resize(Round(mainp->width() / 4.0), main1->height());
    for (AlignPanel* mini : {main2, main4, main5})
        mini->resize(main1->width(), mini->height());
}
