#pragma once

#include "AddressLookup.h"

#include <QDialog>
#include <QList>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace tovana {
class DesktopServices;
} // namespace tovana

// The add-location sheet: window-modal on the preferences window, made once
// and only hidden. Its widgets show an AddressLookup, which decides; the
// sheet hands each action on and shows the state again.
//
// Main thread only.
class MyAddressPanel : public QDialog {
    Q_OBJECT

public:
    using Localized = std::function<QString(const QString&)>;

    MyAddressPanel(AddressLookup& lookup, tovana::DesktopServices& desktop, QString helpAddress,
                   const Localized& localized, QWidget* window);

    // Shows the sheet on its window. Closing it first asks save, which
    // writes what was added: while that fails the sheet stays open (save
    // says why); once it succeeds the sheet closes and done runs, once.
    void run(std::function<bool()> save, std::function<void()> done);

    AddressLookup& lookup() const { return m_lookup; }

    // The window's controls, named as the sheet knows them.
    QLineEdit* tSearch;
    QComboBox* tSearchType;
    QTableView* addressTable;
    QList<QLineEdit*> AddressRec;
    QComboBox* popCountry;
    QComboBox* popState;
    QComboBox* popCity;
    QComboBox* mCategory;
    QComboBox* mZone;
    QLabel* tTimeInfo;
    QPushButton* addButton;
    QPushButton* doneButton;
    QPushButton* helpButton;

    // The buttons' actions.
    void addLocation();
    void FinishedLookup();
    void WebHelp();

protected:
    void changeEvent(QEvent* event) override;
    void reject() override;

private:
    // Shows the lookup's state in the widgets.
    void showState();

    AddressLookup& m_lookup;
    tovana::DesktopServices& m_desktop;
    QString m_helpAddress;
    std::function<bool()> m_save;
    std::function<void()> m_done;
};
