#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// The blocking GET: waits for one answer in a local event loop, so timers and other replies keep
// running meanwhile, and a watchdog cuts a GET that runs longer than the time-out. The request
// goes out once, on a connection of its own: a connection dropped before the answer is a failure,
// never a resend. Used once: construct with a time-out, call GetUrl (or GetBytes) once, then drop
// the object.
class Tindyhttp {
public:
    // `timeoutSeconds` bounds the connect, every read and the whole GET.
    explicit Tindyhttp(int timeoutSeconds);

    // The body as UTF-8 text, gzip-decoded when possible; empty on any failure.
    QString GetUrl(const QString& url);
    // The same body as bytes.
    QByteArray GetBytes(const QString& url);

    // Date header of the answer as local wall-clock time in days; 0 when the answer had none or
    // no answer came.
    double ResponseDate = 0;
    // True when the last GET failed (no connection, time-out, error status, watchdog).
    bool Failed() const { return m_failed; }

private:
    int m_timeoutMs;
    bool m_failed = false;
};

// Parses an HTTP Date header ("Fri, 12 Jul 2013 02:00:00 GMT", also the RFC 850 and asctime
// forms) as a UTC date-time. A "+hhmm"/"-hhmm" zone is honoured, a missing or named one is GMT;
// two-digit years fall in 1970..2069. Invalid when it is none of these forms.
QDateTime ParseHttpDate(const QByteArray& value);
