/*
 * Keeps the process-wide debug log pointer, which falls back to a built-in log whose debug mode is
 * off. Secret query values are masked before a URL is added to the saved list.
 */
#include "marketdata/debuglog.h"

#include <QRegularExpression>

namespace {

class DebugOff : public DebugLog {
public:
    bool DebugMode() const override { return false; }
    void AddUrl(const QString&, const QString&) override {}
};

DebugOff g_off;
DebugLog* g_log = &g_off;

} // namespace

DebugLog& Debug() {
    return *g_log;
}

DebugLog* SetDebugLog(DebugLog* log) {
    // The built-in default is reported as nullptr, so passing the returned value back reinstalls
    // it.
    DebugLog* previous = g_log == &g_off ? nullptr : g_log;
    g_log = log ? log : &g_off;
    return previous;
}

QString MaskSecrets(const QString& url) {
    // A key starts the query or follows '&'; its value runs to the next '&' or '#'.
    static const QRegularExpression secret(QStringLiteral("([?&](?:pass|yzm)=)[^&#]*"),
                                           QRegularExpression::CaseInsensitiveOption);
    QString out = url;
    out.replace(secret, QStringLiteral("\\1***"));
    return out;
}

void DebugUrlList::AddUrl(const QString& url, const QString& fileName) {
    if (!m_debugMode)
        return;
    m_urls.Add(MaskSecrets(url));
    m_urls.SaveToFile(fileName);
}
