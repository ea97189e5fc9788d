#include "AppFixture.h"

#include "SuiteExtras.h"

#include "paths/Paths.h"
#include "plist/PropertyList.h"
#include "settings/SettingsDomain.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

namespace {

QString builtBundle() { return QStringLiteral(TOVANA_MAIN_APPLICATION_BUNDLE); }

// QFile::copy does not overwrite, so a resource listed twice fails here. The assertion leaves only
// this helper; the caller carries on with the next file.
void copyFile(const QString& from, const QString& to)
{
    QDir().mkpath(QFileInfo(to).path());
    ASSERT_TRUE(QFile::copy(from, to)) << from.toStdString() << " -> " << to.toStdString();
}

void writeStandIn(const QString& folder, const QString& identifier)
{
    const tovana::Status written = tovana::PropertyList::writeFile(
        folder + u"/Contents/Info.plist"_s, QVariantMap{{u"CFBundleIdentifier"_s, identifier},
                                                        {u"CFBundleExecutable"_s, u"StandIn.so"_s}});
    ASSERT_TRUE(written) << written.error().toStdString();
}

} // namespace

// Checks with EXPECT because a fatal assertion returns from its function in a way a constructor
// does not allow. The tree lies in m_folder, a QTemporaryDir, and is deleted with it.
TestApplicationBundle::TestApplicationBundle(Extras extras, const QVariantMap& info)
{
    m_path = m_folder.path() + u"/Tovana 2.app"_s;
    const QString contents = m_path + u"/Contents"_s;
    const QString built = builtBundle() + u"/Contents"_s;
    copyFile(built + u"/Info.plist"_s, contents + u"/Info.plist"_s);
    // Changes the copy, not the built bundle. Keys in info replace those of the same name; the
    // others stay.
    if (!info.isEmpty()) {
        const tovana::Result<QVariant> read = tovana::PropertyList::readFile(contents + u"/Info.plist"_s);
        EXPECT_TRUE(read) << read.error().toStdString();
        QVariantMap changed = read.valueOr(QVariant()).toMap();
        for (auto it = info.cbegin(); it != info.cend(); ++it)
            changed.insert(it.key(), it.value());
        EXPECT_TRUE(tovana::PropertyList::writeFile(contents + u"/Info.plist"_s, changed));
    }
    for (const char* resource :
         {"en.lproj/Localizable.strings", "en.lproj/LocalizableCal.strings", "com.norvane.Tovana2.plist",
          "LocationsConfig.plist", "DateFormats.plist", "TimeFormats.plist", "TimeLocFormats.plist", "README.html",
          "TovanaCal.png", "TovanaStocks.png", "TovanaAlarm.png", "TovanaLocations.png", "TovanaStopWatch.png",
          "WarnMeTimes.plist", "WarningTitles.plist", "MenuURL.plist", "StocksURL.plist"})
        copyFile(built + u"/Resources/"_s + QString::fromUtf8(resource),
                 contents + u"/Resources/"_s + QString::fromUtf8(resource));
    // The locations pane's dialling codes and the add-location sheet's lists.
    for (const char* resource :
         {"CountryCode.plist", "CountriesCatagories.plist", "DefaultCountries.plist", "DefaultStates.plist",
          "DefaultCities.plist", "USAStates.plist", "USACities.plist", "CanadaStates.plist", "CanadaCities.plist",
          "AustraliaStates.plist", "AustraliaCities.plist", "GermanyCities.plist", "United KingdomCities.plist"})
        copyFile(built + u"/Resources/"_s + QString::fromUtf8(resource),
                 contents + u"/Resources/"_s + QString::fromUtf8(resource));
    const QString executable = contents + u"/MacOS/Tovana 2"_s;
    QDir().mkpath(QFileInfo(executable).path());
    QFile program(executable);
    EXPECT_TRUE(program.open(QIODevice::WriteOnly));

    writeStandIn(extraPath(SuiteExtras::clockResource), SuiteExtras::clockIdentifier);
    writeStandIn(extraPath(SuiteExtras::enablerResource), enablerIdentifier);
    if (extras == Extras::All) {
        writeStandIn(extraPath(SuiteExtras::todoResource), SuiteExtras::todoIdentifier);
        writeStandIn(extraPath(SuiteExtras::switcherResource), SuiteExtras::switcherIdentifier);
    }
    const tovana::Result<tovana::Bundle> loaded = tovana::Bundle::atPath(m_path);
    EXPECT_TRUE(loaded) << loaded.error().toStdString();
    m_bundle = loaded.valueOr(tovana::Bundle());
}

// The path is put together without looking at the disk, so an extra left out under ClockOnly gets
// one too; opening the bundle tells whether it is there.
QString TestApplicationBundle::extraPath(const QString& resource) const
{
    return m_path + u"/Contents/Resources/"_s + resource + u".menu"_s;
}

// The workspace gets a bus address where nothing listens, which keeps it off the user's session.
// home is declared before store, so the private folders are in place when userPreferences() is
// asked for.
AppHarness::AppHarness(TestApplicationBundle::Extras extras, const QVariantMap& info)
    : workspace(tovana::Workspace::createOnBus(u"unix:path=/nonexistent/tovana-test-bus"_s)), appBundle(extras, info),
      store(tovana::Paths::userPreferences(), clock)
{
    store.setStandardName(ApplicationController::suiteDomain());
    for (const QString& resource : {SuiteExtras::clockResource, SuiteExtras::todoResource,
                                    SuiteExtras::switcherResource, SuiteExtras::enablerResource}) {
        const QString path = appBundle.extraPath(resource);
        const tovana::Result<tovana::Bundle> standIn = tovana::Bundle::atPath(path);
        if (standIn)
            menuBar.bundles.insert(path, standIn->identifier());
    }
    menuBar.enabler = TestApplicationBundle::enablerIdentifier;
}

// m_controller is the last member and so is destroyed first, while the services it was given still
// exist.
AppHarness::~AppHarness() = default;

Tovana2Services AppHarness::services()
{
    return {clock,      *notifications, localNotifications, *workspace, appBundle.bundle(), store,
            menuBar,    hotKeys,        alerts,             keyboard,   desktop,            sound,
            loginItems, addressBook,    printing,           colourPanel, fontPanel,         keyRepeat,
            clipboard,  statusNotifier, http,       reachability, filePanels};
}

ApplicationController& AppHarness::controller()
{
    if (!m_controller) {
        m_controller = std::make_unique<ApplicationController>(services());
        m_controller->awakeFromNib();
    }
    return *m_controller;
}

void AppHarness::launch()
{
    bool done = false;
    controller().finishLaunching([&] { done = true; });
    ASSERT_TRUE(settle([&] { return done; })) << "the launch did not end";
    drain();
}

void AppHarness::drain()
{
    // Handling an event can queue another, hence several rounds. Their number is fixed, so the end
    // of drain() does not prove that the queue is empty.
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();
}

bool AppHarness::settle(const std::function<bool()>& done, std::chrono::milliseconds limit)
{
    constexpr std::chrono::milliseconds step{50};
    // done is asked before the clock moves, so a condition that already holds costs no virtual
    // time. With a limit of 100 ms it is asked at 0, 50 and 100, the clock moves 150 ms in all,
    // and the question after the loop covers that final step.
    for (std::chrono::milliseconds passed{0}; passed <= limit; passed += step) {
        drain();
        if (done())
            return true;
        clock.advance(step);
    }
    drain();
    return done();
}

tovana::SettingsDomain& AppHarness::suite() { return store.standard(); }

QVariantMap AppHarness::suiteFileOnDisk() const
{
    // Read from the file and not from store, so changes not yet written do not show; a failed read
    // gives an empty map.
    const tovana::Result<QVariant> read =
        tovana::PropertyList::readFile(tovana::Paths::userPreferences() + u"/com.norvane.Tovana2.plist"_s);
    return read ? read->toMap() : QVariantMap();
}
