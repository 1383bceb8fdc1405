// The popup notifier: a small window on top with a title, a text and a close button.

#include "popupnotifier.h"

#include <algorithm>

#include <QDesktopServices>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QUrl>

#include "app/feeds.h"
#include "platform/messagesink.h"

namespace {

constexpr int kNotifierWidth = 350;
constexpr int kNotifierHeight = 110;
// On a screen narrower than 360, the window is 10 pixels narrower than the screen, so it is 310
// wide on a 320-wide screen.
constexpr int kNarrowScreen = 360;
constexpr int kNarrowMargin = 10;

// Without a primary screen this returns 350 x 110, so the window keeps its full width.
QSize ScreenSize() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->size() : QSize(kNotifierWidth, kNotifierHeight);
}

} // namespace

TNotifierXButton::TNotifierXButton(QWidget* parent) : QWidget(parent) {
    setCursor(Qt::PointingHandCursor);
}

// The whole rect is filled with ButtonColor first, and that colour shows in the corners outside
// the rounded square. The half-pixel inset keeps the 1-pixel outline inside the widget. On the
// 20-pixel button the cross runs from (7, 7) to (13, 13).
void TNotifierXButton::paintEvent(QPaintEvent*) {
    Guarded([this] {
        QPainter painter(this);
        painter.fillRect(rect(), ButtonColor);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(palette().color(QPalette::Shadow), 1));
        painter.setBrush(m_pressed ? palette().color(QPalette::Highlight)
                                   : palette().color(QPalette::Button));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
        painter.setPen(QPen(palette().color(QPalette::ButtonText), 2));
        const int w = width();
        const int h = height();
        painter.drawLine(7, 7, w - 7, h - 7);
        painter.drawLine(w - 7, 7, 7, h - 7);
    });
}

void TNotifierXButton::mousePressEvent(QMouseEvent* event) {
    Guarded([this, event] {
        if (event->button() != Qt::LeftButton)
            return;
        m_pressed = true;
        update();
    });
}

// The pressed state is cleared on any left release, but OnClick runs only when the release is
// inside the button, so dragging off cancels the click.
void TNotifierXButton::mouseReleaseEvent(QMouseEvent* event) {
    Guarded([this, event] {
        if (event->button() != Qt::LeftButton)
            return;
        m_pressed = false;
        update();
        if (rect().contains(event->position().toPoint()) && OnClick)
            OnClick();
    });
}

// Plain-text labels show any markup in the text literally. Both labels pass their events to
// eventFilter below, and the default OpenLink hands a link to QDesktopServices.
TNotifierForm::TNotifierForm(QWidget* parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      TitleLabel(new QLabel(this)), TextLabel(new QLabel(this)),
      CloseButton(new TNotifierXButton(this)) {
    const int screenWidth = ScreenSize().width();
    resize(screenWidth < kNarrowScreen ? screenWidth - kNarrowMargin : kNotifierWidth,
           kNotifierHeight);
    // The button keeps the window's colour from before the notifier's own was set.
    CloseButton->ButtonColor = palette().color(QPalette::ToolTipBase);
    Color = kNotifierColor;
    TitleLabel->setTextFormat(Qt::PlainText);
    TitleLabel->setText(QStringLiteral("Caption"));
    QFont bold = TitleLabel->font();
    bold.setBold(true);
    TitleLabel->setFont(bold);
    TextLabel->setTextFormat(Qt::PlainText);
    TextLabel->setText(QStringLiteral("Text"));
    TextLabel->setWordWrap(true);
    TextLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    TextLabel->setCursor(Qt::PointingHandCursor);
    for (QLabel* label : {TitleLabel, TextLabel}) {
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, Qt::black);
        label->setPalette(p);
        label->installEventFilter(this);
    }
    CloseButton->OnClick = [this] { HideNotifier(); };
    OpenLink = [](const QString& link) { QDesktopServices::openUrl(QUrl(link)); };
    LayoutNotifier();
}

// OnClose runs before hide, so it still sees the window as visible.
void TNotifierForm::HideNotifier() {
    if (OnClose)
        OnClose();
    hide();
}

// At 350 x 110 with no icon, the title is at (5, 5, 340, 20), the text at (20, 30, 325, 75) and
// the button at (325, 5, 20, 20). An icon shifts both labels right by its width plus 5. The button
// is the last child created, so it lies above the right end of the title.
void TNotifierForm::LayoutNotifier() {
    const int iconWidth = Icon.isNull() ? 0 : Icon.width() + 5;
    TitleLabel->setGeometry(iconWidth + 5, 5, std::max(0, width() - iconWidth - 10), 20);
    const int textTop = TitleLabel->y() + TitleLabel->height() + 5;
    const int textLeft = iconWidth + 20;
    TextLabel->setGeometry(textLeft, textTop, std::max(0, width() - textLeft - 5),
                           std::max(0, height() - textTop - 5));
    CloseButton->setGeometry(width() - 25, 5, 20, 20);
}

// Nothing opens unless IsWebLink accepts what BroadcastLink returns for the text and OpenLink is
// set.
void TNotifierForm::OpenTextLink() {
    const QString link = BroadcastLink(TextLabel->text());
    if (IsWebLink(link) && OpenLink)
        OpenLink(link);
}

// The 1-pixel border is drawn inside the window, and the icon is drawn at (5, 5) on top of the
// fill.
void TNotifierForm::paintEvent(QPaintEvent*) {
    Guarded([this] {
        QPainter painter(this);
        painter.fillRect(rect(), Color);
        painter.setPen(QColor(0xB0, 0xA0, 0x60));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
        if (!Icon.isNull())
            painter.drawPixmap(5, 5, Icon);
    });
}

void TNotifierForm::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Guarded([this] { LayoutNotifier(); });
}

// Clicks that land on neither a label nor the button reach this handler.
void TNotifierForm::mouseReleaseEvent(QMouseEvent* event) {
    Guarded([this, event] {
        if (event->button() == Qt::LeftButton)
            HideNotifier();
    });
}

// Only a left release on a watched label is taken and consumed: on the text it opens the link, and
// on the title it closes the window. Every other event goes to the base filter.
bool TNotifierForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::MouseButtonRelease ||
        static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
        return QWidget::eventFilter(watched, event);
    Guarded([this, watched] {
        if (watched == TextLabel)
            OpenTextLink();
        else if (watched == TitleLabel)
            HideNotifier();
    });
    return true;
}

// The form has no parent, so it is a top-level window that no QObject parent deletes; the
// destructor hides and deletes it.
TPopupNotifier::TPopupNotifier(QObject* parent) : QObject(parent), m_form(new TNotifierForm()) {
    m_form->hide();
}

TPopupNotifier::~TPopupNotifier() {
    m_form->hide();
    delete m_form;
}

QString TPopupNotifier::Title() const {
    return m_form->TitleLabel->text();
}
void TPopupNotifier::SetTitle(const QString& title) {
    m_form->TitleLabel->setText(title);
}
QString TPopupNotifier::Text() const {
    return m_form->TextLabel->text();
}
void TPopupNotifier::SetText(const QString& text) {
    m_form->TextLabel->setText(text);
}
QColor TPopupNotifier::Color() const {
    return m_form->Color;
}
void TPopupNotifier::SetColor(const QColor& color) {
    m_form->Color = color;
    m_form->update();
}
// An icon changes the labels' left edges, so the layout is redone before repainting.
void TPopupNotifier::SetIcon(const QPixmap& icon) {
    m_form->Icon = icon;
    m_form->LayoutNotifier();
    m_form->update();
}
bool TPopupNotifier::Visible() const {
    return m_form->isVisible();
}
// Shows the window at its current position with no screen check, unlike ShowAtPoint.
void TPopupNotifier::SetVisible(bool visible) {
    m_form->setVisible(visible);
}
void TPopupNotifier::SetOnClose(std::function<void()> onClose) {
    m_form->OnClose = std::move(onClose);
}

void TPopupNotifier::ShowAtPoint(int x, int y) {
    m_form->move(NotifierPosition(x, y, m_form->size(), ScreenSize()));
    m_form->show();
}

// Each axis is checked on its own. A 350 x 110 window at (1800, 1000) on a 1920 x 1080 screen goes
// to (1450, 890). A 310-wide window at (100, 50) on a 320 x 240 screen gets left = max(0, -210) =
// 0.
QPoint NotifierPosition(int x, int y, const QSize& size, const QSize& screen) {
    const int left = x + size.width() > screen.width() ? std::max(0, x - size.width()) : x;
    const int top = y + size.height() > screen.height() ? std::max(0, y - size.height()) : y;
    return {left, top};
}
