#pragma once

#include <functional>

#include <QFont>

class QDialog;

// The font the chart's dialogs are designed with: 宋体 of `pixelSize` pixels.
QFont DialogFont(int pixelSize);

// How the chart shows its modal dialogs. By default a dialog runs its own event loop (exec);
// tests install a runner that fills in or presses the dialog's controls instead of blocking.
using ModalRunner = std::function<int(QDialog& dialog)>;

// Shows `dialog` modally through the runner in force and returns its result code.
int ExecModal(QDialog& dialog);
// Installs `runner` and returns the previous one; an empty runner restores exec().
ModalRunner SetModalRunner(ModalRunner runner);

// Installs a runner for the lifetime of the object.
class ScopedModalRunner {
public:
    explicit ScopedModalRunner(ModalRunner runner)
        : m_previous(SetModalRunner(std::move(runner))) {}
    ~ScopedModalRunner() { SetModalRunner(std::move(m_previous)); }
    ScopedModalRunner(const ScopedModalRunner&) = delete;
    ScopedModalRunner& operator=(const ScopedModalRunner&) = delete;

private:
    ModalRunner m_previous;
};
