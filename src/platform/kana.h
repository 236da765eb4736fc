// Kana folding for searches: hiragana, full-width katakana and half-width
// katakana (with its separate voiced marks) all fold to full-width
// katakana, so a reading typed either way finds the same customers.
#pragma once

#include <QString>

namespace kana {

QString fold(const QString& text);

// The text with its last character replaced by its partner in `to` when it
// stands in `from` (the two tables pair up by position); else unchanged.
// The screens' voiced, semi-voiced and small-kana keys are such tables.
QString replaceLast(const QString& text, QStringView from, QStringView to);

} // namespace kana
