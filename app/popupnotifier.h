#pragma once

#include <functional>

#include <QPixmap>
#include <QWidget>

class QLabel;

// The notifier's close button: a rounded square with a cross, drawn pressed while the left
// button is down; a release over it clicks.
class TNotifierXButton : public QWidget {
    Q_OBJECT
public:
    explicit TNotifierXButton(QWidget* parent = nullptr);
    bool Pressed() const { return m_pressed; }
    // The button's own colour (the hint window's colour before the notifier's was set).
    QColor ButtonColor;
    std::function<void()> OnClick;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_pressed = false;
};

// The notifier's window: borderless and on top, 350 x 110 (narrower on a screen under 360
// wide), with an optional icon, a bold title, a word-wrapped text shown as plain text and a close
// button. Clicks on the window, the title or the button hide it; a click on the text opens its
// first web link.
class TNotifierForm : public QWidget {
    Q_OBJECT
public:
    explicit TNotifierForm(QWidget* parent = nullptr);
    void HideNotifier();
    void LayoutNotifier();
    void OpenTextLink();

    QColor Color;
    QPixmap Icon;
    QLabel* TitleLabel;
    QLabel* TextLabel;
    TNotifierXButton* CloseButton;
    std::function<void()> OnClose;
    // Opens a web link (the system's browser by default; tests record it).
    std::function<void(const QString&)> OpenLink;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// The popup notifier: owns one hidden TNotifierForm (a window of its own) for its lifetime.
class TPopupNotifier : public QObject {
    Q_OBJECT
public:
    explicit TPopupNotifier(QObject* parent = nullptr);
    ~TPopupNotifier() override;
    TPopupNotifier(const TPopupNotifier&) = delete;
    TPopupNotifier& operator=(const TPopupNotifier&) = delete;

    QString Title() const;
    void SetTitle(const QString& title);
    QString Text() const;
    void SetText(const QString& text);
    QColor Color() const;
    void SetColor(const QColor& color);
    void SetIcon(const QPixmap& icon);
    bool Visible() const;
    void SetVisible(bool visible);
    void SetOnClose(std::function<void()> onClose);
    // Shows the window with its top left at (x, y), moved left or up by its size where it would
    // leave the screen (never past 0).
    void ShowAtPoint(int x, int y);
    TNotifierForm& Form() { return *m_form; }

private:
    TNotifierForm* m_form;
};

// Where ShowAtPoint puts a window of `size` on a screen of `screen` for the point (x, y).
QPoint NotifierPosition(int x, int y, const QSize& size, const QSize& screen);
// The notifier window's colour.
inline const QColor kNotifierColor(0xFF, 0xFF, 0xDC);
