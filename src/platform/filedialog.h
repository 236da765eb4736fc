// The file and folder dialogs: Qt's own (never the desktop's, which speaks
// the machine's language), in Japanese throughout. Qt's catalogue gives
// their captions; the list's sizes and dates follow the program's locale,
// where the file model would write them in the machine's.
#pragma once

#include <QString>

class QWidget;

namespace filedialog {

// The file staff choose to open among the files filter lets through
// ("JPEG画像 (*.jpg);;…"), starting in folder (empty: the working folder);
// empty when they cancel.
QString openFile(QWidget* owner, const QString& caption, const QString& folder, const QString& filter);
// The folder staff choose, starting in folder; empty when they cancel.
QString existingFolder(QWidget* owner, const QString& caption, const QString& folder);

} // namespace filedialog
