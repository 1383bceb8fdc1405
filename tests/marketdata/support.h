#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include "marketdata/cpdata.h"
#include "peer.h"

#include "testsupport.h"

inline QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

inline QString Address(const peer::Peer& p) {
    return QString::fromStdString(p.Address());
}

// Every test that writes files runs in a fresh temporary working folder with a "data" folder.
class WorkFolder : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_previous = QDir::currentPath();
        // The working folder sits two levels down, so a write that climbs out of it is seen.
        m_work = m_dir.path() + QStringLiteral("/run/work");
        ASSERT_TRUE(QDir().mkpath(m_work));
        ASSERT_TRUE(QDir::setCurrent(m_work));
        ASSERT_TRUE(QDir().mkdir(QStringLiteral("data")));
    }
    void TearDown() override { QDir::setCurrent(m_previous); }

    // Every file below the temporary folder, relative to the working folder, sorted.
    QStringList AllFiles() const {
        QStringList files;
        const QDir work(m_work);
        std::function<void(const QString&)> walk = [&](const QString& path) {
            for (const QFileInfo& info : QDir(path).entryInfoList(
                     QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
                if (info.isDir())
                    walk(info.filePath());
                else
                    files << work.relativeFilePath(info.filePath());
            }
        };
        walk(m_dir.path());
        files.sort();
        return files;
    }

    QTemporaryDir m_dir;
    QString m_work;
    QString m_previous;
};

// A quote line of 34 fields: code, name, prices from `last`, volume, date, time and market type.
inline QByteArray QuoteLineOf(const QByteArray& code, const QByteArray& last,
                              const QByteArray& time = "10:15:30", const QByteArray& type = "24",
                              const QByteArray& volume = "100",
                              const QByteArray& name = QByteArray()) {
    QByteArrayList f;
    f << code << (name.isEmpty() ? code + "-name" : name) << "1.5"
      << "1.4" << last << "1.9"
      << "1.1"
      << "1.6"
      << "x" << volume << "7";
    for (int i = 11; i <= 30; ++i)
        f << QByteArray::number(i);
    f << "2013-07-16" << time << type;
    return f.join(',');
}

// The quote line with its date (field 31) replaced; an empty date leaves it without one.
inline QByteArray OnDay(const QByteArray& line, const QByteArray& date) {
    QByteArrayList f = line.split(',');
    f[31] = date;
    return f.join(',');
}
