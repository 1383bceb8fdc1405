// The broadcast poll of the microblog widget page, the popup it raises and the scrolling ticker.

#include "mainwindow.h"

#include <QFontMetrics>
#include <QLabel>
#include <QTimer>

#include "app/feeds.h"
#include "app/popupnotifier.h"
#include "platform/delphi.h"

namespace {

constexpr int kBroadcastPollMs = 60000;
// The popup's point lies this far above the window's bottom edge.
constexpr int kPopupLift = 100;
const QString kBroadcastTitle = QStringLiteral("Talvero整点播报");

} // namespace

void TForm1::Timer1Timer() {
    Timer1->stop();
    Timer1->setInterval(kBroadcastPollMs);
    // Each tick sets the interval to one minute, so only the first poll uses the interval the
    // timer was started with.
    HttpGetAsync(BroadcastUrl(Site.WidgetHost));
    Timer1->start();
}

void TForm1::ParseBroadcast(const QByteArray& body) {
    if (!HoldsBroadcastPost(body))
        return;
    const QString text = ParseBroadcastText(body);
    // An unchanged post is dropped, so repeated polls of the same text raise no second popup.
    if (text == BroadcastText)
        return;
    BroadcastText = text;
    PendingBroadcast = text;
    BroadcastPending = 1;
    update();
}

void TForm1::timer_newsbuttomTimer() {
    timer_newsbuttom->stop();
    // Blank text or a missing notifier leaves the flag set, so the popup waits for a later tick.
    if (BroadcastPending == 1 && !TrimBlanks(PendingBroadcast).isEmpty() && Notifier) {
        BroadcastPending = 0;
        Notifier->SetTitle(kBroadcastTitle);
        Notifier->SetText(PendingBroadcast);
        // The popup's point is the window's right edge, 100 pixels above its bottom, in screen
        // coordinates.
        const QPoint at = mapToGlobal(QPoint(width(), height() - kPopupLift));
        Notifier->ShowAtPoint(at.x(), at.y());
    }
    const int captionWidth =
        QFontMetrics(buttom_news->font()).horizontalAdvance(buttom_news->text());
    const TickerState next =
        TickerStep({buttom_news->x(), buttom_news->width()}, width(), captionWidth);
    if (next.Width != buttom_news->width())
        TickerWidth = next.Width;
    buttom_news->setGeometry(next.Left, buttom_news->y(), next.Width, buttom_news->height());
    timer_newsbuttom->start();
}

void TForm1::buttom_newsMouseEnter() {
    // Hovering the caption pauses the ticker; leaving resumes it.
    timer_newsbuttom->stop();
}

void TForm1::buttom_newsMouseLeave() {
    timer_newsbuttom->start();
}
