#pragma once

#include <memory>

#include <QImage>
#include <QList>
#include <QObject>
#include <QTimer>

#include "marketdata/cpdata.h"

// The hidden host of the market-data store: owns the one store, polls its quote list every
// 2 seconds once `hqjsq` is enabled (at login), and holds the pictures of DRAWICON. Never shown.
class Timgsl : public QObject {
    Q_OBJECT
public:
    // Creates the store with the servers in force (FormCreate); the poll stays disabled.
    explicit Timgsl(QObject* parent = nullptr);
    ~Timgsl() override;

    // The one store; lives as long as this object.
    Tcpdata& DataStore() { return *m_dataStore; }
    // 24 pictures of 16 x 16 pixels, indexes 0 to 23.
    const QList<QImage>& ImageList1() const { return m_images; }
    // The quote-list poll: 2000 ms, disabled until the main window enables it. It does not
    // wait for the previous answer.
    QTimer hqjsq;
    // The poll's tick: one quote-list request.
    void hqjsqTimer();

private:
    std::unique_ptr<Tcpdata> m_dataStore;
    QList<QImage> m_images;
};

// The program-wide store host, or null before it is set.
Timgsl* StoreHost();
// Sets the program-wide store host (not owned); returns the previous one.
Timgsl* SetStoreHost(Timgsl* host);
