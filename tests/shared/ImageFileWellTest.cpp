/*
 * Checks an image well that holds the address of a picture and not the picture itself. A drop or
 * setURL changes the address, and the file is read when the well paints. The tests judge the
 * result by rendering the well and sampling one pixel.
 */
#include "ImageFileWell.h"

#include "TestSupport.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Rendering with grab runs the paint code, so each call shows the file as it is at that moment.
QColor centreOf(ImageFileWell& well)
{
    return well.grab().toImage().pixelColor(well.rect().center());
}

} // namespace

TEST(ImageFileWell, ADroppedFileBecomesItsAddressAndSendsTheAction)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"green.png"_s);
    QImage green(40, 40, QImage::Format_RGB32);
    green.fill(QColor(0, 200, 0));
    ASSERT_TRUE(green.save(path));

    ImageFileWell well;
    well.resize(100, 100);
    int actions = 0;
    QObject::connect(&well, &ImageFileWell::activated, &well, [&actions] { ++actions; });

    // A web address is refused: the well stays empty and the action is not sent.
    EXPECT_FALSE(well.performDragOperation({QUrl(u"https://example.org/green.png"_s)}));
    EXPECT_TRUE(well.url().isEmpty());
    EXPECT_EQ(actions, 0);

    EXPECT_TRUE(well.performDragOperation({QUrl::fromLocalFile(path), QUrl::fromLocalFile(dir.filePath(u"other.png"_s))}));
    EXPECT_EQ(well.url(), QUrl::fromLocalFile(path)) << "the first file dropped";
    EXPECT_EQ(actions, 1);
    EXPECT_EQ(centreOf(well), QColor(0, 200, 0));
}

TEST(ImageFileWell, ShowsThePictureAtItsAddressWhenItDrawsAndNothingForAMissingFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"picture.png"_s);
    ImageFileWell well;
    well.resize(100, 100);
    // The look of an empty well depends on the style, so it is sampled and not assumed.
    const QColor empty = centreOf(well);

    well.setURL(QUrl::fromLocalFile(path));
    EXPECT_EQ(centreOf(well), empty) << "no file yet";

    QImage red(40, 40, QImage::Format_RGB32);
    red.fill(QColor(220, 0, 0));
    ASSERT_TRUE(red.save(path));
    EXPECT_EQ(centreOf(well), QColor(220, 0, 0)) << "by reference: read when drawn";

    well.setURL(QUrl());
    EXPECT_EQ(centreOf(well), empty);
}
