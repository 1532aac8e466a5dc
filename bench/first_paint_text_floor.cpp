// The floor of the editor opening a document: a bare Qt window with a plain text control that
// opens the file named on its command line, code page 932 text as the suite keeps it.
#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QStringDecoder>
#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: first_paint_text_floor FILE\n");
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot open %s\n", argv[1]);
        return 1;
    }
    QStringDecoder cp932("Shift_JIS");
    const QByteArray bytes = file.readAll();
    const QString text = cp932.isValid() ? QString(cp932(bytes)) : QString::fromLocal8Bit(bytes);

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("text floor"));
    auto* edit = new QPlainTextEdit;
    edit->setPlainText(text);
    window.setCentralWidget(edit);
    window.resize(640, 480);
    window.show();
    return app.exec();
}
