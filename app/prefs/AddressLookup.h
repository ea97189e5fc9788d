#pragma once

#include "contacts/Person.h"

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>

namespace tovana {
class AddressBook;
class Bundle;
class Clock;
class SettingsDomain;
class SoundService;
} // namespace tovana

// The list the add-location sheet adds to: the locations pane's working
// list. Must outlive the sheet.
class LocationListOwner {
public:
    virtual ~LocationListOwner() = default;
    // The records as the pane holds them now.
    virtual const QList<QVariantList>& locations() const = 0;
    // Appends a record; the pane shows and selects it as its last row.
    virtual void appendLocation(const QVariantList& record) = 0;

protected:
    LocationListOwner() = default;
    LocationListOwner(const LocationListOwner&) = default;
    LocationListOwner& operator=(const LocationListOwner&) = default;
};

// What the add-location sheet decides, without its widgets: the search of
// the address book and its results (this model: one row per person found),
// the address form, the country, state and city pop-ups filled from the
// application's lists, and the time-zone category and zone chosen from the
// system's zones. Every change ends with changed(), after which the sheet
// shows the state below again.
//
// The results' columns: "0" a bullet when the person's city is the city of
// one of the pane's locations, "1" the name, "2" the city of the work
// address (else the home one), "3" the work, home or mobile number.
//
// Settings of the suite domain: "CategoryIndex", "ZoneIndex<category>",
// "ABSearchType", "ABSearchString" (shared with the pane).
//
// Main thread only; everything handed in must outlive it.
class AddressLookup : public QAbstractTableModel {
    Q_OBJECT

public:
    // A pop-up: its items (the first one fixed, where it has one) and the
    // selected index.
    struct PopUp {
        QStringList items;
        int selected = 0;
        // Items that stay whatever list fills it.
        int fixedItems = 0;

        QString title() const { return items.value(selected); }
        int indexOf(const QString& title) const { return int(items.indexOf(title)); }
        // A stored index that is not below the number of items picks 0.
        void selectStored(qint64 stored) { selected = stored >= 0 && stored < items.size() ? int(stored) : 0; }
        // Keeps the fixed items, then list; selects the first of list, or
        // the first item when list is empty.
        void fill(const QStringList& list);
    };

    // The cells of the address form.
    enum FormCell { Country = 0, State = 1, City = 2, FirstName = 3, LastName = 4, Phone = 5, FormCells = 6 };
    // The search field choices, in the order of the search-field pop-up.
    enum SearchField { ByFirstName = 0, ByLastName = 1, ByCompany = 2, ByCity = 3, ByCountry = 4 };

    struct Titles {
        // The fixed first items of the three pop-ups.
        QString country;
        QString state;
        QString city;
        // The search-field pop-up, one per SearchField.
        QStringList searchFields;
    };

    AddressLookup(tovana::AddressBook& book, tovana::SettingsDomain& suite, const tovana::Bundle& bundle,
                  const tovana::Clock& clock, tovana::SoundService& sound, LocationListOwner& owner,
                  const Titles& titles, QObject* parent = nullptr);

    // The lists of the three pop-ups, the zones and the remembered choices.
    void awakeFromNib();
    // The sheet became the key window. The first time in each showing the
    // search text and field come from the settings the pane stored; later
    // (back from another window) what is in the field is kept. Then it
    // searches.
    void becameKey();
    // The text of the search field as the user types it.
    void setSearchText(const QString& text) { searchText = text; }
    void search();
    // The results' selection: with exactly one row the form is filled from
    // that person.
    void selectResults(const QList<int>& rows);

    void chooseCountry(int index);
    void chooseState(int index);
    void chooseCity(int index);
    void chooseSearchField(int index);
    void chooseCategory(int index);
    void chooseZone(int index);
    // A form cell edited by the user; a country typed in is looked up among
    // the country pop-up's items as typed, then with its words capitalised
    // (the same look-up a person's country gets; "US" finds "USA").
    void setFormCell(int cell, const QString& text);
    void AddressRecChange(int cell);

    // Appends the location of the form and the chosen zone to the pane's
    // list. False, with a beep, when the chosen zone is not a zone.
    bool addLocation();
    // Remembers the choices and forgets the results; the sheet then closes.
    void FinishedLookup();

    // "EST [-5.00 GMT]" for the chosen zone; empty when it is not a zone.
    QString timeInfo() const;
    // The chosen zone's name ("America/New_York").
    QString zoneName() const;
    // The settings key of the chosen category's zone index.
    QString BuildZoneIndexKey() const;

    // What a person shows in each column, and the city GetABCity finds.
    QString resultCell(const tovana::Person& person, const QString& identifier) const;
    static QString GetABCity(const tovana::Person& person);
    // Whether person is found by text searched in field (a prefix, ignoring
    // case; an empty text finds everyone).
    static bool matches(const tovana::Person& person, int field, const QString& text);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    const QList<tovana::Person>& results() const { return m_results; }

    PopUp popCountry;
    PopUp popState;
    PopUp popCity;
    PopUp mCategory;
    PopUp mZone;
    PopUp tSearchType;
    QStringList AddressRec;
    QString searchText;

    static const QStringList resultColumns;

signals:
    // The state above changed; the sheet shows it again.
    void changed();

private:
    // Fills a pop-up from the named list, or the fallback, or leaves it.
    void loadPopUp(PopUp& popUp, const QString& resource, const QString& fallback);
    std::optional<QStringList> resourceList(const QString& name) const;
    void ChangeCatagory();
    void selectStoredZone();
    void countryChosen(const QString& country);
    // The country item for a country as a person or the user wrote it, or -1.
    int countryItemFor(const QString& text) const;
    void fillForm(const tovana::Person& person);
    // A state or city chosen: its title goes into the form cell.
    void choosePlace(PopUp& popUp, int cell, int index);
    void rememberZone();

    tovana::AddressBook& m_book;
    tovana::SettingsDomain& m_suite;
    const tovana::Bundle& m_bundle;
    const tovana::Clock& m_clock;
    tovana::SoundService& m_sound;
    LocationListOwner& m_owner;
    QList<tovana::Person> m_results;
    std::optional<QStringList> catagoryListByCountry;
    bool m_keyInThisShowing = false;
};
