// The to-do window's rules without widgets: the columns and the option bits
// behind them, what the fields show and store, the keys, where new and
// dropped items go, and the divider's bounds.
#include "Environment.h"
#include "TestSupport.h"

#include "ToDoColumns.h"
#include "ToDoFields.h"
#include "ToDoKeys.h"
#include "ToDoPlacement.h"
#include "ToDoPrefs.h"
#include "ToDoSplit.h"
#include "TovanaNodeData.h"

#include "input/KeyTranslation.h"
#include "settings/SettingsDomain.h"
#include "settings/SettingsStore.h"
#include "time/VirtualClock.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
namespace keys = tovana::keyCharacters;

namespace {

// Makes a leaf whose name is also the SUMMARY of its record, so rules that read either one see the
// same text.
std::shared_ptr<TovanaTreeNode> item(const QString& name)
{
    auto data = TovanaNodeData::leafDataWithName(name);
    ToDoItemRecord record;
    record.setText(u"SUMMARY"_s, name);
    data->setDetails(record);
    return TovanaTreeNode::treeNodeWithData(data);
}

// A group stands for a calendar unless told otherwise; the placement rules treat calendar groups
// differently from the root and from plain groups inside them.
std::shared_ptr<TovanaTreeNode> group(const QString& name, bool calendar = true)
{
    auto data = TovanaNodeData::groupDataWithName(name);
    data->setIsCalendar(calendar);
    return TovanaTreeNode::treeNodeWithData(data);
}

// The parameters are the raw text between key and value, such as VALUE=URI, and are empty when
// there are none.
ToDoItemRecord recordWith(const QString& key, const QString& parameters, const QString& value)
{
    ToDoItemRecord record;
    record.setValue(key, parameters, value);
    return record;
}

// arrange() takes the columns shown so far and the option bits. It drops columns whose bit is off
// and names it does not know, keeps the order of the others and appends newly switched-on ones;
// the done box goes to the front and the name is there without a bit. 0xD00 is 0x800, 0x400 and
// 0x100, yet it adds only two columns to the name.
TEST(ToDoColumns, FollowTheOptionBitsWithTheDoneBoxAlwaysFirstAndLaterColumnsAtTheEnd)
{
    const struct {
        const char* name;
        QStringList shown;
        int flags;
        QStringList want;
    } cases[] = {
        {"the default bits", {}, 0xD00, {u"IsCompletedColumn"_s, u"NameColumn"_s, u"PRIORITY"_s}},
        {"no bits: the name alone", {u"NameColumn"_s, u"PRIORITY"_s}, 0, {u"NameColumn"_s}},
        {"a column shown again goes last",
         {u"IsCompletedColumn"_s, u"NameColumn"_s, u"PRIORITY"_s},
         0xD00 | 0x80,
         {u"IsCompletedColumn"_s, u"NameColumn"_s, u"PRIORITY"_s, u"URL"_s}},
        {"the URL after the status shown earlier",
         {u"NameColumn"_s, u"STATUS"_s},
         0x4000 | 0x80,
         {u"NameColumn"_s, u"STATUS"_s, u"URL"_s}},
        {"the done box added later still goes first",
         {u"NameColumn"_s, u"URL"_s},
         0x80 | 0x400,
         {u"IsCompletedColumn"_s, u"NameColumn"_s, u"URL"_s}},
        {"unknown identifiers leave", {u"Bogus"_s, u"NameColumn"_s}, 0, {u"NameColumn"_s}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ToDoColumn::arrange(c.shown, c.flags), c.want);
    }
}

// An identifier that is not known sorts like the name, with code 1.
TEST(ToDoColumns, HeaderClicksAndMenuTagsMapToTheirCodesAndBits)
{
    const struct {
        QString identifier;
        int sortCode;
    } clicks[] = {{u"STATUS"_s, 7}, {u"IsCompletedColumn"_s, 5}, {u"COMPLETED"_s, 6}, {u"SEQUENCE"_s, 3},
                  {u"PRIORITY"_s, 2}, {u"URL"_s, 4},  {u"NameColumn"_s, 1},         {u"Anything"_s, 1}};
    for (const auto& c : clicks) {
        SCOPED_TRACE(c.identifier.toStdString());
        EXPECT_EQ(ToDoColumn::sortCodeForColumn(c.identifier), c.sortCode);
    }
    // Tags 6 and 13 lie just outside the range that has bits. The bits do not rise in step with
    // the tags, so they cannot be worked out by shifting.
    const struct {
        int tag;
        std::optional<int> bit;
    } tags[] = {{6, std::nullopt}, {7, 0x200}, {8, 0x100}, {9, 0x400}, {10, 0x80}, {11, 0x2000}, {12, 0x4000},
                {13, std::nullopt}};
    for (const auto& c : tags) {
        SCOPED_TRACE(c.tag);
        EXPECT_EQ(ToDoColumn::bitForMenuTag(c.tag), c.bit);
    }
}

// The popup and the colour use different bands. The popup changes at 1, 3 and 7, the colour at 1,
// 4 and 8, so priority 3 is already the second item but still blue, and 7 is the third item but
// still green. Zero and negative values count as no priority.
TEST(ToDoFields, ThePriorityPicksThePopupItemAndTheNameColour)
{
    const struct {
        int priority;
        int index;
        QColor colour;
    } cases[] = {{0, 0, Qt::black},          {-3, 0, Qt::black},         {1, 1, Qt::blue},
                 {2, 1, Qt::blue},           {3, 2, Qt::blue},           {4, 2, QColor(0, 128, 0)},
                 {6, 2, QColor(0, 128, 0)},  {7, 3, QColor(0, 128, 0)},  {8, 3, Qt::red},
                 {9, 3, Qt::red}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.priority);
        EXPECT_EQ(ToDoFields::priorityIndex(c.priority), c.index);
        EXPECT_EQ(ToDoFields::nameColour(c.priority), c.colour);
    }
    // Each popup item's tag lies in the band of its own index.
    const QList<ToDoFields::PopupItem>& items = ToDoFields::priorityItems();
    for (qsizetype i = 0; i < items.size(); ++i)
        EXPECT_EQ(ToDoFields::priorityIndex(items[i].tag), i) << items[i].title.toStdString();
}

TEST(ToDoFields, ColumnsShowTheStoredValuesTheirOwnWay)
{
    // The zone is fixed because dates are shown in local time: 08:30 UTC is 09:30 in Berlin on 5
    // March, before summer time starts.
    tovana::test::ScopedTimeZone zone{"Europe/Berlin"};
    // An empty record stands for a missing property. Only the status then shows a default; the
    // address and the other key stay empty.
    const struct {
        const char* name;
        ToDoItemRecord record;
        QString column;
        QString want;
    } cases[] = {
        {"a missing status is the not-done status", {}, u"STATUS"_s, u"Needs-action"_s},
        {"a stored status as it is", recordWith(u"STATUS"_s, {}, u"IN-PROCESS"_s), u"STATUS"_s, u"IN-PROCESS"_s},
        {"a missing address is empty", {}, u"URL"_s, {}},
        {"an address without its parameters", recordWith(u"URL"_s, u"VALUE=URI"_s, u"https://norvane.example/a"_s),
         u"URL"_s, u"https://norvane.example/a"_s},
        {"a completion date, short", recordWith(u"COMPLETED"_s, {}, u"20240305T083000Z"_s), u"COMPLETED"_s,
         u"24-03-05 09:30"_s},
        {"a due date in full", recordWith(u"DUE"_s, {}, u"20240305T083000Z"_s), u"DUE"_s,
         u"2024-03-05 09:30:00 +0100"_s},
        {"sequence as stored", recordWith(u"SEQUENCE"_s, {}, u"3"_s), u"SEQUENCE"_s, u"3"_s},
        {"another key with its name", recordWith(u"LOCATION"_s, {}, u"Office"_s), u"LOCATION"_s,
         u"LOCATION:Office"_s},
        {"another key missing", {}, u"LOCATION"_s, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ToDoFields::shownValue(c.record, c.column), c.want);
    }
}

// A dropped path becomes a file URL on localhost, while a typed one is kept as typed; both carry
// VALUE=URI. The second call replaces the first value.
TEST(ToDoFields, TypedAndDroppedAddressesAreStoredDifferently)
{
    ToDoItemRecord record;
    ToDoFields::storeDroppedAddress(record, u"/home/ann/plan.txt"_s);
    EXPECT_EQ(record.value(u"URL"), u"VALUE=URI:file://localhost/home/ann/plan.txt"_s);
    EXPECT_TRUE(ToDoFields::storeAddress(record, u"/home/ann/plan.txt"_s));
    EXPECT_EQ(record.value(u"URL"), u"VALUE=URI:/home/ann/plan.txt"_s);
    // An empty address removes the property instead of storing an empty one, and the result says
    // that none is left.
    EXPECT_FALSE(ToDoFields::storeAddress(record, {}));
    EXPECT_FALSE(record.contains(u"URL"));
}

// Addresses are accepted by a list of known kinds, so an unfamiliar scheme is refused. Mail goes
// the same way as the web. A file address counts only with no host or localhost, because its path
// is opened on this machine, and the path is tidied first: /home/ann/../ann/plan.txt becomes
// /home/ann/plan.txt.
TEST(ToDoFields, OnlyWebMailAndFileAddressesAreOpened)
{
    using Kind = ToDoFields::AddressToOpen::Kind;
    const struct {
        const char* text;
        Kind kind;
        const char* path;
    } cases[] = {
        {"https://norvane.example/list", Kind::Web, ""},
        {"http://norvane.example", Kind::Web, ""},
        {"mailto:ann@norvane.example", Kind::Web, ""},
        {"file://localhost/home/ann/plan.txt", Kind::File, "/home/ann/plan.txt"},
        {"file:///home/ann/../ann/plan.txt", Kind::File, "/home/ann/plan.txt"},
        {"/home/ann/plan.txt", Kind::File, "/home/ann/plan.txt"},
        {"file://elsewhere/share/plan.txt", Kind::Refused, ""},
        {"javascript:alert(1)", Kind::Refused, ""},
        {"ssh://host/", Kind::Refused, ""},
        {"x-scheme-handler:run", Kind::Refused, ""},
        {"", Kind::Refused, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const ToDoFields::AddressToOpen open = ToDoFields::addressToOpen(QString::fromUtf8(c.text));
        EXPECT_EQ(open.kind, c.kind);
        // The path is compared for files only; the empty strings in the other rows are not
        // checked.
        if (c.kind == Kind::File) {
            EXPECT_EQ(open.path, QString::fromUtf8(c.path));
        }
    }
}

// The result tells whether the item is now completed. The stamp is the clock's time, and it has to
// go when the status changes, or the item would still count as done.
TEST(ToDoFields, ChoosingTheCompletedStatusStampsItAndAnotherRemovesTheStamp)
{
    tovana::VirtualClock clock{utc(2024, 3, 5, 9, 0)};
    ToDoItemRecord record;
    EXPECT_TRUE(ToDoFields::storeStatus(record, u"Completed"_s, clock));
    EXPECT_EQ(record.date(u"COMPLETED"), utc(2024, 3, 5, 9, 0));
    EXPECT_EQ(record.text(u"STATUS"), u"Completed"_s);
    EXPECT_FALSE(ToDoFields::storeStatus(record, u"In-process"_s, clock));
    EXPECT_FALSE(record.contains(u"COMPLETED"));
}

TEST(ToDoFields, TheDrawerShowsAnItemAGroupAndOutOfRangeValues)
{
    tovana::test::ScopedTimeZone zone{"UTC"};
    auto node = item(u"Buy milk"_s);
    // Refers to the node's own record, so the values set below are the ones the drawer reads.
    ToDoItemRecord& record = *toDoData(node.get())->details();
    record.setText(u"DESCRIPTION"_s, u"two\nlines"_s);
    record.setValue(u"PRIORITY"_s, {}, u"9"_s);
    record.setValue(u"SEQUENCE"_s, {}, u"42"_s);
    record.setText(u"CLASS"_s, u"PRIVATE"_s);
    // No status is stored here. The completion time alone makes the drawer show the completed
    // status, and the date field then shows that time with a prefix instead of a due date.
    record.setValue(u"COMPLETED"_s, {}, u"20240305T083000Z"_s);
    const ToDoFields::DrawerContents shown = ToDoFields::drawerContents(node.get());
    EXPECT_EQ(shown.kind, ToDoFields::DrawerContents::Kind::Item);
    EXPECT_EQ(shown.notes, u"two\nlines"_s);
    // Priority 9 is shown as popup item 3, the same band as in the priority test.
    EXPECT_EQ(shown.priority, 3);
    EXPECT_EQ(shown.sequence, ToDoFields::keepSelection) << "no popup item for 42: the popup stays";
    EXPECT_EQ(shown.classIndex, 1);
    EXPECT_EQ(shown.status, ToDoFields::completedStatusItem);
    EXPECT_EQ(shown.dueDate, u"Completed: 2024-03-05 08:30:00 +0000"_s);
    EXPECT_FALSE(shown.launchEnabled);

    // For a group the summary is its node name, while the notes come from the calendar's
    // description property.
    auto calendar = group(u"Home"_s);
    ToDoItemRecord properties;
    properties.setText(u"X-WR-CALDESC"_s, u"At home"_s);
    toDoData(calendar.get())->setDetails(properties);
    const ToDoFields::DrawerContents groupShown = ToDoFields::drawerContents(calendar.get());
    EXPECT_EQ(groupShown.kind, ToDoFields::DrawerContents::Kind::Group);
    EXPECT_EQ(groupShown.summary, u"Home"_s);
    EXPECT_EQ(groupShown.notes, u"At home"_s);
    // No node at all is a valid argument and gives an empty drawer.
    EXPECT_EQ(ToDoFields::drawerContents(nullptr).kind, ToDoFields::DrawerContents::Kind::Nothing);
}

// The same key can mean different things in each table: the home key does nothing special in the
// outline but goes to today in the calendar. Return edits an item, whereas Enter adds one.
TEST(ToDoKeys, OutlineKeysCalendarKeysAndCommandKeys)
{
    using Action = ToDoKeys::OutlineAction;
    const struct {
        char16_t character;
        Action action;
    } outline[] = {{keys::upArrow, Action::SelectAbove},      {keys::downArrow, Action::SelectBelow},
                   {keys::carriageReturn, Action::EnterEdit}, {keys::enter, Action::AddItem},
                   {keys::insert, Action::AddItem},           {keys::deleteBackward, Action::DeleteItems},
                   {keys::deleteForward, Action::DeleteItems}, {keys::deleteCharacter, Action::DeleteItems},
                   {u'a', Action::Other},                     {keys::home, Action::Other}};
    for (const auto& c : outline) {
        SCOPED_TRACE(int(c.character));
        EXPECT_EQ(ToDoKeys::outlineAction(c.character), c.action);
    }

    // Only the home key uses today; the other keys start from the date shown. They keep the day
    // where the month allows it, so a year after 29 February 2024 is 28 February 2025. Begin and
    // end change the month to January or December, not the day: 31 March becomes 31 January.
    const QDate today(2024, 3, 5);
    const struct {
        const char* name;
        char16_t key;
        QDate shown;
        std::optional<QDate> want;
    } calendar[] = {
        {"right in December", keys::rightArrow, QDate(2024, 12, 10), QDate(2025, 1, 10)},
        {"left in January", keys::leftArrow, QDate(2024, 1, 31), QDate(2023, 12, 31)},
        {"up a year", keys::upArrow, QDate(2024, 2, 29), QDate(2025, 2, 28)},
        {"page down a year back", keys::pageDown, QDate(2024, 6, 1), QDate(2023, 6, 1)},
        {"begin in March", keys::begin, QDate(2024, 3, 31), QDate(2024, 1, 31)},
        {"end", keys::end, QDate(2024, 3, 15), QDate(2024, 12, 15)},
        {"home", keys::home, QDate(1999, 7, 7), today},
        {"another key", u'x', QDate(2024, 3, 15), std::nullopt},
    };
    for (const auto& c : calendar) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ToDoKeys::calendarDate(c.key, c.shown, today), c.want);
    }

    // Ctrl with each letter as the US layout types it.
    const struct {
        int key;
        std::optional<ToDoKeys::Command> command;
        const char* log;
    } commands[] = {{Qt::Key_O, ToDoKeys::Command::OpenFile, "todo openFile"},
                    {Qt::Key_Comma, ToDoKeys::Command::Preferences, "todo preferences"},
                    {Qt::Key_A, ToDoKeys::Command::SelectAll, "todo selectAll"},
                    {Qt::Key_C, ToDoKeys::Command::Copy, "todo copy"},
                    {Qt::Key_V, ToDoKeys::Command::Paste, "todo paste"},
                    {Qt::Key_X, ToDoKeys::Command::Cut, "todo cut"},
                    {Qt::Key_D, ToDoKeys::Command::Duplicate, "todo Duplicate"},
                    {Qt::Key_Z, std::nullopt, ""}};
    for (const auto& c : commands) {
        SCOPED_TRACE(c.log);
        // Qt's codes for letters are the capital letters' character codes, so lowering the case
        // gives the text that the key types; the comma stays as it is.
        const tovana::TranslatedKey key =
            tovana::translateKey(c.key, Qt::ControlModifier, QString(QChar(c.key).toLower()));
        // The key code is optional and is dereferenced next, so the test has to stop here when it
        // is missing.
        ASSERT_TRUE(key.keyCode);
        EXPECT_EQ(ToDoKeys::commandForKeyCode(*key.keyCode), c.command);
        if (c.command) {
            EXPECT_EQ(ToDoKeys::logText(*c.command), QString::fromUtf8(c.log));
        }
    }
}

// The tree is a root with Home, holding a and b, and Work, holding c. With two items selected, the
// first decides: the new one goes after a, at index 1 in Home, although c in Work is selected too.
TEST(ToDoPlacement, NewItemsGoAfterTheSelectionOrIntoTheGroup)
{
    const auto root = group(u"to do"_s, false);
    const auto home = group(u"Home"_s);
    const auto work = group(u"Work"_s);
    const auto a = item(u"a"_s), b = item(u"b"_s), other = item(u"c"_s);
    root->insertChildren({home, work}, 0);
    home->insertChildren({a, b}, 0);
    work->insertChild(other, 0);

    // When grouped, an item has to land inside a calendar group, so an empty selection means the
    // top of the last group. When not grouped it means the end of the root, here index 2 after the
    // two groups.
    const struct {
        const char* name;
        QList<TreeNodePtr> selection;
        bool grouped;
        TreeNode* parent;
        qsizetype index;
    } cases[] = {
        {"grouped, after an item", {a, other}, true, home.get(), 1},
        {"grouped, a group selected: its top", {work}, true, work.get(), 0},
        {"grouped, nothing selected: the top of the last group", {}, true, work.get(), 0},
        {"not grouped, after the item", {b}, false, home.get(), 2},
        {"not grouped, nothing selected: the end", {}, false, root.get(), 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<ToDoPlacement::Place> place = ToDoPlacement::getPastePoint(*root, c.selection, c.grouped);
        ASSERT_TRUE(place);
        EXPECT_EQ(place->parent, c.parent);
        EXPECT_EQ(place->index, c.index);
    }
    // With grouping on and no group loaded there is no valid parent, so callers must be ready for
    // no place at all.
    const auto empty = group(u"to do"_s, false);
    EXPECT_FALSE(ToDoPlacement::getPastePoint(*empty, {}, true)) << "grouped with nothing loaded";
}

// Inner lies inside Home, so moving Home into it would cut the branch off from the root and make
// it its own descendant.
TEST(ToDoPlacement, DropsIntoItsOwnSubtreeOntoItemsAndTopLevelTextWhenGroupedAreRefused)
{
    const auto root = group(u"to do"_s, false);
    const auto home = group(u"Home"_s);
    const auto inner = group(u"Inner"_s, false);
    const auto a = item(u"a"_s);
    root->insertChild(home, 0);
    home->insertChildren({inner, a}, 0);
    // A drag that starts with true carries nodes of the tree; the text drag has false and no
    // nodes.
    const ToDoPlacement::Drag movingHome{true, {home}, true};
    const ToDoPlacement::Drag movingItem{true, {a}, true};
    const ToDoPlacement::Drag text{false, {}, true};

    // An index of -1 means a drop onto the target itself, any other index a position among its
    // children, and a null target stands for the root. With grouping on, the top level takes
    // calendar groups only, so text is refused there, and a calendar group is refused anywhere
    // deeper.
    const struct {
        const char* name;
        TreeNode* target;
        qsizetype index;
        // Kept by reference, so the drags have to be declared before the table and outlive it.
        const ToDoPlacement::Drag& drag;
        bool grouped;
        bool accepted;
    } cases[] = {
        {"a group into its own subtree", inner.get(), 0, movingHome, false, false},
        {"onto an item", a.get(), -1, movingItem, false, false},
        {"onto the background", nullptr, -1, text, false, false},
        {"text at the top, not grouped", nullptr, 0, text, false, true},
        {"text at the top, grouped", nullptr, 0, text, true, false},
        {"text into a calendar group, grouped", home.get(), 0, text, true, true},
        {"onto a calendar group itself, grouped", home.get(), -1, movingItem, true, false},
        {"a calendar group among the root's children", nullptr, 1, movingHome, true, true},
        {"a calendar group into another group", inner.get(), 0, movingHome, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Checks only whether the drop is accepted, not where it would land.
        EXPECT_EQ(bool(ToDoPlacement::acceptDrop(*root, c.target, c.index, c.drag, c.grouped)), c.accepted);
    }
}

// Each name stands in braces inside quotes on its own indented line, and a quote in the name gets
// a backslash so that it does not end the string. An empty list is just the two parentheses,
// without a line break.
TEST(ToDoPlacement, TheClipboardTextQuotesEachNodeInBraces)
{
    EXPECT_EQ(ToDoPlacement::nodeListText({item(u"Buy milk"_s), item(u"Call \"Bob\""_s)}),
              u"(\n    \"{Buy milk}\",\n    \"{Call \\\"Bob\\\"}\"\n)"_s);
    EXPECT_EQ(ToDoPlacement::nodeListText({}), u"()"_s);
}

// The divider keeps 120 above it and 180 below: at height 500 it may go to 320, at 800 to 620. At
// 250 the upper limit would be 70, less than the lower one, and the lower one wins with 120.
TEST(ToDoSplit, TheDividerStaysBetweenItsBounds)
{
    const struct {
        double height;
        double proposed;
        double want;
    } cases[] = {{500, 50, 120}, {500, 250, 250}, {500, 480, 320}, {500, 320, 320},
                 {800, 700, 620}, {800, 100, 120}, {250, 200, 120}};
    for (const auto& c : cases) {
        // Joins both inputs into one number for the failure message, such as 500250 for height 500
        // and position 250.
        SCOPED_TRACE(c.height * 1000 + c.proposed);
        EXPECT_EQ(ToDoSplit::constrain(c.proposed, c.height), c.want);
    }
}

// Each setting is read on its own, so one odd value falls back to its default without affecting
// the others.
TEST(ToDoPrefs, MissingOrOddSettingsGiveTheDefaultsAndWritesReachAnotherReader)
{
    QTemporaryDir folder;
    tovana::VirtualClock clock;
    tovana::SettingsStore store{folder.path(), clock};
    tovana::SettingsDomain& suite = store.domain(u"com.norvane.Tovana2"_s);
    suite.setValue(ToDoPrefs::iconKey, u"four"_s);
    suite.setValue(ToDoPrefs::sortKey, 2.0);
    // Far beyond the range of a 32-bit integer, so it must be refused and not cut down to some
    // random set of bits.
    suite.setValue(ToDoPrefs::flagKey, 1e12);
    const ToDoPrefs read = ToDoPrefs::loadPrefs(suite);
    EXPECT_EQ(read.PrefsFlag, 0xD00) << "a number no option bits are made of";
    EXPECT_EQ(read.PrefsICON, 1) << "a text is no number";
    EXPECT_EQ(read.sortType, 2) << "a real is taken as its whole number";
    EXPECT_EQ(ToDoPrefs::loadCalendarPicture(suite), 0);

    // Starts from what was read, so only the two fields changed here differ when it is written.
    ToDoPrefs changed = read;
    changed.PrefsFlag = 0x4D01;
    changed.PrefsICON = 4;
    changed.WritePrefs(suite);
    ToDoPrefs::writeCalendarPicture(suite, 101);
    // A second store on the same folder sees the values only if the writes above have reached the
    // disk.
    tovana::SettingsStore other{folder.path(), clock};
    tovana::SettingsDomain& again = other.domain(u"com.norvane.Tovana2"_s);
    const ToDoPrefs reread = ToDoPrefs::loadPrefs(again);
    EXPECT_EQ(reread.PrefsFlag, 0x4D01);
    EXPECT_EQ(reread.PrefsICON, 4);
    EXPECT_EQ(ToDoPrefs::loadCalendarPicture(again), 101);
    EXPECT_EQ(again.integer(ToDoPrefs::flagKey), 0x4D01) << "stored as a number";

    const struct {
        int choice;
        const char* picture;
    } pictures[] = {{100, ""}, {101, "Solid Mint"}, {102, "Ladybug"}, {0, "Ladybug"}, {7, "Ladybug"}};
    // Choice 100 gives an empty name. Any other choice that is not known falls back to Ladybug,
    // including 0, which loadCalendarPicture returns when nothing is stored.
    for (const auto& c : pictures)
        EXPECT_EQ(ToDoCalendarPicture::resourceName(c.choice), QString::fromUtf8(c.picture)) << c.choice;
}

} // namespace
