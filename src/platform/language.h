// Qt's own texts in Japanese, whatever the machine's locale: the buttons of
// message and input boxes (はい, いいえ, キャンセル) and the file, folder and
// colour dialogs.
#pragma once

namespace language {

// Loads Qt's Japanese catalogue (Debian package qt6-translations-l10n) into
// the application once; false, and logged, where it is not installed.
bool installQtJapanese();
// Takes it out again (tests).
void removeQtJapanese();

} // namespace language
