// A menu extra for the server's tests. It shows a red square (blue while its
// menu is down), has a title, a tool tip and an accessible name, and a menu
// with tagged items, a check mark, a disabled and a hidden item, an
// image-only item, an item that changes each time the menu opens, and a
// submenu. It writes what happens to it, one line each, to the file named by
// TOVANA_PROBE_LOG, so a test can see inside the server.
//
// A copy whose identifier ends in ".WithStatusItem" also puts a status item
// into the bar (a green square titled "2" with a menu of two entries), which
// goes when the copy is unloaded.
//
// The same library also answers for two principal classes whose factories
// refuse: RefusingProbe (answers null) and ThrowingProbe (throws).

#include "menubar/MenuExtra.h"
#include "menubar/MenuExtraPlugin.h"
#include "menubar/MenuItemTag.h"
#include "menubar/StatusBar.h"

#include "settings/SettingsDomain.h"

#include <QEventLoop>
#include <QFile>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QTimer>
#include <QWidgetAction>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

void note(const QString& line)
{
    const QString path = qEnvironmentVariable("TOVANA_PROBE_LOG");
    if (path.isEmpty())
        return;
    QFile log(path);
    if (log.open(QIODevice::WriteOnly | QIODevice::Append))
        log.write((line + u'\n').toUtf8());
}

QImage square(Qt::GlobalColor colour)
{
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

class ProbeExtra : public tovana::MenuExtra {
public:
    ProbeExtra(const QString& bundlePath, tovana::StatusBar& statusBar)
        : tovana::MenuExtra(bundlePath), m_statusBar(statusBar)
    {
        setTitle(u"Probe"_s);
        setImage(square(Qt::red));
        setAlternateImage(square(Qt::blue));
        setToolTip(u"Probe tool tip"_s);
        setAccessibleName(u"Probe extra"_s);

        auto* menu = new QMenu();
        const auto add = [&](QMenu* into, const QString& text, int tag) {
            QAction* item = into->addAction(text);
            tovana::setMenuTag(item, tag);
            return item;
        };
        add(menu, u"Open Probe"_s, 1);
        QAction* seconds = add(menu, u"Show seconds"_s, 2);
        seconds->setCheckable(true);
        seconds->setChecked(true);
        add(menu, u"Unavailable"_s, 3)->setEnabled(false);
        menu->addSeparator();
        QPixmap bell(16, 16);
        bell.fill(Qt::green);
        // An image a screen reader can name, and one it cannot.
        auto* named = new QWidgetAction(menu);
        auto* picture = new QLabel();
        picture->setPixmap(bell);
        picture->setAccessibleName(u"Alarm bell"_s);
        named->setDefaultWidget(picture);
        tovana::setMenuTag(named, 4);
        menu->addAction(named);
        add(menu, QString(), 11)->setIcon(QIcon(bell));
        QAction* opened = add(menu, u"Opened: 0"_s, 5);
        add(menu, u"With tip"_s, 6)->setToolTip(u"A tip of its own"_s);
        add(menu, u"Hidden"_s, 7)->setVisible(false);
        QMenu* more = menu->addMenu(u"More"_s);
        tovana::setMenuTag(more->menuAction(), 8);
        QAction* inner = add(more, u"Inner"_s, 9);
        inner->setCheckable(true);
        add(more, u"Say \"hi\""_s, 10);
        // Rebuilt as the menu opens, like the clock's menu.
        QObject::connect(menu, &QMenu::aboutToShow, this, [this, opened] {
            ++m_openings;
            opened->setText(u"Opened: %1"_s.arg(m_openings));
        });
        setMenu(menu);
        connect(this, &MenuExtra::menuWillOpen, this, [this] { note(u"menuWillOpen "_s + bundleIdentifier()); });
        connect(this, &MenuExtra::menuDidClose, this, [this] { note(u"menuDidClose "_s + bundleIdentifier()); });
        // A plug-in's own settings code names its host's domain as its own.
        note(u"create %1 (settings %2)"_s.arg(bundleIdentifier(), tovana::SettingsDomain::standardDomainName()));
        // Right after the server's current work, before anything that
        // arrives later.
        if (bundleIdentifier().endsWith(u".WithStatusItem"_s))
            addStatusItem();
        if (bundleIdentifier().endsWith(u".Nested"_s))
            QMetaObject::invokeMethod(this, [this] { runNestedLoop(); }, Qt::QueuedConnection);
    }

    static tovana::MenuExtra* create(const QString& bundlePath)
    {
        return new ProbeExtra(bundlePath, tovana::StatusBar::system());
    }

    ~ProbeExtra() override { note(u"deleted "_s + bundleIdentifier()); }

    void willUnload() override
    {
        note(u"willUnload "_s + bundleIdentifier());
        // Like a modal panel that closes when its extra goes.
        if (m_nested)
            m_nested->quit();
        tovana::MenuExtra::willUnload();
    }

private:
    void addStatusItem()
    {
        tovana::StatusItem* item = m_statusBar.statusItemWithLength(tovana::StatusItem::variableLength, this);
        item->setImage(square(Qt::green));
        item->setTitle(u"2"_s);
        item->setToolTip(u"2 pending alarms"_s);
        item->setAccessibleName(u"Pending alarms"_s);
        auto* menu = new QMenu();
        tovana::setMenuTag(menu->addAction(u"07:00 Wake up"_s), 1);
        tovana::setMenuTag(menu->addAction(u"12:30 Lunch"_s), 2);
        item->setMenu(menu);
    }

    // A copy whose identifier ends in ".Nested" runs an event loop of its own
    // as soon as it is loaded (as a modal panel would), until it is unloaded
    // or ten seconds have passed, and then still uses itself.
    void runNestedLoop()
    {
        QEventLoop loop;
        m_nested = &loop;
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        note(u"nested loop started "_s + bundleIdentifier());
        loop.exec();
        m_nested = nullptr;
        note(u"nested loop ended "_s + bundleIdentifier());
    }

    tovana::StatusBar& m_statusBar;
    int m_openings = 0;
    QEventLoop* m_nested = nullptr;
};

struct RefusingProbe {
    static tovana::MenuExtra* create(const QString&) { return nullptr; }
};

struct ThrowingProbe {
    static tovana::MenuExtra* create(const QString&) { throw std::runtime_error("the probe refuses loudly"); }
};

} // namespace

TOVANA_MENU_EXTRA_FACTORY(ProbeExtra)
TOVANA_MENU_EXTRA_FACTORY(RefusingProbe)
TOVANA_MENU_EXTRA_FACTORY(ThrowingProbe)
