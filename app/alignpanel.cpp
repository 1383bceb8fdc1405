/*
 * Lays children out in five passes over a shrinking rectangle: top, bottom, left, right, then
 * client. SetAlign registers a child and watches its events, and resizes of the panel or of any
 * watched child lead back to Realign through Guarded. m_aligning stops nested layouts, and the
 * after-realign hook runs once each layout ends.
 */
#include "alignpanel.h"

#include <QEvent>

#include "platform/messagesink.h"

void AlignPanel::SetAlign(QWidget* child, Align align) {
    m_children.append({child, align});
    // The filter lets a child's own resize, show or hide trigger a new layout.
    child->installEventFilter(this);
    Realign();
}

void AlignPanel::SetAfterRealign(std::function<void()> afterRealign) {
    m_afterRealign = std::move(afterRealign);
}

void AlignPanel::Realign() {
    // setGeometry on a child sends a Resize that the filter turns into another Realign; this flag
    // makes that nested call return instead of restarting the passes.
    if (m_aligning)
        return;
    m_aligning = true;
    QRect area = rect();
    // Edge strips claim space in this order: for a 400x300 panel with a 30-high top child and a
    // 100-wide left child, the top gets (0,0,400,30), the left (0,30,100,270) and the client
    // (100,30,300,270).
    for (Align pass : {Align::Top, Align::Bottom, Align::Left, Align::Right, Align::Client}) {
        for (const Entry& entry : m_children) {
            QWidget* w = entry.Widget;
            if (!w || entry.Alignment != pass || w->isHidden())
                continue;
            switch (pass) {
            case Align::Top:
                w->setGeometry(area.left(), area.top(), area.width(), w->height());
                area.setTop(area.top() + w->height());
                break;
            case Align::Bottom:
                // QRect::bottom is inclusive, so for rows 0..299 and height 20 the child starts at
                // y 280.
                w->setGeometry(area.left(), area.bottom() + 1 - w->height(), area.width(),
                               w->height());
                area.setBottom(area.bottom() - w->height());
                break;
            case Align::Left:
                w->setGeometry(area.left(), area.top(), w->width(), area.height());
                area.setLeft(area.left() + w->width());
                break;
            case Align::Right:
                w->setGeometry(area.right() + 1 - w->width(), area.top(), w->width(),
                               area.height());
                area.setRight(area.right() - w->width());
                break;
            case Align::Client:
                w->setGeometry(area);
                break;
            case Align::None:
                break;
            }
        }
    }
    // The flag is cleared first, so the hook may move children and any Realign it triggers runs
    // fully.
    m_aligning = false;
    if (m_afterRealign)
        m_afterRealign();
}

void AlignPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Guarded([this] { Realign(); });
}

bool AlignPanel::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::Resize:
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
        Guarded([this] { Realign(); });
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}
