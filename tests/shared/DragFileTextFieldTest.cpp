// The text field that takes a dropped file or web address.

#include "kelDragFileTextField.h"

#include "TestSupport.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Sets the raw bytes instead of a list of QUrl, so that comment lines, escapes and CRLF line ends
// reach the field just as the case spells them. The caller keeps the data alive, because the drag
// events take a bare pointer to it.
std::unique_ptr<QMimeData> uriList(const QByteArray& text)
{
    auto data = std::make_unique<QMimeData>();
    data->setData(u"text/uri-list"_s, text);
    return data;
}

TEST(DragFileTextField, TheFirstDroppedAddressBecomesTheText)
{
    const struct {
        const char* label;
        QByteArray uris;
        // No value means the drop is refused: performDragOperation returns false, the text stays
        // "before" and no signal is sent.
        std::optional<QString> text;
    } cases[] = {
        {"three files: the first, its path decoded",
         "file:///home/me/a%20b.txt\r\nfile:///home/me/c.txt\r\nfile:///home/me/d.txt\r\n", u"/home/me/a b.txt"_s},
        {"a file of this machine by name", "file://localhost/etc/hosts\r\n", u"/etc/hosts"_s},
        {"a web address as it is", "https://example.com/a?b=c\r\n", u"https://example.com/a?b=c"_s},
        {"plain http too", "http://example.com/\r\n", u"http://example.com/"_s},
        {"comments are no addresses", "# dragged from a browser\r\nhttp://example.com/x\r\n",
         u"http://example.com/x"_s},
        {"a file on another machine is refused", "file://server/share/a\r\n", std::nullopt},
        {"other schemes are refused", "ftp://example.com/a\r\n", std::nullopt},
        {"so is a script address", "javascript:alert(1)\r\n", std::nullopt},
        {"only the first address counts", "ftp://example.com/a\r\nfile:///tmp/b\r\n", std::nullopt},
        {"no addresses at all", "", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        kelDragFileTextField field;
        field.setText(u"before"_s);
        int told = 0;
        QObject::connect(&field, &kelDragFileTextField::addressDropped, [&](kelDragFileTextField* sender) {
            EXPECT_EQ(sender, &field);
            ++told;
        });
        const std::unique_ptr<QMimeData> data = uriList(c.uris);
        EXPECT_EQ(field.performDragOperation(data.get()), c.text.has_value());
        EXPECT_EQ(field.text(), c.text.value_or(u"before"_s));
        EXPECT_EQ(told, c.text ? 1 : 0);
    }
}

TEST(DragFileTextField, AHoveringDragGreysTheFieldUntilItLeavesOrDrops)
{
    kelDragFileTextField field;
    field.show();
    // Noted before the drag begins, to compare with after the drop; the resting colour depends on
    // the style and palette in use.
    const QColor resting = field.palette().color(QPalette::Base);
    const std::unique_ptr<QMimeData> data = uriList("file:///tmp/x\r\n");
    // The source offers both copy and move. The field has to settle on copy, as a move could make
    // the source remove its file.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&field, &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_EQ(enter.dropAction(), Qt::CopyAction);
    EXPECT_TRUE(field.isReadOnly());
    EXPECT_EQ(field.palette().color(QPalette::Base), QColor(Qt::lightGray));

    // The field is read-only from the hover at this point, yet the drop must still set the text
    // and then undo both the grey and the read-only state.
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&field, &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(field.text(), u"/tmp/x"_s);
    EXPECT_FALSE(field.isReadOnly());
    EXPECT_EQ(field.palette().color(QPalette::Base), resting);

    // Plain text is no address: refused, and the field stays as it is.
    QMimeData text;
    // Text without a text/uri-list format. The refusal has to come at the enter event, before the
    // field turns read-only, as no drop will follow to restore it.
    text.setText(u"hello"_s);
    QDragEnterEvent refused(QPoint(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&field, &refused);
    EXPECT_FALSE(refused.isAccepted());
    EXPECT_FALSE(field.isReadOnly());
}

} // namespace
