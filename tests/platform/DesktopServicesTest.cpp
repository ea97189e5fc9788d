/*
 * Checks which addresses may be opened, first through the shared rule checkAddress and then
 * through the recording fake, which must apply the same kind of refusal and keep only what it
 * accepted.
 */
#include "TestSupport.h"

#include "desktop/RecordingDesktopServices.h"

#include <QUrl>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using tovana::DesktopServices;

// Addresses come from settings and network replies; only web and mail
// addresses may reach the desktop's handlers.
TEST(DesktopServices, OpensOnlyWebAndMailAddresses)
{
    const struct {
        const char* address;
        bool opens;
    } cases[] = {
        {"https://www.weather.com/search/search?where=Paris,France", true},
        {"http://example.org/", true},
        {"HTTPS://EXAMPLE.ORG/", true},
        {"mailto:support@example.org?subject=Tovana", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"x-scheme-handler://anything", false},
        {"https:///no-host", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(DesktopServices::checkAddress(QUrl(QString::fromUtf8(c.address))).ok(), c.opens);
    }
}

TEST(DesktopServices, TheRecordingFakeRefusesWhatTheDesktopWouldRefuse)
{
    tovana::RecordingDesktopServices desktop;
    EXPECT_TRUE(desktop.openAddress(QUrl(u"https://example.org/a b"_s)).ok());
    EXPECT_FALSE(desktop.openAddress(QUrl(u"file:///tmp"_s)).ok());
    // Only the accepted address is recorded, with its space percent-encoded.
    ASSERT_EQ(desktop.requests().size(), 1);
    EXPECT_EQ(desktop.requests().first().path, u"https://example.org/a%20b"_s);
}
