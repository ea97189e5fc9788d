#pragma once

#include "bundle/Bundle.h"
#include "log/Log.h"
#include "menubar/MenuExtra.h"
#include "menubar/MenuExtraView.h"

#include <QFont>
#include <QString>

namespace tovana {
class KeyboardState;
}

// The menu-bar item skeleton of the suite's to-do list and application
// switcher: the width the extra sets, the debug switch read at load, and the
// factory that makes the extra with the real services of its process.
class MenuExtraBase : public tovana::MenuExtra {
    Q_OBJECT

public:
    explicit MenuExtraBase(const QString& bundlePath, QObject* parent = nullptr);

    // Stores the width (device-independent pixels) and makes it the extra's
    // length in the bar.
    void SetViewWidth(double width);
    // The last width set; 0 before the first.
    double extraWidth() const { return m_extraWidth; }

    // The debug level of the plug-in: 2 when Option is held while it loads,
    // else 0.
    static void setDebugFromOptionKey(const tovana::KeyboardState& keyboard);

    // The factory's shape: null, with a log line, when bundlePath is not a
    // bundle; otherwise a new Extra(bundlePath, services) made with the real
    // services of the process, which become the extra's child and so go
    // with it.
    template <class Extra, class SystemServices>
    static tovana::MenuExtra* createWithSystemServices(const QString& bundlePath, const QLoggingCategory& category,
                                                       const QString& className)
    {
        const tovana::Result<tovana::Bundle> bundle = tovana::Bundle::atPath(bundlePath);
        if (!bundle) {
            logRefusedBundle(category, className, bundle.error());
            return nullptr;
        }
        auto* real = new SystemServices;
        auto* extra = new Extra(bundlePath, real->services());
        real->setParent(extra);
        return extra;
    }

private:
    static void logRefusedBundle(const QLoggingCategory& category, const QString& className, const QString& reason);

    double m_extraWidth = 0;
};

// The view of such an extra: its image at x 2, vertically centred (drawn
// over a highlight while the menu is down), and the title, when there is
// one, in the bold 14-point system font at x 24 (at x 0 without an image).
// A release inside the view with the expected click count is logged.
class MenuExtraBaseView : public tovana::MenuExtraView {
    Q_OBJECT

public:
    // viewName names the view in its log lines ("VeskMenuView"); they go to
    // category.
    MenuExtraBaseView(tovana::MenuExtra* extra, const QString& viewName, const QLoggingCategory& category);

    void drawRect(QPainter& painter, const QRectF& rect) override;
    void mouseUp(const tovana::MenuExtraMouseEvent& event) override;

    void setClickCount(int count) { m_clickCount = count; }
    int clickCount() const { return m_clickCount; }

    // The title's font.
    static QFont titleFont();

protected:
    const QLoggingCategory& category() const { return m_category; }

private:
    QString m_viewName;
    const QLoggingCategory& m_category;
    int m_clickCount = 2;
};
