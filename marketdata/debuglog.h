#pragma once

#include <QString>

#include "platform/stringlist.h"

// The main window's debug switch and debug URL list as the store and the HTTP clients see them.
// Until the main window installs its own, debug mode is off and nothing is logged.
class DebugLog {
public:
    virtual ~DebugLog() = default;
    // True when the terminal runs in debug mode.
    virtual bool DebugMode() const = 0;
    // In debug mode: adds `url` to the URL list and saves the whole list as `fileName` in the
    // working folder (a failing save is ignored). Does nothing while debug mode is off.
    virtual void AddUrl(const QString& url, const QString& fileName) = 0;
};

// The log in force; never null (by default debug mode is off).
DebugLog& Debug();
// Installs `log` (not owned) and returns the previous one; nullptr restores the default.
DebugLog* SetDebugLog(DebugLog* log);

// A URL with the values of the query keys "pass" and "yzm" replaced by "***", so passwords and
// verification codes never reach a log file.
QString MaskSecrets(const QString& url);

// A debug switch with its URL list, kept in memory and saved on every addition.
class DebugUrlList : public DebugLog {
public:
    explicit DebugUrlList(bool debugMode) : m_debugMode(debugMode) {}
    bool DebugMode() const override { return m_debugMode; }
    void AddUrl(const QString& url, const QString& fileName) override;
    const StringList& Urls() const { return m_urls; }

private:
    bool m_debugMode;
    StringList m_urls;
};

// Installs a debug log for the lifetime of the object and restores the previous one after.
class ScopedDebugLog {
public:
    explicit ScopedDebugLog(DebugLog* log) : m_previous(SetDebugLog(log)) {}
    ~ScopedDebugLog() { SetDebugLog(m_previous); }
    ScopedDebugLog(const ScopedDebugLog&) = delete;
    ScopedDebugLog& operator=(const ScopedDebugLog&) = delete;

private:
    DebugLog* m_previous;
};
