/*
 * Checks that messages and exceptions go to replaceable process-wide sinks. A ScopedMessageSink
 * redirects Messages() for its lifetime and puts back the earlier sink when it ends. Guarded
 * catches what its callable throws and passes the text to the installed handler.
 */
#include "platform/messagesink.h"

#include <stdexcept>

#include <gtest/gtest.h>

namespace {

TEST(MessageSink, ScopedSinkReceivesAndRestores) {
    RecordingMessageSink outer, inner;
    ScopedMessageSink a(&outer);
    {
        ScopedMessageSink b(&inner);
        Messages().ShowMessage(QStringLiteral("one"));
    }
    // Runs after b is destroyed, so landing in outer shows the earlier sink was restored.
    Messages().Report(QStringLiteral("two"));
    EXPECT_EQ(inner.Shown, QList<QString>{QStringLiteral("one")});
    EXPECT_EQ(outer.Reported, QList<QString>{QStringLiteral("two")});
    EXPECT_TRUE(outer.Shown.isEmpty());
}

TEST(ExceptionSink, GuardedHandsFailuresToTheHandlerAndSkipsTheRest) {
    QString seen;
    SetExceptionHandler([&](const QString& m) { seen = m; });
    const int before = HandledExceptionCount();
    bool after = false;
    Guarded([&] {
        throw std::runtime_error("boom");
        after = true;
    });
    EXPECT_FALSE(after);
    EXPECT_EQ(seen, QStringLiteral("boom"));
    // A throw of a non-exception type still reaches the handler, with fixed text.
    Guarded([] { throw 42; });
    EXPECT_EQ(seen, QStringLiteral("unknown exception"));
    EXPECT_EQ(HandledExceptionCount(), before + 2);
    // Clears the handler, which still refers to the local seen after this test ends.
    SetExceptionHandler({});
}

} // namespace
