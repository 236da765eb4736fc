// Kana folding for searches: hiragana, full-width katakana and half-width
// katakana (with its separate voiced marks) all fold to full-width
// katakana, so a reading typed either way finds the same customers.
#pragma once

#include <QString>

namespace kana {

QString fold(const QString& text);

} // namespace kana
