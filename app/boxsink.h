#pragma once

#include "platform/messagesink.h"

// The application's message sink: modal message boxes under the application title (a question
// under its own caption when it has one); reports go to the debug log only.
class BoxMessageSink : public MessageSink {
public:
    void ShowMessage(const QString& text) override;
    void Report(const QString& text) override;
    bool Confirm(const Question& question) override;
};
