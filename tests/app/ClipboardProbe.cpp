// A program of the test's own on a real X display, standing in for the
// other programs the calculator's command-line client meets there:
//
//   clipboard_probe select TEXT   selects TEXT (the primary selection), says
//                                 "selected" and keeps it until killed
//   clipboard_probe read          prints what the clipboard holds

#include <QClipboard>
#include <QGuiApplication>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (arguments.size() == 3 && arguments[1] == u"select") {
        clipboard->setText(arguments[2], QClipboard::Selection);
        // Once the X server has seen it: after the event loop has run.
        QTimer::singleShot(100, &application, [] {
            std::puts("selected");
            std::fflush(stdout);
        });
        return application.exec();
    }
    if (arguments.size() == 2 && arguments[1] == u"read") {
        std::puts(clipboard->text(QClipboard::Clipboard).toUtf8().constData());
        return 0;
    }
    std::fputs("usage: clipboard_probe select TEXT | read\n", stderr);
    return 2;
}
