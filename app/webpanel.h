#pragma once

#include <functional>
#include <memory>

#include <QList>
#include <QString>

class QWidget;

// The embedded web panel: pages of the navigation open in it. The browser behind it is created
// at the first navigation; script dialogs and console messages are silenced.
class WebPanel {
public:
    virtual ~WebPanel() = default;
    // Opens `url` in the panel.
    virtual void navigate(const QString& url) = 0;
    // The address of the page held: the last asked for, or the one back() returned to; '' before
    // the first navigation.
    virtual QString url() const = 0;
    // Goes back one page; false, and nothing changes, when there is no page before this one.
    virtual bool back() = 0;
};

// Makes the panel that fills `host` (not owned; the panel's widgets become its children).
using WebPanelFactory = std::function<std::unique_ptr<WebPanel>(QWidget* host)>;

// The backend in force: a Qt WebEngine page when the build has it, else a panel that only
// keeps the address.
WebPanelFactory DefaultWebPanelFactory();

// A panel that records the addresses it is asked to open, for tests and builds without a
// browser; back() forgets the newest.
class RecordingWebPanel : public WebPanel {
public:
    void navigate(const QString& url) override { Visited.push_back(url); }
    QString url() const override { return Visited.isEmpty() ? QString() : Visited.back(); }
    bool back() override {
        if (Visited.size() < 2)
            return false;
        Visited.pop_back();
        return true;
    }
    // The pages held, oldest first.
    QList<QString> Visited;
};

// To call before the QApplication exists: what the browser needs set that early (shared GL
// contexts; the sandbox off when running as root). Does nothing in a build without a browser.
void PrepareWebPanelBeforeApplication();
