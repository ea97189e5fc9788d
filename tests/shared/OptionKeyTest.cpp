/*
 * Checks that the Option key counts as held exactly when Alt is among the modifiers the fake
 * keyboard reports, alone or with others, while AltGr does not count, because Qt has a modifier of
 * its own for it, GroupSwitchModifier.
 */
#include "OptionKey.h"
#include "input/FakeKeyboardState.h"

#include <gtest/gtest.h>

namespace {

TEST(OptionKey, IsHeldOnlyWhileAltIs)
{
    const struct {
        const char* name;
        Qt::KeyboardModifiers held;
        bool want;
    } cases[] = {
        {"nothing", Qt::NoModifier, false},
        {"Shift", Qt::ShiftModifier, false},
        {"Control", Qt::ControlModifier, false},
        {"Command (Meta)", Qt::MetaModifier, false},
        {"Shift, Control and Command", Qt::ShiftModifier | Qt::ControlModifier | Qt::MetaModifier, false},
        {"AltGr", Qt::GroupSwitchModifier, false},
        {"Alt", Qt::AltModifier, true},
        {"Alt with Control", Qt::AltModifier | Qt::ControlModifier, true},
        {"Alt on the keypad", Qt::AltModifier | Qt::KeypadModifier, true},
    };
    tovana::FakeKeyboardState keyboard;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        keyboard.set(c.held);
        EXPECT_EQ(OptionDown(keyboard), c.want);
    }
}

} // namespace
