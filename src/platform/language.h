// Qt's own texts in Japanese, whatever the machine's locale: the buttons of
// message and input boxes (はい, いいえ, キャンセル), the file, folder and
// colour dialogs, and the calendars' month and weekday names (the program's
// locale is Japanese).
#pragma once

namespace language {

// Makes Japanese (Japan) the default locale of every widget made from now
// on, and loads Qt's Japanese catalogue (Debian package
// qt6-translations-l10n) into the application once, with the few words it
// lacks (the kinds of entries a file dialog lists); false, and logged, where
// the catalogue is not installed (the locale is set all the same).
bool installQtJapanese();
// Takes both out again (tests).
void removeQtJapanese();

} // namespace language
