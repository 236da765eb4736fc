// The reconversion record and the ANSI byte length it counts with.
#include "keyboard/Parts.h"

#include <QLineEdit>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

// Reads the index-th 32-bit little-endian field, so indexes 0 to 7 cover the 32-byte header.
quint32 field(const QByteArray& block, int index)
{
    return qFromLittleEndian<quint32>(block.constData() + 4 * index);
}

TEST(Reconversion, RecordHeaderAndStringForBothForms)
{
    struct Case {
        QString selection;
        Parts::RecordForm form;
        quint32 strLen, compLen;
        int blockSize;
        QByteArray string; // from byte 32, NUL included
    };
    // Expected bytes of the string part, compared as they are.
    const QByteArray kanjiAnsi = QByteArray("\x8a\xbf\x8e\x9a", 4) + QByteArray(1, '\0');
    const QByteArray kanjiWide = QByteArray("\x22\x6f\x57\x5b\x00\x00", 6);
    // The block size is 32 plus twice the selection's UTF-16 length plus 3, in both forms: ""
    // gives 35, 漢字 gives 39 and ｶﾅa gives 41. The string length counts the closing NUL, in bytes
    // for Ansi (4 + 1 = 5) and in characters for Wide (2 + 1 = 3). The composition length leaves
    // the NUL out.
    const Case cases[] = {
        {"", Parts::RecordForm::Ansi, 1, 0, 35, QByteArray(1, '\0')},
        {"", Parts::RecordForm::Wide, 1, 0, 35, QByteArray(2, '\0')},
        {"漢字", Parts::RecordForm::Ansi, 5, 4, 39, kanjiAnsi},
        {"漢字", Parts::RecordForm::Wide, 3, 2, 39, kanjiWide},
        {"ｶﾅa", Parts::RecordForm::Ansi, 4, 3, 41, QByteArray("\xb6\xc5" "a", 3) + QByteArray(1, '\0')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selection.toStdString() + (c.form == Parts::RecordForm::Ansi ? " ansi" : " wide"));
        const QByteArray block = Parts::ReconversionRecord(c.selection, c.form);
        ASSERT_EQ(block.size(), c.blockSize);
        EXPECT_EQ(field(block, 0), 32u); // the header alone
        EXPECT_EQ(field(block, 1), 0u);
        EXPECT_EQ(field(block, 2), c.strLen);
        EXPECT_EQ(field(block, 3), 32u);
        EXPECT_EQ(field(block, 4), c.compLen);
        EXPECT_EQ(field(block, 5), 0u);
        EXPECT_EQ(field(block, 6), c.compLen);
        EXPECT_EQ(field(block, 7), 0u);
        // The string starts at byte 32, right after the header.
        EXPECT_EQ(block.mid(32, c.string.size()), c.string);
        // The rest of the block stays zero.
        EXPECT_EQ(block.mid(32 + c.string.size()), QByteArray(block.size() - 32 - c.string.size(), '\0'));
    }
}

TEST(KeyboardReconversion, NoInputMethodOffersIt)
{
    for (auto way : {Parts::ReconversionWay::MessageProtocol, Parts::ReconversionWay::ReconversionString,
                     Parts::ReconversionWay::InputMethodLibrary})
        EXPECT_FALSE(Parts::InputMethodOffers(way));
    QLineEdit box;
    box.setText(QStringLiteral(u"かんじ"));
    box.selectAll();
    // No way is reported as offered, and ImeReconvert returns false, leaving both the box's text
    // and its whole selection as they were.
    EXPECT_FALSE(Parts::ImeReconvert(&box));
    EXPECT_EQ(box.text(), QStringLiteral(u"かんじ"));
    EXPECT_EQ(box.selectedText(), QStringLiteral(u"かんじ"));
}

} // namespace
