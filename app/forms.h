#pragma once

#include <QString>

class TForm1;

// The store host form as the main window uses it: the servers of the market-data store and its
// first quote-list request.
class StoreAccess {
public:
    virtual ~StoreAccess() = default;
    // Sets the store's current list and data servers and the servers of pair B (host:port).
    virtual void SetStoreServers(const QString& listServer, const QString& dataServer,
                                 const QString& listServerB, const QString& dataServerB) = 0;
    // Sends the store's first quote-list request.
    virtual void StartQuoteList() = 0;
};

// The program-wide forms, created at start-up and living until the program ends. A null entry
// is a form not created (tests put their own in).
struct ProgramForms {
    TForm1* Form1 = nullptr;
    StoreAccess* imgsl = nullptr;
};
ProgramForms& Forms();

// The application title (shown by the desktop for the program); kept here as well because Qt
// falls back to the program name for an empty one.
void SetApplicationTitle(const QString& title);
QString ApplicationTitle();

// Tells the application to end: the message loop stops as soon as it runs, or does not start.
void RequestTerminate();
bool TerminateRequested();
