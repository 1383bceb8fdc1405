#pragma once

#include <QDialog>

#include "platform/colour.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;
class TFlatGP;

// The text tool's dialog "添加文字": the note's text, its colour (a swatch that opens a colour
// dialog) and its size. "确定" closes it with Accepted; the caller reads Result and applies it.
class TAddStr : public QDialog {
    Q_OBJECT
public:
    static constexpr int ClientWidth = 376;
    static constexpr int ClientHeight = 90;
    static constexpr int FontPixels = 12;
    // Size the dialog offers first, and the range of its up/down buttons.
    static constexpr int DefaultSize = 8;
    static constexpr int MinSize = 0;
    static constexpr int MaxSize = 100;

    explicit TAddStr(QWidget* parent = nullptr);

    // What the dialog holds: the swatch's colour, the text and the size as typed (the caller
    // converts it; a text that is no whole number is the caller's failure).
    struct Note {
        TColor Color = 0;
        QString Text;
        QString SizeText;
    };
    Note Result() const;

    // The swatch: asks for a colour through the modal host; a confirmed choice colours it.
    void FColorClick();

    QPlainTextEdit* Memo1 = nullptr;
    QLabel* Label1 = nullptr;
    TFlatGP* FColor = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QToolButton* UpButton = nullptr;
    QToolButton* DownButton = nullptr;
    TFlatGP* FlatGP1 = nullptr;

private:
    void step(int by);
};
