/*
 * Keeps the process-wide message sink and exception handler in file-scope globals with no locking.
 * Messages() returns whatever sink is installed, which is a stderr writer until one is set.
 * HandleException counts each failure, turns it into text and passes that text to the handler when
 * one is set; with no handler set, it only counts.
 */
#include "messagesink.h"

#include <cstdio>
#include <stdexcept>

namespace {

class StderrSink : public MessageSink {
public:
    void ShowMessage(const QString& text) override {
        std::fprintf(stderr, "message: %s\n", text.toUtf8().constData());
    }
    void Report(const QString& text) override {
        std::fprintf(stderr, "report: %s\n", text.toUtf8().constData());
    }
};

StderrSink g_defaultSink;
MessageSink* g_sink = &g_defaultSink;
ExceptionHandler g_handler;
int g_handled = 0;

} // namespace

MessageSink& Messages() { return *g_sink; }

MessageSink* SetMessageSink(MessageSink* sink) {
    MessageSink* previous = g_sink;
    g_sink = sink ? sink : &g_defaultSink;
    // The default sink is returned as nullptr, so handing the result back to SetMessageSink, as
    // ScopedMessageSink does, restores the default as well.
    return previous == &g_defaultSink ? nullptr : previous;
}

void SetExceptionHandler(ExceptionHandler handler) { g_handler = std::move(handler); }

void HandleException(const std::exception_ptr& error) {
    // Counted before the rethrow, so the count rises even when there is no handler or the handler
    // throws.
    ++g_handled;
    QString message;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        message = QString::fromUtf8(e.what());
    } catch (...) {
        // Exceptions not derived from std::exception carry no text, so this fixed message stands
        // in for them.
        message = QStringLiteral("unknown exception");
    }
    if (g_handler) {
        try {
            g_handler(message);
        } catch (...) {
            // The sink itself must never throw into the event loop.
        }
    }
}

int HandledExceptionCount() { return g_handled; }
