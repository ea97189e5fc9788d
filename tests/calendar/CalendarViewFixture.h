#pragma once

#include "myCalView.h"

#include "Environment.h"
#include "TestSupport.h"
#include "TovanaPrefs.h"
#include "bundle/Bundle.h"
#include "contacts/RecordingAddressBook.h"
#include "settings/SettingsDomain.h"
#include "time/VirtualClock.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <memory>

// A view on a private home and a virtual clock (15 June 2025, noon UTC),
// with a recording address book and the strings table the deliverables carry.
class CalendarViewTest : public ::testing::Test {
protected:
    CalendarViewTest()
    {
        view = std::make_unique<myCalView>(
            CalendarViewServices{clock, addressBook, settings, stringsBundle()});
        view->resize(800, 600);
    }

    static tovana::Bundle stringsBundle()
    {
        const tovana::Result<tovana::Bundle> bundle = tovana::Bundle::atPath(QStringLiteral(CALENDAR_STRINGS_BUNDLE));
        EXPECT_TRUE(bundle.ok()) << bundle.error().toStdString();
        return bundle ? *bundle : tovana::Bundle();
    }

    // The view drawn into an image of its size on a transparent ground.
    QImage draw(bool onScreen = true)
    {
        QImage image(view->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        view->drawRect(painter, QRectF(QPointF(0, 0), QSizeF(view->size())), onScreen);
        return image;
    }

    MonthGeometry::Layout layoutOf() const
    {
        MonthGeometry::Layout layout;
        layout.across = view->cntH();
        layout.down = view->cntV();
        layout.weekNumbers = view->showWeekNum() != 0;
        layout.firstDay = view->firstDay();
        return layout;
    }

    // The header heights the view measures with its fonts.
    MonthGeometry::HeaderHeights heightsOf() const
    {
        return {QFontMetricsF(*view->fonts().CalYearFont).height(),
                QFontMetricsF(*view->fonts().CalDayOfWeekFont).height()};
    }

    tovana::test::ScopedXdgHome home;
    tovana::VirtualClock clock{utc(2025, 6, 15, 12, 0)};
    tovana::RecordingAddressBook addressBook;
    tovana::SettingsDomain& settings = tovana::SettingsDomain::named(appTovanaPrefs);
    std::unique_ptr<myCalView> view;
};
