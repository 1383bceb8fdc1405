#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QTimer>

class TGP;

// The history time-share window: shows one past trading day of an instrument in a chart of its
// own. One instance lives as long as the program; the day chart's Enter key fills it with
// ShowData and shows it modally.
class Tflsfs : public QDialog {
    Q_OBJECT
public:
    // Caption, size and timer of the form; FormCreate builds the chart. `mainForm` (not owned,
    // may be null) is the window it is centred on when shown.
    explicit Tflsfs(QWidget* mainForm = nullptr);
    ~Tflsfs() override;
    Tflsfs(const Tflsfs&) = delete;
    Tflsfs& operator=(const Tflsfs&) = delete;

    // Pending texts are cut to this many characters.
    static constexpr int MaxPendingText = 255;
    // Delay of the load after ShowData (ms).
    static constexpr int LoadDelayMs = 10;
    static constexpr int FormWidth = 640;
    static constexpr int FormHeight = 480;

    // Creates HisChart: black, whole client area, frame strips on, board, menu and 3-D bars off.
    void FormCreate();
    // Keeps code, trading day (yyyymmdd) and previous close for the load and starts Timer1. The
    // caller then shows the window modally.
    void ShowData(const QString& code, const QString& date, const QString& prevClose);
    // Timer1's tick: stops the timer and asks HisChart for the kept day. A previous close that is
    // not a number throws ConversionError (the tick's guard takes it; nothing is sent).
    void Timer1Timer();

    // One-shot load timer, LoadDelayMs, disabled until ShowData.
    QTimer Timer1;
    // The window's chart; the window owns it.
    TGP* HisChart = nullptr;
    QString PendingCode;
    QString PendingDate;
    QString PendingPrevClose;

protected:
    void showEvent(QShowEvent* event) override;
    // Escape (a key the chart leaves alone) and Alt+F4 close the window.
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPointer<QWidget> m_mainForm;
};

// The program-wide history window, or null before it is set.
Tflsfs* HistoryWindow();
// Sets the program-wide history window (not owned); returns the previous one.
Tflsfs* SetHistoryWindow(Tflsfs* window);
