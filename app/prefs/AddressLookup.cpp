/*
 * Searches an address book and turns a person found, or the user's own choices, into a location
 * record. A selected result fills the form, and the form together with the chosen zone becomes the
 * record handed to the owner. Country and zone category drive each other: choosing one looks for
 * its counterpart in the other. The zone list depends on the category, and the remembered zone
 * index is stored under a key holding the category's title, so the category is selected first,
 * then the zones are listed, then the stored index is applied. becameKey opens a showing and
 * FinishedLookup ends it.
 */
#include "AddressLookup.h"

#include "AppLog.h"

#include "LocationRecord.h"

#include "bundle/Bundle.h"
#include "calendar/TimeZones.h"
#include "contacts/AddressBook.h"
#include "plist/PropertyList.h"
#include "settings/SettingsDomain.h"
#include "sound/SoundService.h"
#include "text/PackedText.h"
#include "time/Clock.h"

using namespace Qt::StringLiterals;
using tovana::Person;

// data() turns a column number into one of these identifiers and resultCell compares against them.
// The titles in headerData follow the same order, so the three change together.
const QStringList AddressLookup::resultColumns{u"0"_s, u"1"_s, u"2"_s, u"3"_s};

namespace {

// Labels are compared exactly, case included: an entry labelled "Work" is not found.
const QString workLabel = u"work"_s;
const QString homeLabel = u"home"_s;
const QString mobileLabel = u"cell"_s;

const QString CategoryIndexKey = u"CategoryIndex"_s;
const QString ABSearchTypeKey = u"ABSearchType"_s;
const QString ABSearchStringKey = u"ABSearchString"_s;

// The result points into the list passed in, so it is valid only while that list lives unchanged.
// The first match wins, and no match gives null.
template <typename Entry>
const Entry* firstLabelled(const QList<Entry>& entries, const QString& label)
{
    for (const Entry& entry : entries) {
        if (entry.label == label)
            return &entry;
    }
    return nullptr;
}

// The first work address, else the first home one.
const tovana::PostalAddress* mainAddress(const Person& person)
{
    if (const tovana::PostalAddress* work = firstLabelled(person.addresses, workLabel))
        return work;
    return firstLabelled(person.addresses, homeLabel);
}

// The first work number, else home, else mobile, with its prefix.
std::optional<std::pair<QString, QString>> mainPhone(const Person& person)
{
    // The order of this table is the order of preference. A person with a mobile number and the
    // home number 555 gives " H:" and 555; the results column joins the two, the form takes the
    // number alone.
    const struct {
        const QString& label;
        const char16_t* prefix;
    } order[] = {{workLabel, u" W:"}, {homeLabel, u" H:"}, {mobileLabel, u" M:"}};
    for (const auto& entry : order) {
        if (const tovana::PhoneNumber* phone = firstLabelled(person.phones, entry.label))
            return std::pair{QString::fromUtf16(entry.prefix), phone->number};
    }
    return std::nullopt;
}

bool startsWith(const QString& value, const QString& prefix) { return value.startsWith(prefix, Qt::CaseInsensitive); }

// Each word with its first letter in upper case and the rest in lower case.
QString capitalised(const QString& text)
{
    // "new zealand" becomes "New Zealand". A digit counts as the start of a word, so "2nd" stays
    // as it is, and "USA" becomes "Usa", which is why countryItemFor tries the text as written
    // first.
    QString out = text.toLower();
    bool wordStart = true;
    for (QChar& c : out) {
        if (c.isLetterOrNumber()) {
            if (wordStart)
                c = c.toUpper();
            wordStart = false;
        } else {
            wordStart = true;
        }
    }
    return out;
}

} // namespace

void AddressLookup::PopUp::fill(const QStringList& list)
{
    // With one fixed item, filling {Country, A, B} from {C} gives {Country, C} and selects index
    // 1, the first entry of the new list.
    items = items.mid(0, fixedItems) + list;
    selected = list.isEmpty() ? 0 : fixedItems;
}

AddressLookup::AddressLookup(tovana::AddressBook& book, tovana::SettingsDomain& suite, const tovana::Bundle& bundle,
                             const tovana::Clock& clock, tovana::SoundService& sound, LocationListOwner& owner,
                             const Titles& titles, QObject* parent)
    : QAbstractTableModel(parent), m_book(book), m_suite(suite), m_bundle(bundle), m_clock(clock), m_sound(sound),
      m_owner(owner)
{
    // Each of these starts with its title as the single fixed item, which later fills keep at
    // index 0.
    popCountry = {{titles.country}, 0, 1};
    popState = {{titles.state}, 0, 1};
    popCity = {{titles.city}, 0, 1};
    // The selected index is passed to matches() as the field, so these titles must be in the order
    // of SearchField.
    tSearchType = {titles.searchFields, 0, int(titles.searchFields.size())};
    // The form has FormCells entries from here on, which keeps indexing by a FormCell within
    // range.
    AddressRec = QStringList(FormCells);
}

// No value means there is no usable list, which is different from a list that is empty. A resource
// that is not found is passed over silently; one that does not read, or is not an array, is
// logged.
std::optional<QStringList> AddressLookup::resourceList(const QString& name) const
{
    const QString path = m_bundle.pathForResource(name, u"plist"_s);
    if (path.isEmpty())
        return std::nullopt;
    const tovana::Result<QVariant> read = tovana::PropertyList::readFile(path);
    if (!read || read->typeId() != QMetaType::QVariantList) {
        tovana::logLine(lcApp(), u"The list %1 does not read: %2"_s.arg(path, read ? u"no array"_s : read.error()));
        return std::nullopt;
    }
    QStringList texts;
    for (const QVariant& entry : read->toList())
        texts << entry.toString();
    return texts;
}

void AddressLookup::loadPopUp(PopUp& popUp, const QString& resource, const QString& fallback)
{
    std::optional<QStringList> list = resourceList(resource);
    // The fallback is used only when the first list is unusable. An empty list that reads well
    // still fills the pop-up and leaves just its fixed items. If neither reads, the pop-up keeps
    // what it had.
    if (!list && !fallback.isEmpty())
        list = resourceList(fallback);
    if (list)
        popUp.fill(*list);
}

void AddressLookup::awakeFromNib()
{
    // The order matters: the category decides which zones are listed and which settings key holds
    // the zone index.
    mCategory.items = tovana::TimeZones::categories();
    mCategory.selectStored(m_suite.integer(CategoryIndexKey).value_or(0));
    ChangeCatagory();
    selectStoredZone();
    loadPopUp(popCity, u"DefaultCities"_s, {});
    loadPopUp(popState, u"DefaultStates"_s, {});
    loadPopUp(popCountry, u"DefaultCountries"_s, {});
    emit changed();
}

void AddressLookup::ChangeCatagory()
{
    // The old zone index means nothing in the new list, so it goes back to 0. Callers that want
    // the remembered zone call selectStoredZone afterwards.
    mZone.items = tovana::TimeZones::zonesInCategory(mCategory.title());
    mZone.selected = 0;
}

QString AddressLookup::BuildZoneIndexKey() const { return u"ZoneIndex"_s + mCategory.title(); }

void AddressLookup::selectStoredZone() { mZone.selectStored(m_suite.integer(BuildZoneIndexKey()).value_or(0)); }

void AddressLookup::becameKey()
{
    // The flag stays set until FinishedLookup, so text typed in this showing is not overwritten by
    // the stored text.
    if (!m_keyInThisShowing) {
        if (const std::optional<QString> stored = m_suite.string(ABSearchStringKey))
            searchText = *stored;
        tSearchType.selectStored(m_suite.integer(ABSearchTypeKey).value_or(0));
        m_keyInThisShowing = true;
    }
    search();
}

bool AddressLookup::matches(const Person& person, int field, const QString& text)
{
    if (text.isEmpty())
        return true;
    switch (field) {
    case ByFirstName:
        return startsWith(person.firstName, text);
    case ByLastName:
        return startsWith(person.lastName, text);
    case ByCompany:
        return startsWith(person.organisation, text);
    case ByCity:
    case ByCountry:
        // Every address counts here, not just the main one. A person can be found by the home city
        // while the results show the work city.
        for (const tovana::PostalAddress& address : person.addresses) {
            if (startsWith(field == ByCity ? address.city : address.country, text))
                return true;
        }
        return false;
    default:
        return false;
    }
}

void AddressLookup::search()
{
    // The results may change only between the begin and end of the reset, or attached views would
    // hold rows that no longer exist. The form is left as it was.
    beginResetModel();
    m_results.clear();
    for (const Person& person : m_book.people()) {
        if (matches(person, tSearchType.selected, searchText))
            m_results.append(person);
    }
    endResetModel();
    emit changed();
}

QString AddressLookup::GetABCity(const Person& person)
{
    const tovana::PostalAddress* address = mainAddress(person);
    return address ? address->city : u"No Address defined."_s;
}

QString AddressLookup::resultCell(const Person& person, const QString& identifier) const
{
    if (identifier == u"0") {
        const QString city = GetABCity(person);
        for (const QVariantList& record : m_owner.locations()) {
            // A record too short to hold a city is skipped. The cities must be equal in full, case
            // included.
            if (record.size() > LocationRecord::City && LocationRecord::text(record, LocationRecord::City) == city)
                return u"•"_s;
        }
        return {};
    }
    if (identifier == u"1") {
        QStringList parts;
        for (const QString& part : {person.firstName, person.lastName}) {
            if (!part.isEmpty())
                parts << part;
        }
        // Empty parts were left out, so a first name alone has no trailing space.
        return parts.isEmpty() ? u"NA"_s : parts.join(u' ');
    }
    if (identifier == u"2")
        return GetABCity(person);
    if (identifier == u"3") {
        const auto phone = mainPhone(person);
        return phone ? phone->first + phone->second : QString();
    }
    return {};
}

void AddressLookup::fillForm(const Person& person)
{
    // Starting from blank cells keeps nothing of the person shown before.
    AddressRec = QStringList(FormCells);
    AddressRec[FirstName] = person.firstName;
    AddressRec[LastName] = person.lastName;
    if (const tovana::PostalAddress* address = mainAddress(person)) {
        AddressRec[City] = address->city;
        AddressRec[State] = address->region;
        AddressRec[Country] = address->country;
    }
    if (const auto phone = mainPhone(person))
        AddressRec[Phone] = phone->second;
    // A known country also sets the pop-ups and the zone, and its cell takes the item's spelling:
    // "canada" becomes "Canada". The city and state cells keep the person's own values, because
    // countryChosen only refills those pop-ups. An unknown country leaves the pop-ups and the zone
    // alone.
    if (const int index = countryItemFor(AddressRec[Country]); index >= 0) {
        popCountry.selected = index;
        countryChosen(popCountry.title());
    }
}

void AddressLookup::selectResults(const QList<int>& rows)
{
    // No row, several rows or a row out of range leave the form untouched.
    if (rows.size() != 1 || rows.constFirst() < 0 || rows.constFirst() >= m_results.size())
        return;
    fillForm(m_results.at(rows.constFirst()));
    emit changed();
}

// Callers select the country item themselves and emit changed() afterwards; this does neither.
void AddressLookup::countryChosen(const QString& country)
{
    AddressRec[Country] = country;
    // The resource names are built from the country: "Canada" asks for "CanadaCities" and
    // "CanadaStates".
    loadPopUp(popCity, country + u"Cities"_s, u"DefaultCities"_s);
    loadPopUp(popState, country + u"States"_s, u"DefaultStates"_s);

    // Read once, when first needed. A failure is kept as an empty list, so it is neither tried nor
    // logged again.
    if (!catagoryListByCountry)
        catagoryListByCountry = resourceList(u"CountriesCatagories"_s).value_or(QStringList());
    // The list is flat, a country followed by its zone. An odd last entry is ignored: with 5
    // entries the loop visits 0 and 2.
    for (qsizetype pair = 0; pair + 1 < catagoryListByCountry->size(); pair += 2) {
        if (catagoryListByCountry->at(pair) != country)
            continue;
        const QString zone = catagoryListByCountry->at(pair + 1);
        // Zones one folder deeper ("America/Argentina/Cordoba") keep their
        // inner folder in the zone's title.
        const qsizetype slash = zone.indexOf(u'/');
        // An entry of "-", or one without a folder, changes nothing.
        if (zone != u"-" && slash > 0) {
            if (const int category = mCategory.indexOf(zone.left(slash)); category >= 0) {
                mCategory.selected = category;
                ChangeCatagory();
                // The zone named in the list wins over the remembered one, which is used only when
                // the category does not have that zone.
                if (const int index = mZone.indexOf(zone.mid(slash + 1)); index >= 0)
                    mZone.selected = index;
                else
                    selectStoredZone();
            }
        }
        break;
    }
    // Runs last, so a category named after the country overrides the zone found above. When
    // chooseCategory made the call, this also brings back the category the user picked.
    const QString named = country == u"USA" ? u"US"_s : country;
    if (const int category = mCategory.indexOf(named); category >= 0) {
        mCategory.selected = category;
        ChangeCatagory();
        selectStoredZone();
    }
}

void AddressLookup::chooseCountry(int index)
{
    if (index < 0 || index >= popCountry.items.size())
        return;
    popCountry.selected = index;
    countryChosen(popCountry.title());
    emit changed();
}

void AddressLookup::chooseState(int index) { choosePlace(popState, State, index); }

void AddressLookup::chooseCity(int index) { choosePlace(popCity, City, index); }

void AddressLookup::choosePlace(PopUp& popUp, int cell, int index)
{
    // An index outside the items, such as -1, is ignored and no signal is sent.
    if (index < 0 || index >= popUp.items.size())
        return;
    popUp.selected = index;
    AddressRec[cell] = popUp.title();
    emit changed();
}

void AddressLookup::chooseSearchField(int index)
{
    if (index < 0 || index >= tSearchType.items.size())
        return;
    tSearchType.selected = index;
    search();
}

void AddressLookup::chooseCategory(int index)
{
    if (index < 0 || index >= mCategory.items.size())
        return;
    mCategory.selected = index;
    ChangeCatagory();
    selectStoredZone();
    // The reverse of the renaming in countryChosen: the category "US" belongs to the country
    // "USA".
    const QString country = mCategory.title() == u"US" ? u"USA"_s : mCategory.title();
    // Comparing with fixedItems rules out both -1, not found, and the pop-up's own title at 0.
    if (const int item = popCountry.indexOf(country); item >= popCountry.fixedItems) {
        popCountry.selected = item;
        countryChosen(country);
    }
    emit changed();
}

void AddressLookup::chooseZone(int index)
{
    if (index < 0 || index >= mZone.items.size())
        return;
    mZone.selected = index;
    // The zone index is stored at once, the category index only by rememberZone.
    m_suite.setValue(BuildZoneIndexKey(), qint64(index));
    emit changed();
}

void AddressLookup::setFormCell(int cell, const QString& text)
{
    // Only the text is kept. A typed country takes effect when AddressRecChange is called for its
    // cell.
    if (cell >= 0 && cell < FormCells)
        AddressRec[cell] = text;
}

void AddressLookup::AddressRecChange(int cell)
{
    if (cell != Country)
        return;
    const int index = countryItemFor(AddressRec[Country]);
    // An unknown country stays in the form as typed, and the pop-ups keep their choices.
    if (index < 0)
        return;
    popCountry.selected = index;
    countryChosen(popCountry.title());
    emit changed();
}

int AddressLookup::countryItemFor(const QString& text) const
{
    if (text.isEmpty())
        return -1;
    // As written ("USA"), else with its words capitalised ("canada"); "US",
    // as address books often write it, is the country whose zones are "US".
    QStringList titles{text, capitalised(text)};
    // For "us" the titles tried are "us", "Us" and "USA", in that order.
    if (text.compare(u"US"_s, Qt::CaseInsensitive) == 0)
        titles << u"USA"_s;
    for (const QString& title : titles) {
        if (const int index = popCountry.indexOf(title); index >= popCountry.fixedItems)
            return index;
    }
    return -1;
}

QString AddressLookup::zoneName() const { return mCategory.title() + u'/' + mZone.title(); }

QString AddressLookup::timeInfo() const
{
    const tovana::Result<QTimeZone> zone = tovana::TimeZones::zoneNamed(zoneName());
    if (!zone)
        return {};
    // Abbreviation and offset are taken for the same moment, so they agree across a daylight
    // saving change. The offset is in decimal hours: 19800 seconds show as 5.50, not 5:30.
    const QDateTime now = m_clock.now();
    return tovana::formatPacked("%s [%2.2f GMT]", qUtf8Printable(tovana::TimeZones::abbreviation(*zone, now)),
                                tovana::TimeZones::offsetSeconds(*zone, now) / 3600.0);
}

void AddressLookup::rememberZone()
{
    // Both values are written together, because the zone index is only meaningful for its
    // category.
    m_suite.setValue(CategoryIndexKey, qint64(mCategory.selected));
    m_suite.setValue(BuildZoneIndexKey(), qint64(mZone.selected));
}

bool AddressLookup::addLocation()
{
    // The choices are remembered even when the zone is then refused and no location is added.
    rememberZone();
    const tovana::Result<QTimeZone> zone = tovana::TimeZones::zoneNamed(zoneName());
    if (!zone) {
        tovana::logLine(lcApp(), u"No location added: %1 is not a time zone (%2)"_s.arg(zoneName(), zone.error()));
        m_sound.systemBeep();
        return false;
    }
    const QDateTime now = m_clock.now();
    // Records are read by position, so the order must not change; the phone number is in it twice,
    // first and eighth. Offset and abbreviation are those of the moment of adding.
    const QVariantList record{
        AddressRec[Phone],
        AddressRec[City],
        AddressRec[State],
        AddressRec[Country],
        zoneName(),
        double(float(tovana::TimeZones::offsetSeconds(*zone, now)) / 3600.0f),
        tovana::TimeZones::abbreviation(*zone, now),
        AddressRec[Phone],
        AddressRec[FirstName],
        AddressRec[LastName],
        true,
        true,
    };
    // The owner must have the record before the views are told, since resultCell reads the owner's
    // list to decide on a bullet.
    m_owner.appendLocation(record);
    // The bullets follow the new location.
    if (!m_results.isEmpty())
        emit dataChanged(index(0, 0), index(int(m_results.size()) - 1, 0));
    emit changed();
    return true;
}

void AddressLookup::FinishedLookup()
{
    rememberZone();
    m_suite.setValue(ABSearchTypeKey, qint64(tSearchType.selected));
    m_suite.setValue(ABSearchStringKey, searchText);
    beginResetModel();
    m_results.clear();
    endResetModel();
    // The next becameKey then reads the search text and field back from the settings written
    // above.
    m_keyInThisShowing = false;
}

// A table has no rows below a cell, so a valid parent gives 0.
int AddressLookup::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_results.size()); }

int AddressLookup::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(resultColumns.size());
}

QVariant AddressLookup::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_results.size() || role != Qt::DisplayRole)
        return {};
    return resultCell(m_results.at(index.row()), resultColumns.value(index.column()));
}

QVariant AddressLookup::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Other roles and the row headers are left to the base class, which numbers the rows from 1.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    static const QStringList titles{QString(), u"Name"_s, u"City"_s, u"Phone"_s};
    return titles.value(section);
}
