/*
 * Checks that RegisterWindowMessage gives each distinct name its own event type in Qt's user
 * range, and returns that same type when the name is registered again.
 */
#include "platform/windowmessage.h"

#include <QEvent>

#include <gtest/gtest.h>

namespace {

TEST(WindowMessage, OneNameOneTypeOutsideQtsOwn) {
    const int roll = RegisterWindowMessage(QStringLiteral("MSWHEEL_ROLLMSG"));
    const int other = RegisterWindowMessage(QStringLiteral("another message"));
    EXPECT_GE(roll, QEvent::User);
    EXPECT_LE(roll, QEvent::MaxUser);
    EXPECT_NE(roll, other);
    EXPECT_EQ(RegisterWindowMessage(QStringLiteral("MSWHEEL_ROLLMSG")), roll);
    EXPECT_EQ(RegisterWindowMessage(QStringLiteral("another message")), other);
}

} // namespace
