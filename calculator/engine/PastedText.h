#pragma once

#include "core/Result.h"

#include <QString>

// Text that reaches the calculator from outside (a paste, or a selection
// another program hands over to be calculated) is an expression, never keys:
// a "c" in it must not clear, nor an "l" lock, nor a standard calculation's
// key play it. It is taken whole or refused whole, before any of it is typed.
//
// Taken: digits, ".", "+", "-", "*", "/", "^", "(" and ")", with white space
// between them (the calculator's own display reads "1 + 2 * 3"), which is
// left out. Refused:
//  - every other character, "," among them: it is the decimal point to the
//    keyboard, but in text from elsewhere it is as likely a thousands
//    separator ("1,200"), so it is refused rather than guessed;
//  - text longer than maximumLength characters (looked at before anything
//    else, so a huge text costs nothing);
//  - brackets nested deeper than the tree takes them.
inline constexpr qsizetype AbaxMaximumPastedLength = 10000;

// The characters to type, or why the text is refused (the reason does not
// quote the text, which may be anything the user had selected).
tovana::Result<QString> checkPastedText(const QString& text);
