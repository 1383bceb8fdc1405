#pragma once

#include "platform/messagesink.h"

// The application's message sink: modal message boxes under the application title; reports go
// to the debug log only.
class BoxMessageSink : public MessageSink {
public:
    void ShowMessage(const QString& text) override;
    void Report(const QString& text) override;
    bool Confirm(const QString& text) override;
};
