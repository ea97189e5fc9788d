/*
 * These tests run downloads and uploads between the suite's local settings files and mounted
 * volumes, where a temporary folder stands in for a stick. A test puts its files and the volume
 * option in place, starts the window, mounts the volume, picks it as source or target and runs the
 * transfer. It then compares the files on both sides with the status line, the alerts, the log and
 * the posted notifications. The volume must be mounted before it is picked, because picking looks
 * its path up in the pop-up.
 */
#include "SyncWindowFixture.h"

#include "TovanaNotifications.h"

#include "TestSupport.h"

#include <QPushButton>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

class SyncVolumes : public SyncWindowFixture {
protected:
    // The three local lists are written before a window exists, so start-up already finds them.
    // The local stock is AAPL while the volumes in the download tests hold IBM, which tells the
    // two sides apart after a merge.
    SyncVolumes()
    {
        writeList(locations(), {QVariantList{u"Home"_s}});
        writeList(stocks(), namedStocks({u"AAPL"_s}));
        writeList(durations(), {u"60"_s});
    }
    // For the stock list this gives "<volume>/Tovana_2/Tovana Stocks": the suite's files sit in a
    // folder of their own on the volume, under the same names as in the data home.
    QString copyOn(const QTemporaryDir& volume, const QString& name) const
    {
        return volume.path() + u"/Tovana_2/"_s + name;
    }
    // Starts with no online account, whose alert is answered at once.
    void startWindow()
    {
        start(fakeStorage);
        // Start-up alerts are cleared here so that later checks on open alerts see those of the
        // transfer. start() has already waited for start-up, so they are up by now.
        while (!alerts.open().isEmpty())
            alerts.answer(tovana::AlertPanel::Answer::First);
    }
    void mount(const QTemporaryDir& volume, const QString& name)
    {
        volumes.mount({volume.path(), name, true});
    }
    QTemporaryDir stick;
};

TEST_F(SyncVolumes, ADownloadTellsTheRunningSuiteInOrderEvenWhenNothingWasChosen)
{
    // The option is set before the window starts. Changing it later takes effect through
    // closeOptionSheet(), as the pop-up test does.
    settings.setValue(u"optionSyncVolumes"_s, u"41"_s);
    writeList(copyOn(stick, u"Tovana Stocks"_s), namedStocks({u"IBM"_s}));
    startWindow();
    mount(stick, u"STICK"_s);
    // Created after start-up and mounting, so that what those two may post does not count among
    // the three expected notifications.
    tovana::test::NotificationRecorder posted(*center);
    selectSource(stick.path());
    ASSERT_TRUE(window().remoteFiles.at(1)->isEnabled());
    // The number in brackets is the count of entries: the volume's list holds IBM alone, hence 1.
    // Index 0 of the boxes is the locations file and index 1 the stock portfolio.
    EXPECT_EQ(window().remoteFiles.at(1)->text(), u"Stock portfolio (1)"_s);
    EXPECT_FALSE(window().remoteFiles.at(0)->isEnabled()) << "the volume holds no locations";
    window().remoteFiles.at(1)->setChecked(true);
    transfer([&] { controller->download(); });
    // The local list held AAPL. Finding IBM alone shows that the download replaced the list and
    // did not join the two.
    EXPECT_EQ(listAt(stocks()), namedStocks({u"IBM"_s}));
    EXPECT_EQ(status(), u"Tovana Sync download completed."_s);
    ASSERT_TRUE(posted.waitForCount(3));
    // The order is part of the check: the general change comes first, then the stock and the
    // location change. The location change is posted although no locations were downloaded.
    EXPECT_EQ(posted.names(), (QStringList{u"com.norvane.Tovana2"_s, TovanaStockPortfolioChangeNotification,
                                           TovanaLocationChangeNotification}));
    EXPECT_EQ(posted.notifications().at(0).object.text(), u"defaultsChanged"_s);
    EXPECT_FALSE(posted.notifications().at(1).object.text().has_value());

    // Without clearing, the three notifications of the first download would satisfy the second
    // wait at once.
    posted.clear();
    window().remoteFiles.at(1)->setChecked(false);
    transfer([&] { controller->download(); });
    EXPECT_TRUE(alertMessages().contains(u"No Tovana settings files selected to download"_s));
    ASSERT_TRUE(posted.waitForCount(3)) << "posted even when nothing was downloaded";
}

TEST_F(SyncVolumes, AFailedCopyKeepsTheOldCopyAsksWhetherToGoOnAndIsNoCompletion)
{
    settings.setValue(u"optionSyncVolumes"_s, u"41"_s);
    // The bytes need not be a valid list, since the test compares them unparsed after the failed
    // copy.
    write(copyOn(stick, u"Tovana Stocks"_s), "the old copy");
    // A pipe where the stock portfolio should be cannot be read, so its copy fails.
    QFile::remove(stocks());
    // mkfifo() fails on a path that exists, so the regular file has to be removed first. A return
    // of 0 means the pipe is there.
    ASSERT_EQ(::mkfifo(QFile::encodeName(stocks()).constData(), 0600), 0);
    startWindow();
    mount(stick, u"STICK"_s);
    selectTarget(stick.path());
    // Ticking the enabled boxes puts the files after the stock portfolio into the upload too.
    // Without them nothing would show that Proceed goes on.
    for (QCheckBox* box : window().localFiles)
        box->setChecked(box->isEnabled());
    bool finished = false;
    // The fixture's transfer() is not used because it waits for the end, while this upload halts
    // at a question the test has to answer. The watcher is declared after the flag and so dies
    // first, which cuts the connection before the flag is gone.
    QObject watcher;
    QObject::connect(controller.get(), &MainWindowController::transferFinished, &watcher, [&] { finished = true; });
    controller->upload();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !alerts.open().isEmpty(); }));
    // The beginning and the end of the message are checked, and the reason between them is left
    // open.
    EXPECT_TRUE(alerts.open().at(0).alert.message.startsWith(u"File operation error: "_s));
    EXPECT_TRUE(alerts.open().at(0).alert.message.endsWith(u" with file: "_s + stocks()));
    EXPECT_EQ(alerts.open().at(0).alert.first, u"Proceed"_s);
    EXPECT_EQ(alerts.open().at(0).alert.second, u"Stop"_s);
    EXPECT_FALSE(window().uploadButton->isEnabled()) << "the buttons wait while the question is up";
    alerts.answer(tovana::AlertPanel::Answer::First);
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished; }));
    EXPECT_EQ(contents(copyOn(stick, u"Tovana Stocks"_s)), "the old copy");
    EXPECT_EQ(listAt(copyOn(stick, u"WarnMeTimes.plist"_s)), QVariantList{u"60"_s}) << "the next file was copied";
    // Proceed lets the remaining files through, but one failed file is enough to withhold the
    // completed message.
    EXPECT_NE(status(), u"Tovana Sync Upload Completed."_s);
    EXPECT_TRUE(window().uploadButton->isEnabled());
}

TEST_F(SyncVolumes, StopEndsTheUploadAtTheFailedFile)
{
    settings.setValue(u"optionSyncVolumes"_s, u"41"_s);
    // Locations come before stocks in an upload, so a failure here leaves the stock portfolio
    // still to be copied when Stop is chosen.
    QFile::remove(locations());
    ASSERT_EQ(::mkfifo(QFile::encodeName(locations()).constData(), 0600), 0);
    startWindow();
    mount(stick, u"STICK"_s);
    selectTarget(stick.path());
    controller->upload();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !alerts.open().isEmpty(); }));
    // The answer is given inside transfer(), which connects to the finished signal first, so an
    // end that follows the answer at once is still noticed.
    transfer([&] { alerts.answer(tovana::AlertPanel::Answer::Second); });
    EXPECT_FALSE(QFile::exists(copyOn(stick, u"Tovana Stocks"_s)));
    EXPECT_EQ(status(), u"Tovana Sync Upload failed."_s);
}

// A volume whose suite folder is a link to this machine's own files is
// refused: nothing is copied there and the files it points to stay.
TEST_F(SyncVolumes, RefusesASymbolicLinkInPlaceOfTheSuitesFolder)
{
    settings.setValue(u"optionSyncVolumes"_s, u"41"_s);
    QTemporaryDir victim;
    // The file bears the name an upload would write, so following the link would overwrite it.
    write(victim.filePath(u"Tovana Stocks"_s), "precious");
    ASSERT_EQ(::symlink(QFile::encodeName(victim.path()).constData(),
                        QFile::encodeName(stick.path() + u"/Tovana_2"_s).constData()),
              0);
    startWindow();
    mount(stick, u"STICK"_s);
    selectTarget(stick.path());
    transfer([&] { controller->upload(); });
    EXPECT_EQ(contents(victim.filePath(u"Tovana Stocks"_s)), "precious");
    // Hidden files are counted as well, so a temporary file left behind the link would also fail
    // the test.
    EXPECT_EQ(QDir(victim.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    ASSERT_FALSE(alerts.open().isEmpty());
    EXPECT_TRUE(alerts.open().constLast().alert.message.contains(u"is not a folder of its own"_s));
    EXPECT_EQ(status(), u"Tovana Sync Upload failed."_s);

    // Nor is anything read through it.
    selectSource(stick.path());
    // The linked folder does hold a stock file, so a box enabled here would mean that the link had
    // been followed.
    for (QCheckBox* box : window().remoteFiles)
        EXPECT_FALSE(box->isEnabled());
}

// One file that fails is enough to keep "completed" off the status line,
// even when the files after it merge.
TEST_F(SyncVolumes, TheStatusLineAfterAnEarlyFailureIsNoCompletion)
{
    settings.setValue(u"optionSyncVolumes"_s, u"41"_s);
    // The broken file is the locations list, which is handled before the stocks. The failure thus
    // comes early and a success follows it, which must not overwrite the failed status.
    write(copyOn(stick, u"Tovana Locations"_s), "<plist>not a list");
    writeList(copyOn(stick, u"Tovana Stocks"_s), namedStocks({u"IBM"_s}));
    startWindow();
    mount(stick, u"STICK"_s);
    selectSource(stick.path());
    window().remoteFiles.at(0)->setChecked(true);
    window().remoteFiles.at(1)->setChecked(true);
    const QByteArray before = contents(locations());
    transfer([&] { controller->download(); });
    EXPECT_EQ(contents(locations()), before) << "a replacing merge without a remote list keeps the file";
    EXPECT_EQ(listAt(stocks()), namedStocks({u"IBM"_s})) << "the file after it still merged";
    EXPECT_EQ(status(), u"Tovana Sync download failed."_s);
    EXPECT_TRUE(alertMessages().contains(u"Unable to write file."_s));
    // One beep for the one file that failed; the stock list that merged adds none.
    EXPECT_EQ(sound.beeps().size(), 1);
    EXPECT_TRUE(log.contains(u"Unable to write: "_s + locations()));
}

TEST_F(SyncVolumes, ThePopUpsFollowTheVolumeOptionAndMounts)
{
    QTemporaryDir player, disk;
    // The iPod_Control folder is what sets the player apart: its item reads "Player iPod ", with a
    // space at the end, while the disk is shown with its suite folder.
    ASSERT_TRUE(QDir(player.path()).mkdir(u"iPod_Control"_s));
    ASSERT_TRUE(QDir(disk.path()).mkpath(u"Tovana_2"_s));
    settings.setValue(u"optionSyncVolumes"_s, u"42"_s);
    startWindow();
    volumes.mount({player.path(), u"Player"_s, true});
    volumes.mount({disk.path(), u"Disk"_s, false});
    QComboBox& to = *window().syncTo;
    // Three items are the fixed first one plus the two volumes, so volumes start at index 1.
    ASSERT_EQ(to.count(), 3);
    EXPECT_EQ(to.itemText(1), u"Player iPod "_s);
    EXPECT_EQ(to.itemText(2), u"Disk/Tovana_2"_s);
    // The player was mounted first but does not stand before the disk in the source list. It has
    // no Tovana_2 folder to download from.
    EXPECT_EQ(window().syncFrom->findData(disk.path()), 1);
    selectTarget(disk.path());

    // With players only, the selected disk leaves the list and nothing stays
    // selected: the upload then goes to the online account.
    settings.setValue(u"optionSyncVolumes"_s, u"40"_s);
    // Closing the option sheet applies the changed value: the target list shrinks from 3 items to
    // 2, the fixed one and the player.
    controller->closeOptionSheet();
    ASSERT_EQ(to.count(), 2);
    EXPECT_EQ(to.currentIndex(), -1);
    EXPECT_EQ(window().syncFrom->findData(disk.path()), 1) << "stays until it is unmounted";

    volumes.unmount(player.path());
    volumes.unmount(disk.path());
    // Once both volumes are unmounted, the fixed first item is all that remains in either list.
    EXPECT_EQ(to.count(), 1);
    EXPECT_EQ(window().syncFrom->count(), 1);
    EXPECT_TRUE(logText().contains(u"unmounted "_s + disk.path()));
}

} // namespace
