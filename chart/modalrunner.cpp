/*
 * The runner lives in a function-local static; ExecModal calls it when it is non-empty and
 * otherwise falls back to the dialog's own exec loop.
 */
#include "chart/modalrunner.h"

#include <QDialog>

namespace {

ModalRunner& runnerInForce() {
    static ModalRunner runner;
    return runner;
}

} // namespace

QFont DialogFont(int pixelSize) {
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(pixelSize);
    return font;
}

int ExecModal(QDialog& dialog) {
    const ModalRunner& runner = runnerInForce();
    return runner ? runner(dialog) : dialog.exec();
}

ModalRunner SetModalRunner(ModalRunner runner) {
    ModalRunner previous = std::move(runnerInForce());
    runnerInForce() = std::move(runner);
    return previous;
}
