// The window frame: border hit test, move and resize, minimise, maximise and restore, and the
// shut-down after login.

#include "frame.h"

#include <algorithm>
#include <iterator>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include "app/mainwindow.h"
#include "app/popupnotifier.h"
#include "chart/gp.h"
#include "marketdata/gplist.h"
#include "marketdata/imgss.h"
#include "platform/messagesink.h"

BorderHit BorderHitTest(int w, int h, int b, int x, int y) {
    const struct {
        QRect Area;
        BorderHit Hit;
    } parts[] = {
        {QRect(QPoint(0, 0), QPoint(b - 1, b - 1)), BorderHit::TopLeft},
        {QRect(QPoint(w - b, h - b), QPoint(w - 1, h - 1)), BorderHit::BottomRight},
        {QRect(QPoint(w - b, 0), QPoint(w - 1, b - 1)), BorderHit::TopRight},
        {QRect(QPoint(0, h - b), QPoint(b - 1, h - 1)), BorderHit::BottomLeft},
        {QRect(QPoint(b, 0), QPoint(w - b - 1, b - 1)), BorderHit::Top},
        {QRect(QPoint(0, b), QPoint(b - 1, h - b - 1)), BorderHit::Left},
        {QRect(QPoint(w - b, b), QPoint(w - 1, h - b - 1)), BorderHit::Right},
        {QRect(QPoint(b, h - b), QPoint(w - b - 1, h - 1)), BorderHit::Bottom},
    };
    for (const auto& part : parts) {
        if (part.Area.contains(x, y))
            return part.Hit;
    }
    return BorderHit::None;
}

BorderHit WindowHitTest(int w, int h, int x, int y) {
    const BorderHit hit = BorderHitTest(w, h, kBorderWidth, x, y);
    return hit == BorderHit::None ? BorderHit::Caption : hit;
}

Qt::CursorShape BorderCursor(BorderHit hit) {
    switch (hit) {
    case BorderHit::Left:
    case BorderHit::Right:
        return Qt::SizeHorCursor;
    case BorderHit::Top:
    case BorderHit::Bottom:
        return Qt::SizeVerCursor;
    case BorderHit::TopLeft:
    case BorderHit::BottomRight:
        return Qt::SizeFDiagCursor;
    case BorderHit::TopRight:
    case BorderHit::BottomLeft:
        return Qt::SizeBDiagCursor;
    case BorderHit::None:
    case BorderHit::Caption:
        break;
    }
    return Qt::ArrowCursor;
}

Qt::Edges BorderEdges(BorderHit hit) {
    switch (hit) {
    case BorderHit::Left:
        return Qt::LeftEdge;
    case BorderHit::Right:
        return Qt::RightEdge;
    case BorderHit::Top:
        return Qt::TopEdge;
    case BorderHit::Bottom:
        return Qt::BottomEdge;
    case BorderHit::TopLeft:
        return Qt::TopEdge | Qt::LeftEdge;
    case BorderHit::TopRight:
        return Qt::TopEdge | Qt::RightEdge;
    case BorderHit::BottomLeft:
        return Qt::BottomEdge | Qt::LeftEdge;
    case BorderHit::BottomRight:
        return Qt::BottomEdge | Qt::RightEdge;
    case BorderHit::None:
    case BorderHit::Caption:
        break;
    }
    return {};
}

QRect RestoredGeometry(const QSize& screen) {
    constexpr int kRestoredLeft = 50;
    constexpr double kRestoredShare = 0.6;
    return QRect(kRestoredLeft, kRestoredLeft, static_cast<int>(screen.width() * kRestoredShare),
                 static_cast<int>(screen.height() * kRestoredShare));
}

QRect ToggledGeometry(bool maximized, const QSize& screen, const QRect& workArea) {
    if (maximized)
        return RestoredGeometry(screen);
    return QRect(0, 0, screen.width(), workArea.height());
}

std::function<void(QWindow&, Qt::Edges)> DefaultStartMoveResize() {
    return [](QWindow& window, Qt::Edges edges) {
        if (edges)
            window.startSystemResize(edges);
        else
            window.startSystemMove();
    };
}

void TForm1::Image1MouseDown() {
    if (QWindow* window = windowHandle())
        m_environment.StartMoveResize(*window, {});
}

void TForm1::simgmin3Click() {
    showMinimized();
}

void TForm1::simgmax2Click() {
    const QScreen* screen = windowHandle() ? windowHandle()->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const bool restoring = WindowMaximized == 1;
    setGeometry(ToggledGeometry(restoring, screen->size(), screen->availableGeometry()));
    WindowMaximized = restoring ? 0 : 1;
    PlaceOnlineCount();
    lbonline->show();
    buttom_news->move(buttom_news->x(), sb1->y() + 10);
    buttom_news->show();
    main_up->resize(main_up->width(), qRound(mainp->height() / 2.0));
    main1->resize(qRound(mainp->width() / 4.0), main1->height());
    for (AlignPanel* mini : {main2, main4, main5})
        mini->resize(main1->width(), mini->height());
    update();
}

void TForm1::simgcloseClick() {
    HeartbeatOn = false;
    showMinimized();
    QCoreApplication::processEvents();
    if (Timgsl* host = StoreHost())
        host->hqjsq.stop();
    timer_newsbuttom->stop();
    if (GP1)
        GP1->SetShowCursor(false);
    if (QuoteList)
        QuoteList->RefreshTimer->stop();
    if (GP1) {
        GP1->RepaintTimer.stop();
        GP1->RequestTimer.stop();
        GP1->QuoteTimer.stop();
    }
    tm_server->stop();
    // The feed and broadcast polls stop too, so a test that keeps the process sees no more.
    newslist->stop();
    Timer1->stop();
    m_environment.EndProcess(0);
}

bool TForm1::isBackdrop(const QWidget* widget) const {
    const QWidget* const backdrops[] = {nullptr, Panel1, Image3, imgtitle, Panel3, Image9};
    return std::find(std::begin(backdrops), std::end(backdrops), widget) != std::end(backdrops);
}

bool TForm1::frameEvent(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove &&
        type != QEvent::MouseButtonDblClick && type != QEvent::MouseButtonRelease)
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    auto* widget = static_cast<QWidget*>(watched);
    const bool leftPress = type == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton;
    const bool leftRelease =
        type == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton;
    // The caption buttons and the login panel's close picture keep their presses and
    // double-clicks: passed on, they would reach the window's hit test below and start a move,
    // which the window manager keeps pending while the window is minimised and finishes at the
    // next click. Only a left release on the button itself is its click.
    if (watched == simgmin3 || watched == simgmax2 || watched == simgclose ||
        watched == simgclose1) {
        if (leftRelease && widget->rect().contains(mouse->position().toPoint())) {
            if (watched == simgmin3)
                simgmin3Click();
            else if (watched == simgmax2)
                simgmax2Click();
            else if (watched == simgclose)
                simgcloseClick();
            else
                simgclose1Click();
        }
        return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick;
    }
    const QPoint at = widget->mapTo(this, mouse->position().toPoint());
    if (watched == Image1) {
        if (type == QEvent::MouseButtonDblClick)
            simgmax2Click();
        // On the border the press goes on to the window, which resizes; elsewhere the strip's
        // move is the only one.
        if (!leftPress || WindowHitTest(width(), height(), at.x(), at.y()) != BorderHit::Caption)
            return false;
        Image1MouseDown();
        return true;
    }
    if (watched != Panel3 && watched != Image7 && watched != Image13 && watched != this)
        return false;
    // The border pictures and the panels are tested in the window's coordinates, so each edge
    // of the window resizes whichever control lies under it.
    BorderHit hit = BorderHitTest(width(), height(), kBorderWidth, at.x(), at.y());
    if (watched == this)
        hit = WindowHitTest(width(), height(), at.x(), at.y());
    if (type == QEvent::MouseMove && mouse->buttons() == Qt::NoButton) {
        widget->setCursor(BorderCursor(hit));
        return false;
    }
    if (!leftPress || hit == BorderHit::None)
        return false;
    // Only the window's background drags it: a press that a control passed on (a navigation
    // item, a list, a text) is that control's, and a move started from it would be left to the
    // window manager to finish at the next click.
    if (hit == BorderHit::Caption && !isBackdrop(childAt(at)))
        return false;
    if (QWindow* window = windowHandle())
        m_environment.StartMoveResize(*window, BorderEdges(hit));
    return true;
}
