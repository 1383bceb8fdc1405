/*
 * Hands out one Qt event type per name, registering a new type only on a name's first request; a
 * static mutex guards the shared map.
 */
#include "platform/windowmessage.h"

#include <QEvent>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>

int RegisterWindowMessage(const QString& name) {
    static QMutex lock;
    static QHash<QString, int> registered;
    QMutexLocker guard(&lock);
    const auto found = registered.constFind(name);
    if (found != registered.constEnd())
        return *found;
    const int type = QEvent::registerEventType();
    registered.insert(name, type);
    return type;
}
