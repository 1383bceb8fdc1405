/*
 * Implements the message sink with modal message boxes and sends reports to the debug log.
 */
#include "boxsink.h"

#include <QDebug>
#include <QMessageBox>

#include "app/forms.h"

void BoxMessageSink::ShowMessage(const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, ApplicationTitle(), text, QMessageBox::Ok);
    // Plain text format shows server or user text as written rather than as rich text.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void BoxMessageSink::Report(const QString& text) {
    qDebug().noquote() << text;
}

bool BoxMessageSink::Confirm(const Question& question) {
    QMessageBox box(QMessageBox::Question,
                    question.Caption.isEmpty() ? ApplicationTitle() : question.Caption,
                    question.Text, QMessageBox::Yes | QMessageBox::No);
    box.setTextFormat(Qt::PlainText);
    // Only DefaultButton::Yes preselects Yes; every other value preselects No, and closing the box
    // without Yes returns false.
    box.setDefaultButton(question.Default == DefaultButton::Yes ? QMessageBox::Yes
                                                                : QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}
