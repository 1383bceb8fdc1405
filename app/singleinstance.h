#pragma once

#include <memory>

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>

// One running copy per user: a lock file in the user's runtime folder, held until the process
// ends, and a local socket beside it on which a second copy asks the first to come forward.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    // The lock and socket live in `folder` (by default the user's runtime folder).
    explicit SingleInstance(const QString& folder = RuntimeFolder(), QObject* parent = nullptr);
    ~SingleInstance() override;

    // Takes the lock without waiting and starts listening; false only when another copy holds
    // it (a lock that cannot be made at all gives true, with no lock and no socket).
    bool Acquire();
    // Asks the copy holding the lock to come forward, naming this program's file; false when no
    // copy answers.
    bool AskFirstToComeForward(const QString& modulePath);

    // The user's runtime folder (the temporary folder when the system names none).
    static QString RuntimeFolder();
    QString LockPath() const;
    QString SocketPath() const;

signals:
    // A second copy started from the same program file asked this copy to come forward.
    void ComeForwardRequested();

private:
    void ReadRequest(class QLocalSocket* socket);

    QString m_folder;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer m_server;
};

// The longest request a second copy may send (its program path and a line end).
inline constexpr qint64 kMaxInstanceRequestBytes = 4096;
// How long a second copy waits for the first to take its request.
inline constexpr int kInstanceRequestTimeoutMs = 2000;
