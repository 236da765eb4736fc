#include "fixtures/PdfText.h"
#include "platform/PdfTextMap.h"

#include <QBuffer>
#include <QFile>
#include <QFont>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Texts as staff type them: ideographs that Noto CJK draws with the glyph of
// a radical, the katakana middle dot, the full-width tilde. (pdftotext gives
// every blank as " ", so the ideographic space is checked by its name.)
const QStringList kTyped{"日曜日", "一番町", "発行日", "合計金額", "西口", "民家",
                         "麦茶",   "青葉区", "ナカ・ムラ", "9:00～", "2026/12/11"};

// A PDF as Qt's writer makes it: each text on its own line, in the regular
// and the bold cut.
QByteArray qtPdf(const QStringList& texts)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter pdf(&buffer);
        pdf.setResolution(300);
        QPainter p(&pdf);
        QFont font("Noto Sans CJK JP");
        font.setPointSize(12);
        int y = 100;
        for (bool bold : {false, true}) {
            font.setBold(bold);
            p.setFont(font);
            for (const QString& t : texts)
                p.drawText(QPointF(100, y += 80), t);
        }
    }
    return bytes;
}

QString textOf(const QByteArray& pdf)
{
    QTemporaryDir dir;
    QFile f(dir.filePath("t.pdf"));
    f.open(QIODevice::WriteOnly);
    f.write(pdf);
    f.close();
    return fixture::pdfText(f.fileName());
}

// Every object the cross-reference table names starts where it says.
void expectCrossReferenceHolds(const QByteArray& pdf)
{
    const auto sx = QRegularExpression("startxref\\s+(\\d+)").match(QString::fromLatin1(pdf.right(64)));
    ASSERT_TRUE(sx.hasMatch());
    const qsizetype xref = sx.captured(1).toLongLong();
    ASSERT_TRUE(pdf.mid(xref).startsWith("xref\n0 "));
    const qsizetype entries = pdf.indexOf('\n', xref + 5) + 1;
    const int objects = pdf.mid(xref + 7, entries - xref - 8).toInt();
    ASSERT_GT(objects, 1);
    for (int i = 1; i < objects; ++i) {
        const qsizetype offset = pdf.mid(entries + qsizetype(i) * 20, 10).toLongLong();
        EXPECT_TRUE(pdf.mid(offset).startsWith(QByteArray::number(i) + " 0 obj")) << "object " << i;
    }
}

TEST(PdfTextMap, PrintedTextReadsBackAsTyped)
{
    const QByteArray typed = pdftext::withTypedText(qtPdf(kTyped));
    const QStringList lines = textOf(typed).split('\n');
    for (const QString& t : kTyped)
        EXPECT_EQ(lines.filter(QRegularExpression("^\\s*" + QRegularExpression::escape(t) + "\\s*$")).size(), 2)
            << t.toStdString() << "\n" << lines.join('\n').toStdString();
    expectCrossReferenceHolds(typed);
}

TEST(PdfTextMap, RadicalsAndSpacesAreNamedByWhatTextUses)
{
    const QRawFont font = QRawFont::fromFont(QFont("Noto Sans CJK JP"));
    ASSERT_TRUE(font.isValid());
    const struct {
        char16_t lowest, typed;
    } cases[] = {
        {0x2F47, u'日'}, {0x2F00, u'一'}, {0x2FA6, u'金'}, {0x2EC4, u'西'}, {0x2003, u'　'},
        {0x2027, u'・'}, {0x0009, u' '},  {u'A', u'A'},   {u'〜', u'～'}, {0x2215, u'／'},
    };
    for (const auto& c : cases)
        EXPECT_EQ(int(pdftext::typedCharacter(font, c.lowest)), int(c.typed)) << int(c.lowest);
}

// One glyph draws the wave dash and the full-width tilde: the text names it
// by the one the document prints.
TEST(PdfTextMap, TheWaveDashIsKeptWhereTheDocumentPrintsIt)
{
    const QRawFont font = QRawFont::fromFont(QFont("Noto Sans CJK JP"));
    ASSERT_TRUE(font.isValid());
    EXPECT_EQ(int(pdftext::typedCharacter(font, u'〜', "9:00〜17:00")), int(u'〜'));
    EXPECT_EQ(int(pdftext::typedCharacter(font, u'〜', "9:00～17:00")), int(u'～'));
    for (const QString& t : {QString("9:00〜17:00"), QString("9:00～17:00")}) {
        const QString text = textOf(pdftext::withTypedText(qtPdf({t}), t));
        EXPECT_TRUE(text.contains(t)) << t.toStdString() << "\n" << text.toStdString();
    }
}

// Characters beyond the Basic Multilingual Plane, one or several in a
// document, beside the ideographs of the plane, read back whole: 𠮷 (U+20BB7),
// 𩸽 (U+29E3D), 𠮟 (U+20B9F).
TEST(PdfTextMap, CharactersBeyondTheBasicPlaneReadBackWhole)
{
    const QStringList documents[] = {
        {"𠮷田"},
        {"𠮷田様", "𩸽の塩焼き", "𠮟る", "𠮷野𩸽"},
    };
    for (const QStringList& texts : documents) {
        const QByteArray typed = pdftext::withTypedText(qtPdf(texts), texts.join('\n'));
        const QStringList lines = textOf(typed).split('\n');
        for (const QString& t : texts)
            EXPECT_EQ(lines.filter(QRegularExpression("^\\s*" + QRegularExpression::escape(t) + "\\s*$")).size(), 2)
                << t.toStdString() << "\n" << lines.join('\n').toStdString();
        expectCrossReferenceHolds(typed);
    }
}

TEST(PdfTextMap, WhatIsNoPdfOfQtsComesBackUnchanged)
{
    const QByteArray pdf = qtPdf({"日曜日"});
    for (const QByteArray& odd : {QByteArray(), QByteArray("%PDF-1.4\nnothing"), pdf.left(pdf.size() / 2),
                                  QByteArray(pdf).replace("xref\n0 ", "xref\n1 ")})
        EXPECT_EQ(pdftext::withTypedText(odd), odd);
}

} // namespace
