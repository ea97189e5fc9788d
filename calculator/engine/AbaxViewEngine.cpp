/*
 * Stands between the window and the model, picking out the keys that concern the window and
 * recording activity. Keys run from keyDown() through addCharacter() to the model, while pasted
 * text goes straight to the model's typeExpression(). The escape and lock flags and the time of
 * the last activity are shared state that the window polls; no method here hides anything.
 * initiateTyping() has to run at each showing, since nothing else resets the escape flag.
 */
#include "AbaxViewEngine.h"

#include "AbaxCharacters.h"
#include "AbaxSettings.h"
#include "Abaxulator.h"
#include "CalculatorLog.h"
#include "PastedText.h"

#include "notify/NotificationCenter.h"
#include "time/Clock.h"

using namespace Qt::StringLiterals;

// The model is a child of this object, so QObject deletes it. The keys are read here once because
// the observer hears only of later changes.
AbaxViewEngine::AbaxViewEngine(const AbaxEngineServices& services, QObject* parent)
    : QObject(parent),
      m_clock(services.clock),
      m_settings(services.settings),
      m_abax(new Abaxulator(services, this)),
      m_lastActivity(services.clock.now())
{
    preferencesChanged();
    services.notifications.addObserver(this, AbaxPreferencesChanged,
                                       [this](const tovana::Notification&) { preferencesChanged(); });
}

AbaxViewEngine::~AbaxViewEngine() = default;

void AbaxViewEngine::preferencesChanged()
{
    m_hideKey = abaxKey(m_settings, AbaxHideKeyKey);
    m_lockKey = abaxKey(m_settings, AbaxLockKeyKey);
}

QString AbaxViewEngine::displayText() const
{
    return m_abax->string();
}

bool AbaxViewEngine::memoryFilled() const
{
    return m_abax->memoryFilled();
}

void AbaxViewEngine::keyDown(const QString& characters)
{
    if (characters.isEmpty())
        return;
    // Lower-casing lets a shifted "C" match a key stored as 99, "c".
    addCharacter(characters.front().toLower().unicode());
}

void AbaxViewEngine::addCharacter(char16_t character)
{
    // Tested first, so the hide key wins if the lock key has the same character. It returns before
    // senseActivity() and leaves the expression as it is.
    if (m_hideKey != AbaxNoKey && character == m_hideKey) {
        ageActivity();
        return;
    }
    if (m_lockKey != AbaxNoKey && character == m_lockKey)
        swapLock();
    else
        m_abax->addCharacter(character);
    senseActivity();
    emit displayChanged();
}

void AbaxViewEngine::clear()
{
    m_abax->clear();
    emit displayChanged();
}

void AbaxViewEngine::initiateTyping()
{
    m_escape = false;
    m_lock = false;
    senseActivity();
    if (abaxYes(m_settings, AbaxClearOnHideKey))
        clear();
}

void AbaxViewEngine::senseActivity()
{
    m_lastActivity = m_clock.now();
}

void AbaxViewEngine::ageActivity()
{
    m_escape = true;
    m_lock = false;
}

double AbaxViewEngine::secondsSinceLastActivity() const
{
    return double(m_lastActivity.msecsTo(m_clock.now())) / 1000.0;
}

QString AbaxViewEngine::stringForPasteboard() const
{
    return m_abax->string();
}

QString AbaxViewEngine::copy()
{
    const QString text = stringForPasteboard();
    // cut() comes through here too, so "Hide On Copy" also holds for a cut.
    if (abaxYes(m_settings, AbaxHideOnCopyKey))
        m_escape = true;
    return text;
}

QString AbaxViewEngine::cut()
{
    const QString text = copy();
    clear();
    return text;
}

bool AbaxViewEngine::readStringFromPasteboard(const QString& text)
{
    if (text.isEmpty())
        return false;
    // The whole text is checked before any of it is typed, so a refusal leaves the expression, the
    // activity time and the display as they were.
    const tovana::Result<QString> characters = checkPastedText(text);
    if (!characters) {
        tovana::logLine(lcCalculator(), u"Pasted text refused: "_s + characters.error());
        return false;
    }
    m_abax->typeExpression(*characters);
    senseActivity();
    emit displayChanged();
    return true;
}

void AbaxViewEngine::showAbax()
{
    emit showRequested();
}
