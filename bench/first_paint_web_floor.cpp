// The floor of the programs that show web pages: a bare window holding a web view (what such a
// program cannot start faster than).
#include <QApplication>
#include <QMainWindow>
#include <QUrl>
#include <QWebEngineView>

int main(int argc, char** argv) {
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
