#pragma once

// Answers the modal message boxes a test's clicks and keys open, as a user would.

#include <functional>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QRegularExpression>
#include <QStringList>
#include <QTimer>

// What a message box showed before a key or a click answered it.
struct BoxSeen {
    QString Caption;
    QString Text;
    QStringList Buttons; // as read, without the keyboard mnemonic
};

// Watches for the next modal message box, notes it and answers it with `answer`.
class BoxAnswerer {
public:
    explicit BoxAnswerer(std::function<void(QMessageBox&)> answer) : m_answer(std::move(answer)) {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr || !box->isVisible())
                return;
            m_timer.stop();
            Seen.Caption = box->windowTitle();
            Seen.Text = box->text();
            for (QAbstractButton* button : box->buttons())
                Seen.Buttons << button->text().remove(
                    QRegularExpression(QStringLiteral("\\(&.\\)|&")));
            m_answer(*box);
        });
        m_timer.start();
    }
    BoxSeen Seen;

private:
    std::function<void(QMessageBox&)> m_answer;
    QTimer m_timer;
};
