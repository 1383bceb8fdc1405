#pragma once

#include <exception>
#include <functional>
#include <memory>

#include <QList>
#include <QString>

// The button of a Yes/No question that Enter presses.
enum class DefaultButton { Yes, No };

// A Yes/No question: its text, the caption of its box ('' for the application's title) and the
// button Enter presses.
struct Question {
    QString Text;
    QString Caption;
    DefaultButton Default = DefaultButton::Yes;
    bool operator==(const Question&) const = default;
};

// Where the terminal's user-facing messages go. The application installs a sink that shows
// modal boxes; libraries and tests never block on one.
class MessageSink {
public:
    virtual ~MessageSink() = default;
    // A modal message box with the given text.
    virtual void ShowMessage(const QString& text) = 0;
    // A report that shows nothing to the user (a missing file, an undefined name); kept for
    // diagnostics only.
    virtual void Report(const QString& text) = 0;
    // A Yes/No question; true means Yes.
    virtual bool Confirm(const Question& question) { return (void)question, false; }
};

// The sink in force. Never null: by default a sink that writes to stderr and answers No.
MessageSink& Messages();
// Installs `sink` (not owned) and returns the previous one; nullptr restores the default.
MessageSink* SetMessageSink(MessageSink* sink);

// A sink that records what it is given, for tests.
class RecordingMessageSink : public MessageSink {
public:
    void ShowMessage(const QString& text) override { Shown.push_back(text); }
    void Report(const QString& text) override { Reported.push_back(text); }
    bool Confirm(const Question& question) override {
        Asked.push_back(question);
        return Answer;
    }
    QList<QString> Shown;
    QList<QString> Reported;
    QList<Question> Asked;
    bool Answer = false;
};

// Installs a sink for the lifetime of the object and restores the previous one after.
class ScopedMessageSink {
public:
    explicit ScopedMessageSink(MessageSink* sink) : m_previous(SetMessageSink(sink)) {}
    ~ScopedMessageSink() { SetMessageSink(m_previous); }
    ScopedMessageSink(const ScopedMessageSink&) = delete;
    ScopedMessageSink& operator=(const ScopedMessageSink&) = delete;

private:
    MessageSink* m_previous;
};

// The application's exception sink: every slot, timer and event handler hands what it caught to
// it, and the rest of that handler is skipped. The default handler only counts.
using ExceptionHandler = std::function<void(const QString& message)>;
void SetExceptionHandler(ExceptionHandler handler);
void HandleException(const std::exception_ptr& error);
// How many failures reached the sink since start (for tests).
int HandledExceptionCount();

// Runs `body`; whatever it throws goes to the exception sink. Use at every boundary Qt calls.
template <typename F>
void Guarded(F&& body) noexcept {
    try {
        body();
    } catch (...) {
        HandleException(std::current_exception());
    }
}
