#pragma once

#include <memory>

#include <QString>

class TForm1;
class Timgsl;
class Tflsfs;

// The program-wide forms, created at start-up and living until the program ends; null while
// not created. The store host form is reached through marketdata/imgss.h (StoreHost), the
// history time-share window `flsfs` through chart/fsshow.h (HistoryWindow).
struct ProgramForms {
    TForm1* Form1 = nullptr;
};
ProgramForms& Forms();

// The three forms of the program, created in this order: the main window (its FormCreate
// runs), the store host form and the history time-share window (centred on the main window).
// Each is reachable program-wide as soon as it exists, and the store host's pictures serve the
// formula engine's icons; the destructor unregisters them and frees them in reverse order.
class ProgramFormSet {
public:
    ProgramFormSet();
    ~ProgramFormSet();
    ProgramFormSet(const ProgramFormSet&) = delete;
    ProgramFormSet& operator=(const ProgramFormSet&) = delete;

    TForm1& Form1() { return *m_form1; }
    Timgsl& imgsl() { return *m_imgsl; }
    Tflsfs& flsfs() { return *m_flsfs; }

private:
    std::unique_ptr<TForm1> m_form1;
    std::unique_ptr<Timgsl> m_imgsl;
    std::unique_ptr<Tflsfs> m_flsfs;
};

// The application title: the caption of the program's message boxes. A plain value; window
// captions do not carry it.
void SetApplicationTitle(const QString& title);
QString ApplicationTitle();

// Tells the application to end: the message loop stops as soon as it runs, or does not start.
void RequestTerminate();
bool TerminateRequested();
// Takes a request back before the message loop has acted on it (for tests that make several
// windows in one program).
void CancelTerminate();
