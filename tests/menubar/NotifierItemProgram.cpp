// A program other than the bar that shows a status item, for the tests of
// the bar as a host of status notifier items. It notes on standard output
// what reaches it ("activated 12 30", "menu shown", "chose Show Window") and
// takes commands on standard input, one a line:
//
//   withdraw | publish | title <text> | quit
//
// --id <id> names the item (default "tovana-probe-item"); --menu-only makes
// it an item that is only a menu. It writes "published <bus name>" once the
// item is out.

#include "statusnotifier/DBusStatusNotifier.h"
#include "statusnotifier/StatusNotifierItem.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QImage>
#include <QMenu>
#include <QSocketNotifier>

#include <cstdio>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

void note(const QString& line)
{
    const QByteArray bytes = (line + u'\n').toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QCommandLineParser parser;
    parser.addOptions({{u"id"_s, u"The item's id."_s, u"id"_s, u"tovana-probe-item"_s},
                       {u"menu-only"_s, u"A click opens the menu."_s}});
    parser.process(app);

    tovana::DBusStatusNotifier notifier(QString{});
    tovana::StatusNotifierItem item(parser.value(u"id"_s));
    // Pure blue, so the bar's picture shows where the item is.
    QImage icon(22, 22, QImage::Format_ARGB32);
    icon.fill(QColor(0, 0, 255));
    item.setIcon(icon);
    item.setTitle(u"Probe Program"_s);
    item.setToolTip(u"Probe tool tip"_s);
    item.setItemIsMenu(parser.isSet(u"menu-only"_s));

    QMenu menu;
    QObject::connect(menu.addAction(u"&Show Window"_s), &QAction::triggered, &app, [] { note(u"chose Show Window"_s); });
    menu.addSeparator();
    QAction* check = menu.addAction(u"Check_Me"_s);
    check->setCheckable(true);
    check->setChecked(true);
    QMenu* more = menu.addMenu(u"More"_s);
    QObject::connect(more->addAction(u"Deeper"_s), &QAction::triggered, &app, [] { note(u"chose Deeper"_s); });
    QAction* off = menu.addAction(u"Unavailable"_s);
    off->setEnabled(false);
    QObject::connect(&menu, &QMenu::aboutToShow, &app, [] { note(u"menu shown"_s); });
    item.setMenu(&menu);

    QObject::connect(&item, &tovana::StatusNotifierItem::activated, &app,
                     [](const QPoint& at) { note(u"activated %1 %2"_s.arg(at.x()).arg(at.y())); });

    const auto publish = [&] {
        notifier.publish(item);
        note(u"published "_s + notifier.busNameOf(item));
    };
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[256];
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got <= 0) {
            QCoreApplication::quit();
            return;
        }
        for (const QString& line : QString::fromUtf8(buffer, got).split(u'\n', Qt::SkipEmptyParts)) {
            if (line == u"withdraw") {
                notifier.withdraw(item);
                note(u"withdrawn"_s);
            } else if (line == u"publish") {
                publish();
            } else if (line.startsWith(u"title "_s)) {
                item.setTitle(line.mid(6));
                note(u"titled"_s);
            } else if (line == u"quit") {
                QCoreApplication::quit();
            }
        }
    });
    publish();
    return app.exec();
}
