// The address printing screen: its opener, the customer load, delete and
// correction in the list, the print dispatch, printed rows flagged and left
// out of the next print, print failures, and the prints read back as PDF.
#include "labels/FrmLabelP.h"
#include "labels/AddressLayouts.h"
#include "fixtures/Installation.h"
#include "fixtures/PdfText.h"
#include "fixtures/PrintQueue.h"
#include "order/FrmMain.h"
#include "platform/db.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/printer.h"
#include "platform/printqueues.h"
#include "platform/printsetup.h"
#include <QStringList>
#include <optional>

#include <QDir>
#include <functional>
#include <QFile>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <QTest>
#include <gtest/gtest.h>


namespace {

class FrmLabelPTest : public fixture::InstallationTest {
protected:
    void SetUp() override
    {
        InstallationTest::SetUp();
        printer::setPdfOnly(true);
        printsetup::scriptStart();
        m_oldDataHome = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", QFile::encodeName(folder() + "/private"));
    }
    void TearDown() override
    {
        printer::setPdfOnly(false);
        printer::setFailing(false);
        printer::setChosenPrinter(QString());
        printsetup::scriptStop();
        if (m_oldDataHome.isEmpty())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", m_oldDataHome);
        InstallationTest::TearDown();
    }

    void addCustomer(qint64 id, const QString& name, const QString& kana, const QString& postal,
                     const QString& address, const QString& building = {}, const QString& room = {})
    {
        db::Database d(file("SYSTEM.dat"), db::Mode::Shared);
        d.exec("INSERT INTO CUSTOMER (CUSID, CUSNAM, CUSNAK, CUSMAI, CUSADD, CUSBIL, CUSROO) VALUES (?, ?, ?, ?, ?, ?, ?)",
               {id, name, kana, postal, address, building, room});
    }
    // n customers 顧客01 …, read back in that order (kana descending).
    void addCustomers(int n)
    {
        db::Database d(file("SYSTEM.dat"), db::Mode::Shared);
        db::Transaction t(d);
        for (int k = 1; k <= n; ++k)
            d.exec("INSERT INTO CUSTOMER (CUSID, CUSNAM, CUSNAK, CUSMAI, CUSADD) VALUES (?, ?, ?, ?, ?)",
                   {k, QString("顧客%1").arg(k, 2, 10, QChar('0')), QString("ｶ%1").arg(999 - k),
                    QString("98000%1").arg(k, 2, 10, QChar('0')), QString("仙台市青葉区%1番町").arg(k)});
        t.commit();
    }
    FrmLabelP* open()
    {
        FrmLabelP* f = FrmLabelP::instance();
        f->show();
        return f;
    }
    FrmLabelP* openLoaded()
    {
        FrmLabelP* f = open();
        f->Command4->click();
        return f;
    }
    static void choose(FrmLabelP* f, const QString& paper) { f->Combo1->setCurrentText(paper); }
    static QString flags(const FrmLabelP* f)
    {
        QString s;
        for (int r = 1; r < f->List->Rows(); ++r)
            s += f->List->TextMatrix(r, labels::colFlag);
        return s;
    }
    static QStringList row(const FlexGrid* g, int r)
    {
        QStringList cells;
        for (int c = 0; c < g->Cols(); ++c)
            cells << g->TextMatrix(r, c);
        return cells;
    }
    QStringList printed() const { return QDir(printer::pdfFolder()).entryList({"*.pdf"}, QDir::Files, QDir::Name); }
    QString pdf(int k) const { return QDir(printer::pdfFolder()).filePath(printed().value(k)); }
    static QString pdfText(const QString& path, int page = 0)
    {
        QStringList args{"-layout"};
        if (page > 0)
            args << "-f" << QString::number(page) << "-l" << QString::number(page);
        QProcess p;
        p.start("pdftotext", args << path << "-");
        p.waitForFinished(20000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    static int pdfPages(const QString& path)
    {
        QProcess p;
        p.start("pdfinfo", {path});
        p.waitForFinished(20000);
        const auto m = QRegularExpression("Pages:\\s+(\\d+)").match(QString::fromUtf8(p.readAllStandardOutput()));
        return m.hasMatch() ? m.captured(1).toInt() : 0;
    }
    QString scratch() const { return folder() + "/private/TarvoniTests/Temp.xlsx"; }

    // The words of a PDF page with their boxes (points from the page's
    // top-left corner), as pdftotext -bbox reads them.
    struct Word {
        QString text;
        QRectF box;
    };
    static QVector<Word> pdfWords(const QString& path, int page)
    {
        QProcess p;
        p.start("pdftotext", {"-bbox", "-f", QString::number(page), "-l", QString::number(page), path, "-"});
        p.waitForFinished(20000);
        const QString html = QString::fromUtf8(p.readAllStandardOutput());
        static const QRegularExpression word(
            R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
        QVector<Word> words;
        for (auto it = word.globalMatch(html); it.hasNext();) {
            const auto m = it.next();
            words.push_back({m.captured(5), QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                                   QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))});
        }
        return words;
    }
    // The rectangle of the label whose first line is in (top, column) of a
    // sheet of that stock, on its printed page (points): the label column
    // with the narrow column on either side, the block's seven rows.
    static QRectF labelRect(const QString& stockName, int lastColumn, int top, int column)
    {
        const labels::LabelStock* stock = labels::FindLabelStock(stockName);
        xl::Workbook book;
        xl::Worksheet& ws = book.addWorksheet();
        labels::SetupLabelSheet(ws, labels::RoundedGeometry(stock->geometry));
        labels::SetA4Page(ws, stock->margins);
        labels::SetLabelPages(ws, stock->kind, lastColumn);
        const xl::PageSetup& page = ws.pageSetup();
        const double scale = page.scalePercent / 100.0;
        double left = 0, right = 0, upper = 0, lower = 0;
        for (int c = 1; c <= column + 1; ++c)
            (c < column - 1 ? left : right) += ws.columnPoints(c);
        for (int r = 1; r <= top + 5; ++r)
            (r < top - 1 ? upper : lower) += ws.paintedRowHeight(r);
        return QRectF(page.leftMargin + left * scale, page.topMargin + upper * scale, right * scale, lower * scale);
    }
    // The words inside rect, top to bottom and left to right, joined.
    static QString textIn(const QVector<Word>& words, const QRectF& rect)
    {
        QVector<Word> in;
        for (const Word& w : words)
            if (rect.contains(w.box.center()))
                in << w;
        std::sort(in.begin(), in.end(), [](const Word& a, const Word& b) {
            return std::abs(a.box.top() - b.box.top()) > 2 ? a.box.top() < b.box.top() : a.box.left() < b.box.left();
        });
        QString text;
        for (const Word& w : in)
            text += w.text;
        return text;
    }

private:
    QByteArray m_oldDataHome;
};

// ---------------------------------------------------------------- opening

// No control opens the screen: it is shown owned by the order screen, as
// the order screen would show it.
TEST_F(FrmLabelPTest, OpenedByTheOrderScreenWithTheNineteenPapersAndNoCustomer)
{
    FrmMain* m = FrmMain::instance();
    forms::showOwned(FrmLabelP::instance(), m);
    ASSERT_TRUE(FrmLabelP::loaded());
    FrmLabelP* f = FrmLabelP::instance();
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->parentWidget(), m);
    EXPECT_EQ(f->windowTitle(), "宛名印刷");

    ASSERT_EQ(f->Combo1->count(), 19);
    EXPECT_EQ(f->Combo1->itemText(0), "A-one12面28916");
    EXPECT_EQ(f->Combo1->itemText(14), "ヒサゴOP861");
    EXPECT_EQ(f->Combo1->itemText(15), "官製はがき");
    EXPECT_EQ(f->Combo1->itemText(18), "Ａ４封筒");
    EXPECT_EQ(f->Combo1->currentText(), "");
    EXPECT_EQ(f->List->Rows(), 1);
    EXPECT_EQ(row(f->List, 0),
              QStringList({"", "顧客名", "担当者", "〒", "住所1", "住所2", "カスタマーバーコード処理コード"}));
    EXPECT_EQ(f->List->ColWidth(1), 1800);
    EXPECT_EQ(f->List->ColWidth(4), 3495); // 3500 twips in whole pixels
    EXPECT_TRUE(f->List->isColumnHidden(labels::colFlag));
    EXPECT_TRUE(f->List->isColumnHidden(labels::colContact));
    EXPECT_EQ(f->List->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(f->Label2->text(), FrmLabelP::kHint);
    EXPECT_EQ(f->labelCount(), 1);

    // A second opening shows the same screen.
    forms::showOwned(FrmLabelP::instance(), m);
    EXPECT_EQ(FrmLabelP::instance(), f);
}

TEST_F(FrmLabelPTest, ClosingResetsTheCountAndDiscardsTheList)
{
    addCustomers(3);
    FrmLabelP* f = openLoaded();
    EXPECT_EQ(f->labelCount(), 4);
    f->Command3->click();
    forms::flushUnloaded();
    EXPECT_FALSE(FrmLabelP::loaded());
    EXPECT_EQ(open()->labelCount(), 1);
    EXPECT_EQ(FrmLabelP::instance()->List->Rows(), 1);

    f = openLoaded();
    f->close();
    forms::flushUnloaded();
    EXPECT_FALSE(FrmLabelP::loaded());
    EXPECT_EQ(open()->labelCount(), 1);
    EXPECT_EQ(FrmLabelP::instance()->List->Rows(), 1);
}

// ---------------------------------------------------------------- the load

TEST_F(FrmLabelPTest, LoadListsEveryCustomerByKanaDescending)
{
    addCustomer(1, "佐藤　花子", "サトウハナコ", "9800811", "仙台市青葉区一番町3-1-5", "グランハイツ", "503");
    addCustomer(2, "阿部　一郎", "アベイチロウ", "", "宮城県/仙台市/青葉区/2-2/余り", "", "");
    addCustomer(3, "渡辺　誠", "ワタナベマコト", "980-0011", "", "コーポ", "101");
    addCustomer(0, "見本", "ンンン", "1234567", "x"); // key 0 is not listed
    FrmLabelP* f = openLoaded();

    ASSERT_EQ(f->List->Rows(), 4);
    EXPECT_EQ(row(f->List, 1), QStringList({"0", "渡辺　誠", "", "980-0011", "", "", ""}));
    EXPECT_EQ(row(f->List, 2),
              QStringList({"0", "佐藤　花子", "", "980-0811", "仙台市青葉区一番町3-1-5", "グランハイツ503", ""}));
    EXPECT_EQ(row(f->List, 3), QStringList({"0", "阿部　一郎", "", "", "仙台市青葉区", "2-2  ", ""}));
    EXPECT_EQ(f->labelCount(), 4);
    EXPECT_EQ(f->Label1->text(), "3人");
    EXPECT_TRUE(msgbox::shown().isEmpty());
    EXPECT_NE(f->List->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_FALSE(f->List->cellEditable(0, 1));
    EXPECT_TRUE(f->List->cellEditable(1, 1));

    // A new load replaces the rows, flags and colours.
    f->List->setTextMatrix(1, labels::colFlag, "1");
    f->List->setCellBackColor(1, 1, Qt::red);
    exec("SYSTEM.dat", "DELETE FROM CUSTOMER WHERE CUSID = 2");
    f->Command4->click();
    EXPECT_EQ(f->List->Rows(), 3);
    EXPECT_EQ(flags(f), "00");
    EXPECT_NE(f->List->cellBackColor(1, 1), QColor(Qt::red));
    EXPECT_EQ(f->labelCount(), 3);
    EXPECT_EQ(f->Label1->text(), "2人");
}

TEST_F(FrmLabelPTest, LoadWithoutCustomersSaysSo)
{
    FrmLabelP* f = openLoaded();
    ASSERT_EQ(msgbox::shown().size(), 1);
    EXPECT_EQ(msgbox::shown()[0].text, "該当がありません。");
    EXPECT_EQ(msgbox::shown()[0].title, "検索結果");
    EXPECT_EQ(msgbox::shown()[0].style, msgbox::Style::Exclamation);
    EXPECT_EQ(f->List->Rows(), 1);
    EXPECT_EQ(f->Label1->text(), "0人");
    EXPECT_EQ(f->labelCount(), 1);
}

TEST_F(FrmLabelPTest, FailedLoadKeepsTheListAndItsCountTogether)
{
    addCustomers(3);
    FrmLabelP* f = openLoaded();
    exec("SYSTEM.dat", "ALTER TABLE CUSTOMER RENAME TO CUSTOMER_OLD");
    f->Command4->click();
    ASSERT_EQ(msgbox::shown().size(), 1);
    EXPECT_EQ(msgbox::shown()[0].text, "システムエラー（SL)");
    EXPECT_EQ(msgbox::shown()[0].title, "システムエラー");
    EXPECT_EQ(msgbox::shown()[0].style, msgbox::Style::Critical);
    EXPECT_EQ(f->List->Rows(), 4);
    EXPECT_EQ(f->labelCount(), 4);
    EXPECT_EQ(f->Label1->text(), "3人");
}

// ---------------------------------------------------------------- delete

TEST_F(FrmLabelPTest, DeleteAsksAndRemovesTheClickedRow)
{
    addCustomers(4);
    FrmLabelP* f = openLoaded();

    // Nothing clicked yet: nothing happens.
    f->Command2->click();
    EXPECT_TRUE(msgbox::shown().isEmpty());

    f->List->clickCell(2, 1);
    EXPECT_EQ(f->mSelectedRow, 2);
    msgbox::scriptAnswer(msgbox::No);
    f->Command2->click();
    ASSERT_EQ(msgbox::shown().size(), 2);
    EXPECT_EQ(msgbox::shown()[0].text, "顧客02をリストから削除してもいいですか？");
    EXPECT_EQ(msgbox::shown()[0].style, msgbox::Style::YesNoQuestion);
    EXPECT_EQ(msgbox::shown()[1].text, "リストからの削除を中断します。");
    EXPECT_EQ(msgbox::shown()[1].title, "作業中断");
    EXPECT_EQ(f->List->Rows(), 5);

    msgbox::clearShown();
    msgbox::scriptAnswer(msgbox::Yes);
    f->Command2->click();
    EXPECT_EQ(msgbox::shown().size(), 1);
    ASSERT_EQ(f->List->Rows(), 4);
    EXPECT_EQ(f->List->TextMatrix(1, 1), "顧客01");
    EXPECT_EQ(f->List->TextMatrix(2, 1), "顧客03");
    EXPECT_EQ(f->List->TextMatrix(3, 1), "顧客04");
    EXPECT_EQ(f->labelCount(), 4);
    EXPECT_EQ(f->Label1->text(), "3人");
    EXPECT_EQ(f->mSelectedRow, 2);

    // The last row.
    f->List->clickCell(3, 1);
    msgbox::scriptAnswer(msgbox::Yes);
    f->Command2->click();
    EXPECT_EQ(f->List->Rows(), 3);
    EXPECT_EQ(f->List->TextMatrix(2, 1), "顧客03");
    EXPECT_EQ(f->Label1->text(), "2人");

    // A row left selected from a longer list.
    msgbox::clearShown();
    f->Command2->click();
    ASSERT_EQ(msgbox::shown().size(), 1);
    EXPECT_EQ(msgbox::shown()[0].text, "システムエラーの為行を削除出来ませんでした。");
    EXPECT_EQ(msgbox::shown()[0].title, "システムエラー");
    EXPECT_EQ(f->List->Rows(), 3);
    EXPECT_EQ(f->labelCount(), 3);
}

TEST_F(FrmLabelPTest, DeletedRowTakesItsPrintedFlagAlong)
{
    addCustomers(3);
    FrmLabelP* f = openLoaded();
    // Row 2 printed, then row 1 removed: 顧客02 stays printed, 顧客03 waits.
    f->List->setTextMatrix(2, labels::colFlag, "1");
    f->List->setCellBackColor(2, 1, QColor(255, 0, 100));
    f->List->clickCell(1, 1);
    msgbox::scriptAnswer(msgbox::Yes);
    f->Command2->click();
    EXPECT_EQ(row(f->List, 1).mid(0, 2), QStringList({"1", "顧客02"}));
    EXPECT_EQ(f->List->cellBackColor(1, 1), QColor(255, 0, 100));
    EXPECT_EQ(row(f->List, 2).mid(0, 2), QStringList({"0", "顧客03"}));

    choose(f, "Ａ４封筒");
    f->Command1->click();
    ASSERT_EQ(printed().size(), 1);
    EXPECT_TRUE(pdfText(pdf(0)).contains("顧客03 様"));
}

// ---------------------------------------------------------------- printing

TEST_F(FrmLabelPTest, PrintNeedsAPaperAndIgnoresTextsThatNameNone)
{
    addCustomers(2);
    FrmLabelP* f = openLoaded();
    f->Label2->setText("x");
    f->Command1->click();
    ASSERT_EQ(msgbox::shown().size(), 1);
    EXPECT_EQ(msgbox::shown()[0].text, "出力する用紙を選択して下さい。");
    EXPECT_EQ(msgbox::shown()[0].title, "操作エラー");
    EXPECT_EQ(f->Label2->text(), "x");

    for (const char* typed : {"A-one12面", "a-one12面28916", "A4封筒"}) {
        choose(f, typed);
        f->Command1->click();
    }
    EXPECT_TRUE(printed().isEmpty());
    EXPECT_EQ(flags(f), "00");
    EXPECT_EQ(f->Label2->text(), FrmLabelP::kHint);
    EXPECT_EQ(msgbox::shown().size(), 1);
}

TEST_F(FrmLabelPTest, LabelSheetPrintsWaitingRowsOnceAndFlagsThem)
{
    addCustomer(1, "佐藤商店", "ｱ3", "9800811", "宮城県/仙台市青葉区/一番町/3-1-5", "グランハイツ", "503");
    for (int k = 2; k <= 15; ++k)
        addCustomer(k, QString("顧客%1").arg(k), QString("ｱ2%1").arg(99 - k), "", "");
    FrmLabelP* f = openLoaded();
    ASSERT_EQ(f->labelCount(), 16);
    f->List->setTextMatrix(1, labels::colContact, "田中"); // a corrected cell prints as corrected
    f->List->setTextMatrix(3, labels::colFlag, "1");       // already printed: no position
    f->List->setTextMatrix(4, labels::colFlag, "");        // no number: waits

    choose(f, "A-one12面28916");
    f->Command1->click();
    EXPECT_TRUE(msgbox::shown().isEmpty());
    EXPECT_EQ(f->Label2->text(), FrmLabelP::kHint);
    ASSERT_EQ(printed().size(), 1);
    EXPECT_EQ(flags(f), QString(15, '1'));
    for (int r : {1, 2, 4, 15})
        for (int c = labels::colName; c <= labels::colBarcode; ++c) {
            EXPECT_EQ(f->List->cellBackColor(r, c), QColor(255, 0, 100)) << r << "," << c;
            EXPECT_EQ(f->List->cellForeColor(r, c), QColor(Qt::white)) << r << "," << c;
        }
    EXPECT_NE(f->List->cellBackColor(3, 1), QColor(255, 0, 100));

    // 14 labels: twelve on the first page group, two on the second.
    const QString file = pdf(0);
    EXPECT_EQ(pdfPages(file), 2);
    const QString page1 = pdfText(file, 1);
    EXPECT_TRUE(page1.contains("〒980-0811")) << page1.toStdString();
    EXPECT_TRUE(page1.contains("区一番町"));
    EXPECT_TRUE(page1.contains("3-1-5 グランハイツ503") || page1.contains("3-1-5  グランハイツ503"));
    EXPECT_TRUE(page1.contains("佐藤商店 御中"));
    EXPECT_TRUE(page1.contains("田中 様"));
    EXPECT_TRUE(page1.contains("顧客2 様"));
    EXPECT_FALSE(page1.contains("顧客3 様")); // flagged before
    EXPECT_TRUE(page1.contains("顧客13 様"));
    EXPECT_FALSE(page1.contains("顧客14 様"));
    const QString page2 = pdfText(file, 2);
    EXPECT_TRUE(page2.contains("顧客14 様"));
    EXPECT_TRUE(page2.contains("顧客15 様"));

    // The sheet is kept as the scratch workbook.
    EXPECT_TRUE(QFile::exists(scratch()));

    // A second print of the same list prints nothing.
    f->Command1->click();
    EXPECT_EQ(printed().size(), 1);
    // A new load makes every row printable again.
    f->Command4->click();
    EXPECT_EQ(flags(f), QString(15, '0'));
}

// Two labels side by side, each with a long line: the address runs off the
// right edge of its label and the building name leftwards into the label
// beside it unless they are made smaller or wrapped.
TEST_F(FrmLabelPTest, LongLinesStayWholeInsideTheirOwnLabel)
{
    const QString address = "宮城県仙台市青葉区一番町四丁目1番25号 東北グランドビルディング本館 北側通用口横 受付経由 総務部 営業第二課分室";
    ASSERT_EQ(address.size(), 59);
    const QString building = "グランドメゾン仙台一番町サウスタワーレジデンス東館";
    addCustomer(1, "長い住所商店", "ﾝ9", "9800811", address);
    for (int k = 2; k <= 6; ++k)
        addCustomer(k, QString("顧客%1").arg(k), QString("ﾝ%1").arg(9 - k), "", "仙台市");
    addCustomer(7, "長い建物様", "ﾝ1", "9800812", "仙台市青葉区一番町", building, "1203");
    FrmLabelP* f = openLoaded();
    const QString stock = "A-one12面28916";
    choose(f, stock);
    f->Command1->click();
    EXPECT_TRUE(msgbox::shown().isEmpty()) << msgbox::shownTexts().join("\n").toStdString();
    ASSERT_EQ(printed().size(), 1);

    const QVector<Word> words = pdfWords(pdf(0), 1);
    const QRectF left = labelRect(stock, 6, 2, 2), right = labelRect(stock, 6, 2, 6);
    ASSERT_LT(left.right(), right.left());
    const auto blanksOut = [](QString t) { return t.remove(' ').remove(QChar(0x3000)); };
    // Every word of the two long lines inside its own label's rectangle
    // (words of three characters or more that only one of them holds; the
    // short address of the right label is part of the long one), and the
    // lines whole.
    const QString longAddress = blanksOut(address), longBuilding = blanksOut(building + "1203");
    int checked = 0;
    for (const Word& w : words) {
        if (w.text.size() < 3 || QString("仙台市青葉区一番町").contains(w.text))
            continue;
        const bool first = longAddress.contains(w.text), second = longBuilding.contains(w.text);
        if (first == second)
            continue;
        EXPECT_TRUE((first ? left : right).contains(w.box.adjusted(1, 1, -1, -1)))
            << w.text.toStdString() << " " << w.box.left() << ".." << w.box.right();
        ++checked;
    }
    EXPECT_GE(checked, 2);
    EXPECT_TRUE(textIn(words, left).contains(blanksOut(address))) << textIn(words, left).toStdString();
    EXPECT_TRUE(textIn(words, right).contains(blanksOut(building + "1203"))) << textIn(words, right).toStdString();
}

// On stocks whose sheet is printed scaled down, a line made smaller to fit
// is still 7 points or more on the paper; each word stays in its label, no
// word overlaps another, and the picture shows each one as its text reads.
TEST_F(FrmLabelPTest, LabelLinesAreSevenPointsOrMoreOnThePaper)
{
    const QString address = "宮城県仙台市青葉区一番町四丁目1番25号 東北グランドビルディング本館";
    addCustomer(1, "長い住所商店", "ﾝ9", "9800811", address);
    FrmLabelP* f = openLoaded();
    int scaled = 0;
    for (const labels::LabelStock& stock : labels::LabelStocks()) {
        xl::Workbook book;
        xl::Worksheet& ws = book.addWorksheet();
        labels::SetupLabelSheet(ws, labels::RoundedGeometry(stock.geometry));
        labels::SetA4Page(ws, stock.margins);
        if (labels::LabelPageScale(ws, stock.kind) >= 1)
            continue;
        ++scaled;
        QDir(printer::pdfFolder()).removeRecursively();
        f->Command4->click();
        choose(f, stock.name);
        f->Command1->click();
        ASSERT_EQ(printed().size(), 1) << stock.name.toStdString();
        const QVector<Word> words = pdfWords(pdf(0), 1);
        const QRectF label = labelRect(stock.name, 2, 2, 2);
        QVector<fixture::PdfWord> all;
        for (const Word& w : words) {
            EXPECT_GE(w.box.height() / 1.444, 6.95) << stock.name.toStdString() << ": " << w.text.toStdString();
            EXPECT_TRUE(label.contains(w.box.adjusted(0.5, 0.5, -0.5, -0.5)))
                << stock.name.toStdString() << ": " << w.text.toStdString();
            all.push_back({1, w.box, w.text});
        }
        const QStringList faults = fixture::wordFaults(all, fixture::pdfPicture(pdf(0), 1, 203), 203);
        EXPECT_TRUE(faults.isEmpty()) << stock.name.toStdString() << "\n" << faults.join('\n').toStdString();
    }
    EXPECT_GE(scaled, 1) << "a stock printed scaled down";
}

// A queue prints text in whole dots of its printer: lines made smaller or
// wrapped to stay in their label are 7 points or more and inside the label
// as a queue at 203 dpi, one at 300 dpi and a PDF file print them. The
// first address wraps at the smallest size; the others, one a half-width
// digit longer than the one before, at the largest that holds two lines,
// their first lines ending at different places, some of them just inside.
TEST_F(FrmLabelPTest, LabelLinesFitAtTheResolutionOfThePrint)
{
    QStringList addresses{"宮城県仙台市青葉区一番町四丁目1番25号 東北グランドビルディング本館 北側通用口横 受付経由 "
                          "総務部 営業第二課分室第三係"};
    for (int k = 1; k <= 9; ++k)
        addresses << "宮城県仙台市青葉区一番町四丁目" + QString(k, '1') + "番地 東北グランドビルディング本館";
    for (int k = 0; k < addresses.size(); ++k)
        addCustomer(k + 1, QString("顧客%1").arg(k), QString("ﾝ%1").arg(99 - k), "9800811", addresses[k]);
    FrmLabelP* f = openLoaded();
    for (int dpi : {0, 203, 300}) {
        std::optional<PrintQueue> queue;
        int sheets = 0;
        if (dpi) {
            queue.emplace(dpi, PrintQueue::kA4);
            if (const QString why = queue->start(); !why.isEmpty())
                GTEST_SKIP() << why.toStdString();
            printer::setPdfOnly(false);
            printer::setInstalledPrinters(std::nullopt);
            printer::setChosenPrinter(queue->name());
            // Read in the background once chosen.
            ASSERT_TRUE(printqueues::waitForReads(60000));
        }
        for (const QString stock : {"A-one12面28916", "A-one10面28178"}) {
            const std::string where = stock.toStdString() + (dpi ? " at " + std::to_string(dpi) + " dpi" : " as PDF");
            QDir(printer::pdfFolder()).removeRecursively();
            f->Command4->click();
            choose(f, stock);
            f->Command1->click();
            ASSERT_TRUE(msgbox::shown().isEmpty()) << where << ": " << msgbox::shownTexts().join("\n").toStdString();
            // What the queue was sent: the scheduler's copy of the job, once
            // handed over.
            ASSERT_TRUE(QTest::qWaitFor(printer::handedOver, 60000)) << where;
            const QString file = queue ? queue->sentDocuments().value(sheets++) : pdf(0);
            ASSERT_FALSE(file.isEmpty()) << where << ": nothing printed\n" << (queue ? queue->log().toStdString() : "");
            const QVector<Word> words = pdfWords(file, 1);
            // The labels of the first page group, where the cursor puts them.
            QVector<QRectF> labelRects;
            labels::LabelCursor cursor(labels::FindLabelStock(stock)->kind);
            for (int k = 0; k < addresses.size(); ++k, cursor.advance())
                labelRects << labelRect(stock, 6, cursor.row(), cursor.column());
            for (const Word& w : words) {
                EXPECT_GE(w.box.height() / 1.444, 7) << where << ": " << w.text.toStdString();
                const QRectF inner = w.box.adjusted(0.5, 0.5, -0.5, -0.5);
                EXPECT_TRUE(std::any_of(labelRects.begin(), labelRects.end(),
                                        [&](const QRectF& r) { return r.contains(inner); }))
                    << where << ": " << w.text.toStdString() << " " << w.box.left() << ".." << w.box.right();
            }
            for (int k = 0; k < addresses.size(); ++k)
                EXPECT_TRUE(textIn(words, labelRects[k]).contains(QString(addresses[k]).remove(' ')))
                    << where << ": " << addresses[k].toStdString();
        }
    }
}

// A line that cannot be fitted even small and wrapped is cut at the
// label's edge, and the operator is told whose labels before they print.
TEST_F(FrmLabelPTest, LabelsThatCannotHoldALineAreNamedBeforePrinting)
{
    const QString address = QString("宮城県仙台市青葉区一番町四丁目1番25号 ").repeated(5);
    addCustomer(1, "長すぎる住所商店", "ﾝ9", "9800811", address);
    addCustomer(2, "普通の商店", "ﾝ8", "9860832", "石巻市泉町1-2");
    FrmLabelP* f = openLoaded();
    choose(f, "A-one12面28916");
    f->Command1->click();
    ASSERT_EQ(msgbox::shownTexts(), QStringList{FrmLabelP::kLabelsCut + "\r\n長すぎる住所商店"});
    EXPECT_EQ(msgbox::shown()[0].style, msgbox::Style::Exclamation);
    ASSERT_EQ(printed().size(), 1);
    EXPECT_EQ(flags(f), "11");
    const QRectF label = labelRect("A-one12面28916", 2, 2, 2);
    for (const Word& w : pdfWords(pdf(0), 1))
        if (address.contains(w.text))
            EXPECT_TRUE(label.contains(w.box.adjusted(1, 1, -1, -1))) << w.text.toStdString();
    // The beginning of the address is printed.
    EXPECT_TRUE(textIn(pdfWords(pdf(0), 1), label).contains("宮城県仙台市青葉区一番町四丁目1番25号"));
}

TEST_F(FrmLabelPTest, FullSheetsStartAnotherAndEmptyOnesAreNotPrinted)
{
    addCustomers(49);
    FrmLabelP* f = openLoaded();
    choose(f, "ヒサゴGB861");
    f->Command1->click();
    ASSERT_EQ(printed().size(), 2);
    EXPECT_EQ(pdfPages(pdf(0)), 4);
    EXPECT_TRUE(pdfText(pdf(0)).contains("顧客48 様"));
    EXPECT_EQ(pdfPages(pdf(1)), 1);
    EXPECT_TRUE(pdfText(pdf(1)).contains("顧客49 様"));
    EXPECT_EQ(flags(f), QString(49, '1'));

    // 48 rows fill one sheet exactly; no empty sheet follows.
    f->Command4->click();
    f->List->setTextMatrix(49, labels::colFlag, "1");
    f->Command1->click();
    EXPECT_EQ(printed().size(), 3);

    // A ten-label stock: 40 to a sheet.
    f->Command4->click();
    choose(f, "A-one10面28173");
    f->Command1->click();
    ASSERT_EQ(printed().size(), 5);
    EXPECT_TRUE(pdfText(pdf(3)).contains("顧客40 様"));
    EXPECT_FALSE(pdfText(pdf(3)).contains("顧客41 様"));
    EXPECT_TRUE(pdfText(pdf(4)).contains("顧客49 様"));
}

TEST_F(FrmLabelPTest, SecondLabelLayoutHandsTheRestToTheChosenStock)
{
    addCustomers(50);
    FrmLabelP* f = openLoaded();
    choose(f, "A-one10面28173");
    f->PrintLabelSheetAlt();
    ASSERT_EQ(printed().size(), 2);
    EXPECT_TRUE(pdfText(pdf(0)).contains("顧客48 様"));
    EXPECT_FALSE(pdfText(pdf(0)).contains("顧客49 様"));
    EXPECT_TRUE(pdfText(pdf(1)).contains("顧客50 様"));
    EXPECT_EQ(flags(f), QString(50, '1'));

    // Few rows: one sheet of its own geometry, no hand-over.
    f->Command4->click();
    for (int r = 6; r <= 50; ++r)
        f->List->setTextMatrix(r, labels::colFlag, "1");
    f->PrintLabelSheetAlt();
    EXPECT_EQ(printed().size(), 3);
    EXPECT_EQ(flags(f), QString(50, '1'));
}

TEST_F(FrmLabelPTest, EnvelopesAndPostcardsPrintOnePagePerWaitingRow)
{
    addCustomer(1, "佐藤商店", "ｱ3", "9800811", "宮城県/仙台市青葉区/一番町/3-1-5", "グランハイツ", "503");
    addCustomer(2, "鈴木", "ｱ2", "", "");
    addCustomer(3, "高橋", "ｱ1", "9800011", "仙台市青葉区上杉1-1");
    FrmLabelP* f = openLoaded();
    f->List->setTextMatrix(1, labels::colContact, "田中");
    f->List->setTextMatrix(2, labels::colFlag, "1");

    choose(f, "横長封筒");
    f->Command1->click();
    ASSERT_EQ(printed().size(), 2);
    EXPECT_EQ(pdfPages(pdf(0)), 1);
    const QString first = pdfText(pdf(0));
    EXPECT_TRUE(first.contains("〒980-0811"));
    EXPECT_TRUE(first.contains("佐藤商店 御中"));
    EXPECT_TRUE(first.contains("田中 様"));
    const QString second = pdfText(pdf(1));
    EXPECT_TRUE(second.contains("高橋 様"));
    EXPECT_TRUE(second.contains("上杉1-1")) << second.toStdString(); // 青 comes back as its radical
    EXPECT_FALSE(second.contains("佐藤商店"));
    EXPECT_EQ(flags(f), "111");

    // Every paper leaves out what another printed.
    for (const char* paper : {"Ａ４封筒", "官製はがき", "年賀・暑中"}) {
        choose(f, paper);
        f->Command1->click();
    }
    EXPECT_EQ(printed().size(), 2);

    f->Command4->click();
    choose(f, "年賀・暑中");
    f->Command1->click();
    ASSERT_EQ(printed().size(), 5);
    const QString card = pdfText(pdf(2));
    EXPECT_TRUE(card.contains(QRegularExpression("9\\s*8\\s*0\\s*0\\s*8\\s*1\\s*1"))) << card.toStdString();
    EXPECT_TRUE(card.contains("佐藤商店 様"));
    EXPECT_TRUE(pdfText(pdf(3)).contains("鈴木 様"));
}

// Envelopes and postcards keep every line on the card, smaller or wrapped;
// a card that cannot hold a line is named before anything is printed.
TEST_F(FrmLabelPTest, EnvelopesAndPostcardsKeepEveryLineOnTheCard)
{
    const QString building = "グランドメゾン仙台一番町サウスタワーレジデンス東館北側棟エントランス北館受付窓口";
    const QString address = "宮城県仙台市青葉区一番町四丁目1番25号 東北グランドビルディング本館 北側通用口横 受付経由 "
                            "総務部 営業第二課分室 担当窓口 株式会社サンプル商事 仙台支店 第三営業部 御中";
    ASSERT_EQ(building.size(), 40);
    ASSERT_GE(address.size(), 80);
    addCustomer(1, "長い建物様", "ｱ3", "9800811", "仙台市青葉区一番町", building, "1203");
    addCustomer(2, "長い住所商店", "ｱ2", "9800812", address);
    addCustomer(3, "長すぎる住所商店", "ｱ1", "9800813", address.repeated(8));
    const struct {
        const char* paper;
        std::function<void(xl::Worksheet&)> setup;
        int lastColumn;
    } cards[] = {
        {"Ａ４封筒", [](xl::Worksheet& ws) { labels::SetupEnvelope(ws, labels::kA4Envelope); }, 2},
        {"横長封筒", [](xl::Worksheet& ws) { labels::SetupEnvelope(ws, labels::kLandscapeEnvelope); }, 2},
        {"官製はがき", [](xl::Worksheet& ws) { labels::SetupPostcard(ws, labels::kOfficialPostcard); }, 11},
        {"年賀・暑中", [](xl::Worksheet& ws) { labels::SetupPostcard(ws, labels::kGreetingPostcard); }, 11},
    };
    FrmLabelP* f = openLoaded();
    for (const auto& card : cards) {
        QDir(printer::pdfFolder()).removeRecursively();
        msgbox::clearShown();
        f->Command4->click();
        choose(f, card.paper);
        f->Command1->click();
        // Named before printing: the one whose line is cut.
        EXPECT_EQ(msgbox::shownTexts(), QStringList{FrmLabelP::kCardsCut + "\r\n長すぎる住所商店"}) << card.paper;
        ASSERT_EQ(printed().size(), 3) << card.paper;
        EXPECT_EQ(flags(f), "111") << card.paper;
        // The card: its columns from the page's margin, down the page (a
        // line wrapped makes its row higher).
        xl::Workbook book;
        xl::Worksheet& ws = book.addWorksheet();
        card.setup(ws);
        double width = 0;
        for (int c = 1; c <= card.lastColumn; ++c)
            width += ws.columnPoints(c);
        const QRectF rect(ws.pageSetup().leftMargin, ws.pageSetup().topMargin, width,
                          297 * 72 / 25.4 - ws.pageSetup().topMargin - ws.pageSetup().bottomMargin);
        for (int k = 0; k < 3; ++k) {
            QVector<fixture::PdfWord> words = fixture::pdfWords(pdf(k));
            const QStringList faults = fixture::wordFaults(words, fixture::pdfPicture(pdf(k), 1, 150), 150, rect);
            EXPECT_TRUE(faults.isEmpty()) << card.paper << " " << k << "\n" << faults.join('\n').toStdString();
            QString text;
            for (const fixture::PdfWord& w : words)
                text += w.text;
            const auto blanksOut = [](QString t) { return t.remove(' ').remove(QChar(0x3000)); };
            if (k == 0)
                EXPECT_TRUE(text.contains(blanksOut(building + "1203"))) << card.paper << " " << text.toStdString();
            if (k == 1)
                EXPECT_TRUE(text.contains(blanksOut(address))) << card.paper << " " << text.toStdString();
        }
    }
}

TEST_F(FrmLabelPTest, FailedPrintIsReportedAndLeavesTheRowsWaiting)
{
    addCustomers(3);
    FrmLabelP* f = openLoaded();
    printer::setFailing(true);
    for (const char* paper : {"A-one12面28175", "Ａ４封筒", "官製はがき"}) {
        msgbox::clearShown();
        choose(f, paper);
        f->Command1->click();
        ASSERT_EQ(msgbox::shown().size(), 1) << paper;
        EXPECT_EQ(msgbox::shown()[0].text, FrmLabelP::kPrintFailed);
        EXPECT_EQ(msgbox::shown()[0].title, "システムエラー");
        EXPECT_EQ(msgbox::shown()[0].style, msgbox::Style::Critical);
        EXPECT_EQ(flags(f), "000") << paper;
        EXPECT_NE(f->List->cellBackColor(1, 1), QColor(255, 0, 100));
        EXPECT_EQ(f->Label2->text(), FrmLabelP::kHint);
    }
    EXPECT_TRUE(printed().isEmpty());

    printer::setFailing(false);
    msgbox::clearShown();
    f->Command1->click();
    EXPECT_TRUE(msgbox::shown().isEmpty());
    EXPECT_EQ(printed().size(), 3);
    EXPECT_EQ(flags(f), "111");
}

TEST_F(FrmLabelPTest, PrinterSetUpChoosesThePrinterSilently)
{
    FrmLabelP* f = open();
    printsetup::scriptAnswer(QString("事務所のプリンタ"));
    f->Command5->click();
    EXPECT_EQ(printsetup::shownCount(), 1);
    EXPECT_EQ(printer::chosenPrinter(), "事務所のプリンタ");

    printsetup::scriptAnswer(std::nullopt); // cancelled
    f->Command5->click();
    EXPECT_EQ(printsetup::shownCount(), 2);
    EXPECT_EQ(printer::chosenPrinter(), "事務所のプリンタ");
    EXPECT_TRUE(msgbox::shown().isEmpty());
}

} // namespace

TEST_F(FrmLabelPTest, LoadFailingAtItsFirstCustomerLeavesNoEmptyRows)
{
    addCustomers(3);
    FrmLabelP* f = openLoaded();
    // The old list goes once the customers are being read; a customer the
    // load cannot read leaves no blank rows standing for it.
    // The room field of every customer now fails as it is read.
    exec("SYSTEM.dat", "ALTER TABLE CUSTOMER RENAME COLUMN CUSROO TO CUSROO_OLD");
    exec("SYSTEM.dat", "ALTER TABLE CUSTOMER ADD COLUMN CUSROO TEXT AS (json('not json'))");
    f->Command4->click();
    ASSERT_EQ(msgbox::shown().size(), 1);
    EXPECT_EQ(msgbox::shown()[0].text, "システムエラー（SL)");
    EXPECT_EQ(f->List->Rows(), 1);
    EXPECT_EQ(f->labelCount(), 1);
    EXPECT_EQ(f->Label1->text(), "0人");

    choose(f, "A-one12面28916");
    f->Command1->click();
    EXPECT_TRUE(printed().isEmpty());
}
