/*
 * Builds push buttons whose whole face is one drawn picture: iconOf picks a standard style icon
 * for the word, facePicture paints that icon near the top with the word in bold under it, and
 * PictureButton sets the result as the button's icon. The word is also kept in the pictureWord
 * property, which PictureWord reads back.
 */
#include "customers/PictureButton.h"

#include <QApplication>
#include <QHash>
#include <QPainter>
#include <QStyle>

namespace customers {

namespace {

QStyle::StandardPixmap iconOf(const QString& word)
{
    static const QHash<QString, QStyle::StandardPixmap> icons{
        {QStringLiteral(u"削除"), QStyle::SP_TrashIcon},
        {QStringLiteral(u"閉じる"), QStyle::SP_DialogCloseButton},
        {QStringLiteral(u"保存"), QStyle::SP_DialogSaveButton},
        {QStringLiteral(u"クリア"), QStyle::SP_DialogResetButton},
        {QStringLiteral(u"戻る"), QStyle::SP_ArrowBack},
        {QStringLiteral(u"決定"), QStyle::SP_DialogApplyButton},
        {QStringLiteral(u"前"), QStyle::SP_ArrowLeft},
        {QStringLiteral(u"次"), QStyle::SP_ArrowRight},
        {QStringLiteral(u"直接入力"), QStyle::SP_FileDialogDetailedView},
    };
    // A word outside the table still gets a picture: the command-link icon.
    return icons.value(word, QStyle::SP_CommandLink);
}

// The icon above the word, drawn to fill the button's face.
QPixmap facePicture(const QString& word, const QSize& size, const QFont& font)
{
    QPixmap pm(size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    // Half the face height, kept between 16 and 40: a 72-high face gives 36, a 20-high face gives
    // 16.
    const int iconSide = std::max(16, std::min(size.height() / 2, 40));
    const QPixmap icon = QApplication::style()->standardIcon(iconOf(word)).pixmap(iconSide, iconSide);
    p.drawPixmap((size.width() - iconSide) / 2, 4, icon);
    QFont f = font;
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::black);
    p.drawText(QRect(0, iconSide + 4, size.width(), size.height() - iconSide - 6), Qt::AlignCenter, word);
    return pm;
}

} // namespace

QPushButton* PictureButton(QWidget* parent, const QString& name, const QString& word, const QRect& r)
{
    auto* b = new QPushButton(parent);
    b->setObjectName(name);
    b->setGeometry(r);
    b->setProperty("pictureWord", word);
    // A 4-pixel margin on each side; the face is drawn once, so a later font or size change does
    // not redraw it.
    const QSize face = r.size() - QSize(8, 8);
    b->setIcon(QIcon(facePicture(word, face, b->font())));
    b->setIconSize(face);
    return b;
}

QString PictureWord(const QPushButton* b)
{
    return b ? b->property("pictureWord").toString() : QString();
}

} // namespace customers
