#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>

// Answers a server may send with status 200 that are not data: pages of captive portals, ISPs,
// routers, hosts, proxies and CDNs, and answers whose lines are damaged. The folder is given by
// the test target (TALVERO_NONDATA_DIR).
struct NonDataAnswer {
    QString Name;
    QByteArray Body;
};

inline QList<NonDataAnswer> NonDataAnswers() {
    QList<NonDataAnswer> answers;
    const QDir dir(QStringLiteral(TALVERO_NONDATA_DIR));
    for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) {
        QFile file(dir.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            answers.append({name, file.readAll()});
    }
    return answers;
}
