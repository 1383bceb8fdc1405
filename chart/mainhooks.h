#pragma once

#include <QString>

// What the chart reaches of the main window: its debug switch, its signal lines and its
// previous/next instrument commands. The main window installs its own; tests install fakes.
class MainWindowHooks {
public:
    virtual ~MainWindowHooks() = default;
    // True in debug mode; by default the switch of the market-data debug log.
    virtual bool DebugMode() const;
    // The signal lines (indicator,code,period,date,time,text per line); '' when none.
    virtual QString SignalText() const { return {}; }
    // Opens the previous / next instrument of the quote list in the main chart.
    virtual void PreviousInstrument() {}
    virtual void NextInstrument() {}
};

// The hooks in force; never null (by default: debug from the log, no signals, no commands).
MainWindowHooks& MainHooks();
// Installs `hooks` (not owned) and returns the previous ones; nullptr restores the default.
MainWindowHooks* SetMainHooks(MainWindowHooks* hooks);

// Installs hooks for the lifetime of the object.
class ScopedMainHooks {
public:
    explicit ScopedMainHooks(MainWindowHooks* hooks) : m_previous(SetMainHooks(hooks)) {}
    ~ScopedMainHooks() { SetMainHooks(m_previous); }
    ScopedMainHooks(const ScopedMainHooks&) = delete;
    ScopedMainHooks& operator=(const ScopedMainHooks&) = delete;

private:
    MainWindowHooks* m_previous;
};
