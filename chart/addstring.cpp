/*
 * Shows a fixed-size dialog for a text note: a multi-line text box, a colour swatch and a size
 * field with up/down arrows, placed at absolute pixel positions. The constructor builds and wires
 * every widget: the swatch click opens a colour picker, and the arrows pass through Guarded to
 * step. The constructor also centres the dialog over its parent's window. Result reads the three
 * widgets live each time it is called, so it returns whatever they hold at that moment.
 */
#include "chart/addstring.h"

#include <algorithm>

#include <QColorDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>

#include "chart/flatgp.h"
#include "chart/modalrunner.h"
#include "platform/delphi.h"
#include "platform/messagesink.h"

namespace {

constexpr TColor kGreen = 0x008000;
constexpr TColor kGray = 0x808080;
constexpr TColor kWhite = 0xFFFFFF;

// Gives the swatch and the confirm button the same hand cursor and colour set, so both flat
// buttons look alike.
void styleButton(TFlatGP& button) {
    button.setCursor(Qt::PointingHandCursor);
    button.SetColors(0, kGreen);
    button.SetBeginColor(kGray);
    button.SetOverColor(kWhite);
}

} // namespace

TAddStr::TAddStr(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("添加文字"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFont(DialogFont(FontPixels));
    // The fixed client area of 376 by 90 must hold the hard-coded geometries below; for example,
    // the memo and the confirm button both end at x = 372.
    setFixedSize(ClientWidth, ClientHeight);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setGeometry(4, 4, 368, 47);
    Memo1->setFrameShape(QFrame::NoFrame);

    Label1 = new QLabel(QStringLiteral("颜色"), this);
    Label1->move(4, 67);
    Label1->adjustSize();

    // The swatch starts in the dialog's own colour.
    FColor = new TFlatGP(this);
    FColor->setGeometry(32, 64, 28, 17);
    styleButton(*FColor);
    FColor->SetColor(FromQColor(palette().color(QPalette::Window)));
    FColor->OnClick = [this](TFlatGP*) { FColorClick(); };

    Label2 = new QLabel(QStringLiteral("大小"), this);
    Label2->move(80, 67);
    Label2->adjustSize();

    // The size stays text here (initially "8"); Result hands it back unconverted.
    Edit1 = new QLineEdit(QString::number(DefaultSize), this);
    Edit1->setGeometry(108, 63, 41, 20);
    Edit1->setFrame(false);

    UpButton = new QToolButton(this);
    UpButton->setArrowType(Qt::UpArrow);
    UpButton->setGeometry(149, 63, 16, 10);
    connect(UpButton, &QToolButton::clicked, this, [this] { Guarded([this] { step(1); }); });
    DownButton = new QToolButton(this);
    DownButton->setArrowType(Qt::DownArrow);
    DownButton->setGeometry(149, 73, 16, 10);
    connect(DownButton, &QToolButton::clicked, this, [this] { Guarded([this] { step(-1); }); });

    FlatGP1 = new TFlatGP(this);
    FlatGP1->setGeometry(312, 60, 60, 23);
    FlatGP1->SetCaption(QStringLiteral("确定"));
    // The confirm button has no slot connected here; its modal result is what closes the dialog as
    // Accepted.
    FlatGP1->SetModalResult(QDialog::Accepted);
    styleButton(*FlatGP1);
    FlatGP1->SetFlatStyle(TFlatStyle::fsColor);
    FlatGP1->SetStretch(true);

    // Without a parent the dialog keeps its default position; otherwise its centre goes to the
    // owner frame's centre, e.g. centre (500,400) puts the top-left at (312,355).
    if (parent != nullptr) {
        const QRect owner = parent->window()->frameGeometry();
        move(owner.center() - QPoint(ClientWidth / 2, ClientHeight / 2));
    }
}

TAddStr::Note TAddStr::Result() const {
    return Note{FColor->Color(), Memo1->toPlainText(), Edit1->text()};
}

void TAddStr::FColorClick() {
    // The picker opens on the swatch's current colour; cancelling leaves the swatch unchanged.
    QColorDialog dialog(ToQColor(FColor->Color()), this);
    if (ExecModal(dialog) == QDialog::Accepted)
        FColor->SetColor(FromQColor(dialog.currentColor()));
}

void TAddStr::step(int by) {
    // The up/down keeps its own position; a typed size that is no number starts from it.
    const int from = StrToIntDef(Edit1->text(), DefaultSize);
    // Examples: "12" with +1 gives "13", "100" with +1 stays "100", "-5" with +1 gives "0", "abc"
    // with -1 gives "7".
    Edit1->setText(QString::number(std::clamp(from + by, MinSize, MaxSize)));
}
