// The floor of the programs that show web pages: a bare window holding a web view (what such a
// program cannot start faster than). Its engine starts as theirs does: the same language switch
// and, as root, the same sandbox switch, set before anything starts a thread.
#include <QApplication>
#include <QMainWindow>
#include <QUrl>
#include <QWebEngineView>

#include "platform/app/web_engine_start.h"

int main(int argc, char** argv) {
    sorvane::platform::prepareWebEngine();
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("web floor"));
    auto* view = new QWebEngineView(&window);
    view->setUrl(QUrl(QStringLiteral("about:blank")));
    window.setCentralWidget(view);
    window.resize(640, 480);
    window.show();
    return app.exec();
}
