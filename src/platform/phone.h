// Telephone numbers as staff and callers write them: "022-555-7777",
// "022 555 7777", "(022)555-7777" and "０２２５５５７７７７" are one number.
// Numbers are compared by their digits; a number is stored with its digits
// and whatever else it holds, without the separators between them.
#pragma once

#include <QString>

namespace phone {

// The digits of text in order, full-width digits as half-width ones;
// every other character dropped.
QString digits(const QString& text);

// The text with full-width digits as half-width ones and the separators
// (blanks, hyphens, long-vowel marks used as hyphens, minus signs,
// parentheses, full stops) dropped; every other character kept.
QString withoutSeparators(const QString& text);

// Whether a and b are one number: both have digits, and the same ones.
bool sameNumber(const QString& a, const QString& b);

// Whether c is one of the separators withoutSeparators drops.
bool isSeparator(QChar c);

// Whether every character of text is a digit (half- or full-width) or a
// separator: what a box for a telephone number or a postal code takes.
bool onlyDigitsAndSeparators(const QString& text);

} // namespace phone
