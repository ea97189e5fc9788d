// The clipboard manager's submenus of the clock menu, against a fake
// clipboard manager.

#include "ClockExtraFixture.h"

#include "ClipboardMenuSection.h"

#include "menubar/MenuItemTag.h"

#include <QMenu>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using Call = tovana::FakeClipboardApplication::Call;
using State = tovana::ClipboardApplication::State;

namespace {

const QDateTime noon = QDateTime(QDate(2026, 3, 9), QTime(12, 0), Qt::UTC);

// The number in a text equals its position, so "clip 3" in a menu also tells which clip the entry
// stands for.
QStringList numbered(const QString& stem, int count)
{
    QStringList texts;
    for (int i = 0; i < count; ++i)
        texts << u"%1 %2"_s.arg(stem).arg(i);
    return texts;
}

// Adds the clipboard section to the clock fixture. A test prepares peer() first, then calls load()
// and open(), and reads the result through clipboardItems() and entries(), which turn the menu
// into plain text lines.
class ClipboardMenuTest : public ClockExtraFixture {
protected:
    // Bit 0x4 of the flags switches the clipboard items on. The flags are saved before the extra
    // is made, so it starts with them. This load() hides those of the base class, which is why the
    // call below names the class.
    TovanaMenu& load(int itemFlags = 0x4)
    {
        suite().setValue(u"MenuItemOptBits"_s, itemFlags);
        EXPECT_TRUE(suite().synchronise().ok());
        ClockExtraFixture::load(noon);
        // The section is a child of the extra and is destroyed with it, so the pointer is looked
        // up anew after each load.
        section = extra->findChild<ClipboardMenuSection*>();
        return *extra;
    }

    // Opens the menu and waits until the clipboard manager's answers are shown.
    void open()
    {
        // The spy has to exist before the menu is opened, or an answer given at once would be
        // missed.
        QSignalSpy answered(section, &ClipboardMenuSection::updated);
        emit extra->menu()->aboutToShow();
        // With the option off no answer will come, and waiting for one would fail after two
        // seconds.
        if (!(extra->menuBarSettings().MenuItemFlags & 0x4))
            return;
        // Waits in real time by running the event loop; the virtual clock plays no part. A failure
        // leaves only this helper, and the calling test goes on.
        ASSERT_TRUE(answered.wait(2000));
    }

    // The main menu's items from "Warn me in" down to the next item of
    // another kind, one "tag title" per item.
    QStringList clipboardItems() const
    {
        // Tags -93 to -90 are the four submenus and 1 is the item that gets or launches the
        // manager. Reading stops at the first other item, so a clipboard item in the wrong place
        // is missing from the list.
        QStringList lines;
        bool below = false;
        for (const QAction* item : extra->menu()->actions()) {
            const int tag = tovana::menuTag(item);
            if (tag == TovanaMenu::warnMeInItemTag) {
                below = true;
                continue;
            }
            if (below && ((tag >= -93 && tag <= -90) || tag == 1))
                lines << u"%1 %2"_s.arg(tag).arg(item->text());
            else if (below)
                break;
        }
        return lines;
    }

    // Null when there is no such item or when it has no submenu.
    QMenu* submenu(int tag) const
    {
        QAction* item = tovana::itemWithTag(extra->menu(), tag);
        return item ? item->menu() : nullptr;
    }

    // The tags are written in hexadecimal without a prefix, as in "30000 kept". A missing submenu
    // gives an empty list, just like an empty one.
    QStringList entries(int tag) const
    {
        QStringList lines;
        if (QMenu* menu = submenu(tag))
            for (const QAction* item : menu->actions())
                lines << u"%1 %2"_s.arg(tovana::menuTag(item), 0, 16).arg(item->text());
        return lines;
    }

    tovana::FakeClipboardApplication& peer() { return fakes.clipboardApplication; }

    // Owned by the extra; valid only until the next load().
    ClipboardMenuSection* section = nullptr;
    tovana::test::LogCapture log;
};

TEST_F(ClipboardMenuTest, ShowsTheClipsAndClipSetsOfAClipboardManagerInTheBackground)
{
    peer().setState(State::InBackground);
    peer().setContents({numbered(u"clip"_s, 15), {u"Work"_s, u"Home"_s, u"Code"_s}, 0});
    load();
    open();

    EXPECT_EQ(clipboardItems(), (QStringList{u"-92 Cut"_s, u"-91 Copy"_s, u"-90 Paste"_s, u"-93 Clip Sets"_s}));
    // An entry's tag is its submenu's number shifted left by 16 bits plus its position. Copy is
    // number 2, so its clips run from 20000 to 20009 and the extra entry for a new clip is 2000a.
    QStringList tenAndNew;
    for (int i = 0; i < 10; ++i)
        tenAndNew << u"%1 clip %2"_s.arg((2 << 16) + i, 0, 16).arg(i);
    tenAndNew << u"%1 Copy"_s.arg((2 << 16) + 10, 0, 16);
    EXPECT_EQ(entries(TovanaMenu::clipboardFirstItemTag + 2), tenAndNew);
    EXPECT_EQ(entries(-92).size(), 11);
    EXPECT_EQ(entries(-92).last(), u"1000a Cut"_s);
    // Paste has no entry for a new clip and no limit of ten, so all 15 clips appear.
    EXPECT_EQ(entries(-90).size(), 15);
    EXPECT_EQ(entries(-93), (QStringList{u"40000 Work"_s, u"40001 Home"_s, u"40002 Code"_s}));
    // One opening asks for the state once and then for the contents once.
    EXPECT_EQ(peer().calls(), (QList<Call>{{u"state"_s}, {u"contents"_s}}));
}

TEST_F(ClipboardMenuTest, ChoosingAnEntrySendsItsCommandWithItsPosition)
{
    peer().setState(State::InBackground);
    peer().setContents({numbered(u"clip"_s, 15), {u"Work"_s, u"Home"_s, u"Code"_s}, 0});
    load();
    open();

    // Every entry names its own clip: the twelfth Paste entry pastes clip 12,
    // and the entry after the tenth clip of Cut and Copy a new clip.
    const struct {
        int tag;
        int entry;
        Call sent;
    } cases[] = {
        {-92, 0, {u"cut"_s, 0}},      {-92, 10, {u"cut"_s, 10}},     {-91, 3, {u"copy"_s, 3}},
        {-91, 10, {u"copy"_s, 10}},   {-90, 0, {u"paste"_s, 0}},    {-90, 10, {u"paste"_s, 10}},
        {-90, 11, {u"paste"_s, 11}},  {-90, 12, {u"paste"_s, 12}},  {-90, 14, {u"paste"_s, 14}},
        {-93, 2, {u"clipset"_s, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(u"%1 entry %2"_s.arg(c.tag).arg(c.entry).toStdString());
        // Forgets the questions asked by open(), so only the command of this entry is left to
        // compare.
        peer().clearCalls();
        submenu(c.tag)->actions().at(c.entry)->trigger();
        EXPECT_EQ(peer().calls(), QList<Call>{c.sent});
    }
    // 3000c is submenu 3, Paste, with position 12, from the row that pastes clip 12.
    EXPECT_TRUE(log.containsPart(u"menuSelectedSnipvault 3000c"_s));
}

TEST_F(ClipboardMenuTest, AsksNothingAndShowsNothingWithTheOptionOff)
{
    peer().setState(State::InBackground);
    peer().setContents({{u"one"_s}, {u"Work"_s}, 0});
    load(0);
    open();
    EXPECT_TRUE(clipboardItems().isEmpty());
    EXPECT_TRUE(peer().calls().isEmpty());

    // Switched on, then off again: the items go and nothing more is asked.
    post(u"TovanaMenuBarPrefsChangeNotification"_s, u"3 4 0"_s);
    // The second number in the posted text holds the flag bits: "3 4 0" sets 0x4, so this opening
    // waits for an answer. After "3 0 0" below, open() returns at once.
    open();
    EXPECT_EQ(clipboardItems().size(), 4);
    peer().clearCalls();
    post(u"TovanaMenuBarPrefsChangeNotification"_s, u"3 0 0"_s);
    open();
    // open() did not wait, so the event loop runs for a moment to let a wrongly sent question
    // arrive before the check.
    QTest::qWait(50);
    EXPECT_TRUE(clipboardItems().isEmpty());
    EXPECT_TRUE(peer().calls().isEmpty());
}

TEST_F(ClipboardMenuTest, LeavesTheMenuAloneWhileTheClipboardManagerIsInFront)
{
    peer().setState(State::InBackground);
    peer().setContents({{u"one"_s}, {u"Work"_s}, 0});
    load();
    open();
    const QStringList before = entries(-90);

    peer().setState(State::Frontmost);
    peer().setContents({{u"two"_s, u"three"_s}, {u"Work"_s}, 0});
    peer().clearCalls();
    open();
    // The state is asked first, and a manager in front ends the matter there: the contents are not
    // requested. The section still reports an update, which open() relies on.
    EXPECT_EQ(peer().calls(), QList<Call>{{u"state"_s}});
    EXPECT_EQ(entries(-90), before);
}

TEST_F(ClipboardMenuTest, KeepsTheEntriesWhenTheClipboardManagerDoesNotAnswer)
{
    peer().setState(State::InBackground);
    peer().setContents({{u"kept"_s}, {u"Work"_s}, 0});
    load();
    open();

    peer().setSilent(true);
    // An unanswered request must also end in an update within the two seconds, or open() fails
    // here.
    open();
    EXPECT_EQ(entries(-90), QStringList{u"30000 kept"_s});
    EXPECT_EQ(clipboardItems().size(), 4);
    EXPECT_TRUE(log.containsPart(u"SendSnipvaultMenuRequestEvent err="_s));
}

// iconText() is the action's text with its shortcut markers taken out: "Tom && Jerry" comes back
// as "Tom & Jerry", while an undoubled "&" would be lost. Comparing it therefore checks what the
// user sees.
TEST_F(ClipboardMenuTest, ShowsAnAmpersandAsItself)
{
    peer().setState(State::InBackground);
    peer().setContents({{u"Tom & Jerry"_s}, {u"R&D"_s}, 0});
    load();
    open();
    // A single "&" in a menu marks the shortcut letter and is not shown.
    EXPECT_EQ(submenu(-90)->actions().at(0)->iconText(), u"Tom & Jerry"_s);
    EXPECT_EQ(submenu(-93)->actions().at(0)->iconText(), u"R&D"_s);
}

TEST_F(ClipboardMenuTest, OffersToStartAnInstalledManagerAndToGetAMissingOne)
{
    // No state is set, so the fake reports its initial one, a manager that is not installed.
    load();
    open();
    EXPECT_EQ(clipboardItems(), QStringList{u"1 Get Clipper..."_s});
    tovana::itemWithTag(extra->menu(), 1)->trigger();
    using Request = tovana::RecordingDesktopServices::Request;
    const QList<Request> opened{{tovana::RecordingDesktopServices::Kind::OpenAddress,
                                 peer().productPage().toString(QUrl::FullyEncoded)}};
    EXPECT_EQ(desktop.requests(), opened);

    // Installed now, not running: the launch item takes the download item's
    // place at the next opening only once the old one is removed by the option.
    post(u"TovanaMenuBarPrefsChangeNotification"_s, u"3 0 0"_s);
    // This opening with the option off is what removes the download item.
    open();
    post(u"TovanaMenuBarPrefsChangeNotification"_s, u"3 4 0"_s);
    peer().setState(State::NotRunning);
    open();
    EXPECT_EQ(clipboardItems(), QStringList{u"1 Launch Clipper"_s});

    // Launching removes the item and builds the submenus of the started manager.
    peer().setStartsOnLaunch(true);
    peer().setContents({{u"first"_s}, {u"Work"_s}, 0});
    peer().clearCalls();
    // Set up before the trigger, because launching asks for the contents by itself, without
    // another opening of the menu.
    QSignalSpy answered(section, &ClipboardMenuSection::updated);
    tovana::itemWithTag(extra->menu(), 1)->trigger();
    ASSERT_TRUE(answered.wait(2000));
    // The state is asked again after the launch, and the contents only once the manager is known
    // to run.
    EXPECT_EQ(peer().calls(), (QList<Call>{{u"launch"_s}, {u"state"_s}, {u"contents"_s}}));
    EXPECT_EQ(clipboardItems(), (QStringList{u"-92 Cut"_s, u"-91 Copy"_s, u"-90 Paste"_s, u"-93 Clip Sets"_s}));
}

TEST(ClipTitle, CutsLongTextsAtThirtyTwoWholeCharacters)
{
    // The limit is 32 UTF-16 units, but a character is never split. After 31 units a pair would
    // reach 33 and is dropped whole, leaving 31; after 30 it ends exactly at 32 and stays. The
    // letter e with its combining accent also takes two units and follows the same rule.
    const QString forty = u"0123456789012345678901234567890123456789"_s;
    const QString face = QString::fromUcs4(U"\U0001F600"); // two UTF-16 units
    const QString thirtyOne = forty.left(31);
    const struct {
        const char* name;
        QString text;
        QString shown;
    } cases[] = {
        {"short text stays", u"hello"_s, u"hello"_s},
        {"forty characters give thirty-two", forty, forty.left(32)},
        {"a pair across the cut is left out whole", thirtyOne + face + u"tail"_s, thirtyOne},
        {"a pair before the cut stays", forty.left(30) + face + u"tail"_s, forty.left(30) + face},
        {"a mark stays with its letter", thirtyOne + u"e\u0301xyz"_s, thirtyOne},
        {"line breaks become blanks", u"one\ntwo\tthree"_s, u"one two three"_s},
        {"an ampersand is doubled for the menu", u"a & b"_s, u"a && b"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ClipboardMenuSection::clipTitle(c.text), c.shown);
    }
}

} // namespace
