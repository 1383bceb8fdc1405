#pragma once

#include <functional>

#include <QList>
#include <QPointer>
#include <QWidget>

// Where a child sits in its panel: at the top or bottom edge (keeping its height), at the left or
// right edge (keeping its width), over the rest (client), or where it was put (none).
enum class Align { None, Top, Bottom, Left, Right, Client };

// A panel that lays out its aligned children by the desktop-form rule: visible top children
// first, then bottom, left and right ones, each taking a strip of the remaining area, and the
// client children the rest. It lays out again when it or an aligned child is resized, shown or
// hidden.
class AlignPanel : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    // Aligns `child` (a child of this panel); children of one kind stack in the order given.
    void SetAlign(QWidget* child, Align align);
    // Lays the aligned children out now.
    void Realign();
    // Called after every layout, for the children that are placed by hand.
    void SetAfterRealign(std::function<void()> afterRealign);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Entry {
        QPointer<QWidget> Widget;
        Align Alignment;
    };
    QList<Entry> m_children;
    std::function<void()> m_afterRealign;
    bool m_aligning = false;
};
