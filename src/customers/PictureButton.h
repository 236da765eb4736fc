// The picture buttons of the customer screens: no caption text; the face is
// a picture of an icon with the button's word (削除, 閉じる, 保存, クリア,
// 戻る, 決定, 前, 次, 直接入力) under it.
#pragma once

#include <QPushButton>
#include <QRect>
#include <QString>

namespace customers {

QPushButton* PictureButton(QWidget* parent, const QString& name, const QString& word, const QRect& r);

// The word a picture button shows (tests and tools read it).
QString PictureWord(const QPushButton* b);

} // namespace customers
