// The floor of the window programs: a bare Qt window.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("floor"));
    window.setCentralWidget(new QLabel(QStringLiteral("floor")));
    window.resize(640, 480);
    window.show();
    return app.exec();
}
