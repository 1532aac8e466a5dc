#pragma once
// Helpers of the widget tests: a registry in a temporary folder and a way to act on the modal
// dialog that a routine is about to run.

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <cstdlib>
#include <functional>
#include <string>

#include "tests/support/scoped_env.h"

namespace sorvane::editor::testing {

// $XDG_CONFIG_HOME in a temporary folder for the test's lifetime (the registry store's file).
using ConfigHome = sorvane::testing::TempConfigHome;

// Runs `act` on the modal widget as soon as one is shown (checked every 5 ms).
inline void whenModal(std::function<void(QWidget*)> act) {
    auto* timer = new QTimer(qApp);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, act = std::move(act)] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) return;
        timer->stop();
        timer->deleteLater();
        act(modal);
    });
    timer->start();
}

}  // namespace sorvane::editor::testing
