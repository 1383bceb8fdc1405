/*
 * Builds the store host: the constructor creates the one store and the icon pictures and wires the
 * poll timer, each tick asking the store for its quote list. g_host is a plain, non-owning global
 * pointer written by SetStoreHost and read by StoreHost.
 */
#include "marketdata/imgss.h"

#include "marketdata/icons.h"
#include "platform/messagesink.h"

namespace {
constexpr int kPollIntervalMs = 2000;
Timgsl* g_host = nullptr;
} // namespace

Timgsl::Timgsl(QObject* parent)
    : QObject(parent), m_dataStore(std::make_unique<Tcpdata>()), m_images(MakeIconImages()) {
    hqjsq.setInterval(kPollIntervalMs);
    connect(&hqjsq, &QTimer::timeout, this, [this] { Guarded([this] { hqjsqTimer(); }); });
}

Timgsl::~Timgsl() = default;

void Timgsl::hqjsqTimer() {
    m_dataStore->RequestQuoteList();
}

Timgsl* StoreHost() {
    return g_host;
}

Timgsl* SetStoreHost(Timgsl* host) {
    Timgsl* previous = g_host;
    g_host = host;
    return previous;
}
