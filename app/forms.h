#pragma once

#include <QString>

class TForm1;

// The program-wide forms, created at start-up and living until the program ends; null while
// not created. The store host form is reached through marketdata/imgss.h.
struct ProgramForms {
    TForm1* Form1 = nullptr;
};
ProgramForms& Forms();

// The application title (shown by the desktop for the program); kept here as well because Qt
// falls back to the program name for an empty one.
void SetApplicationTitle(const QString& title);
QString ApplicationTitle();

// Tells the application to end: the message loop stops as soon as it runs, or does not start.
void RequestTerminate();
bool TerminateRequested();
