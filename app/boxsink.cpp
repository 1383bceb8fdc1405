#include "boxsink.h"

#include <QDebug>
#include <QMessageBox>

#include "app/forms.h"

void BoxMessageSink::ShowMessage(const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, ApplicationTitle(), text, QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void BoxMessageSink::Report(const QString& text) {
    qDebug().noquote() << text;
}

bool BoxMessageSink::Confirm(const QString& text) {
    QMessageBox box(QMessageBox::Question, ApplicationTitle(), text,
                    QMessageBox::Yes | QMessageBox::No);
    box.setTextFormat(Qt::PlainText);
    return box.exec() == QMessageBox::Yes;
}
