#pragma once

// The menu-bar preferences of an application harness, made when a test
// first asks for them (after it has set up the settings it wants).

#include "AppFixture.h"
#include "MenuExtraDelegate.h"
#include "SuiteExtras.h"
#include "prefs/PrefsMenuDelegate.h"
#include "prefs/PrefsMenuWindow.h"

#include <QComboBox>

#include <memory>

class PrefsHarness : public AppHarness {
public:
    PrefsMenuDelegate& prefs()
    {
        if (!m_prefs)
            m_prefs = std::make_unique<PrefsMenuDelegate>(services(), extras);
        return *m_prefs;
    }
    PrefsMenuWindow& window() { return prefs().window(); }

    // A pop-up's item chosen as the user chooses it.
    static void choose(QComboBox* popUp, int index)
    {
        popUp->setCurrentIndex(index);
        emit popUp->activated(index);
    }

    MenuExtraDelegate extras{menuBar, clock, extraPath(SuiteExtras::enablerResource)};

protected:
    // The next prefs() makes new ones, as the next start would.
    void forgetPrefs() { m_prefs.reset(); }

private:
    std::unique_ptr<PrefsMenuDelegate> m_prefs;
};
