// The receipt and the order slip of a stored order, and the settings
// screen's sample receipt and store copy, laid out on worksheets; the frame
// that prints a laid-out document and keeps it as the scratch workbook.
// No widgets: the order comes as a plain record.
#pragma once

#include "platform/Workbook.h"
#include "platform/printer.h"
#include "shared/Module1.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <utility>

namespace printing {

// One order line as the order screen shows it: the item text (the item
// and its additions joined by "*"), the quantity and the amount ("#,##0").
struct OrderLine {
    QString text;
    QString quantity;
    QString amount;
};

// Everything the receipt and the slip print of a stored order.
struct PrintedOrder {
    QVector<OrderLine> lines;
    QString itemCount;  // 点数
    QString total;      // with tax, "#,##0"
    QString tax;        // included consumption tax
    QString slipNumber; // the day's slip number, as text
    QString staff;
    int orderType = 5;  // 0 店頭, 1 店頭持帰, 2 出前, 3 社員, 5 not chosen
    QString customerName, address, building, room, phone, deliveryMemo;
    // The customer's points as the order stored them.
    QString pointsBalance; // after this order
    QString pointsEarned;  // by this customer (their share of a shared order)
    QString pointsUsed;
    bool birthdayPointsIncluded = false;
};

// What the receipt takes from the settings.
struct ReceiptSettings {
    QString logoPath;
    QString title;
    QStringList headers; // up to five; "" leaves a line out
    QStringList footers; // up to three
    bool changeTable = false;
    bool pointsBlock = false;
};

// The two lines of the change table for a total (texts of the change from
// the next thousand, and from the notes that cover the total); "" where
// the total has none.
std::pair<QString, QString> changeLines(double total);
// The numeric value of a setting: the whole text as a number (grouping
// commas allowed), 0 when it is empty or no number.
double settingNumber(const QString& text);

void layoutReceipt(xl::Worksheet& ws, const PrintedOrder& order, const ReceiptSettings& settings, const QDate& today,
                   const QString& printTime);
void layoutSlip(xl::Worksheet& ws, const PrintedOrder& order, bool deliveryCopy, bool changeTable, const QDate& today,
                const QString& printTime);

// The settings screen's samples: the receipt from the ten receipt boxes
// (logo path, title, five headers, three footers) and the store copy, both
// with fixed sample lines; the tax from the saved rate.
void layoutSampleReceipt(xl::Worksheet& ws, const QStringList& boxes, const QString& taxRate, const QDate& today,
                         const QString& printTime);
void layoutSampleStoreCopy(xl::Worksheet& ws, const QString& taxRate, const QDate& today, const QString& printTime);
// Tax included in the sample total of 3,000 yen at a rate (0 when the rate
// is no number).
qint64 sampleTax(const QString& taxRate);

// Told as a document goes to the printer: just before its hand-over begins
// (printer::Job::setHanding: to a queue once the queue's earlier documents
// were, so later than it is made), with the PDF it becomes ("" on a
// printer), and at once when the printer has taken it, before anything
// else is done.
// With ended, how the document ended is told there once, and nothing
// through printed: a failure at once, a queue's ending once the print
// system refused it or its job there ended, printed or not
// (printer::Job::finish); its maker tells staff.
struct DocumentProgress {
    std::function<void(const QString& file)> handing;
    std::function<void()> printed;
    QString reservedFile; // the PDF the document becomes, when reserved (printer::reservePdf)
    QString jobTitle;     // its title in the print system; "" its own
    std::function<void(const printer::Ending&)> ended;
    printer::WaitNotice waitNotice; // what staff are told while it waits for the print system
    QObject* context = nullptr;     // its maker's while this lives (printer::Job::setContext)
    QString caption;                // what staff call it when told of it; "" its title
    // Told once the print system took it, with its job's id (printer::Job::setTaken).
    std::function<void(const QString& job)> taken;
};

// One document run: a new workbook whose first sheet `layout` fills, the
// page set-up (portrait on roll paper 80 mm wide, margins 0 but the bottom
// one, header and footer 1 cm), then by `output`: 1 printed, and kept as
// the scratch workbook when `keepScratch`; 0 kept and shown; others
// nothing. Never throws: every failure is logged and the run goes on with
// its next step. Gives why the document was not printed, for the staff;
// "" when it was printed or was not to be printed.
QString runDocument(const QString& title, double bottomMarginCm, int output, bool keepScratch,
                    const std::function<void(xl::Worksheet&)>& layout, const DocumentProgress& progress = {});

// The documents of one print run that were not printed, and why, told to
// the staff in one notice.
class PrintFailures {
public:
    // A document of the run and why it was not printed ("" when it was).
    void add(const QString& document, const QString& reason);
    // Every document of another run, its name after prefix.
    void addAll(const PrintFailures& other, const QString& prefix);
    bool empty() const { return mFailures.isEmpty(); }
    // Each document that was not printed (with how many of it) and why; ""
    // when every one was printed.
    QString notice() const;

private:
    QVector<std::pair<QString, QString>> mFailures;
};

// What staff are told when the documents of the slips named (their
// numbers, "6" or "6（2026/12/10）") have waited a few seconds for the print
// system: that they will print once it answers; recorded, that a program
// ended before is told at the next start. documents names them ("伝票",
// "レシート", "伝票とレシート"; "" both).
QString PrinterWaitNotice(const QStringList& slips, const QString& documents, bool recorded);

// The documents of an order's print run.
enum class Document { StoreSlip, DeliverySlip, Receipt };
// What the commit prints of an order on the settings given, in order: the
// store copies of the slip, for a delivery one slip more (the delivery copy
// when it follows two store copies), then the receipt.
QVector<Document> RunDocuments(const PrintedOrder& order, const Module1::Settings& settings);

// What the receipt prints beside the order, as the settings say.
ReceiptSettings ReceiptSettingsOf(const Module1::Settings& settings);

// Told as a run goes, by the document's place in the run: as runDocument
// tells it, and when the document was not printed.
// With ended, each document's end is told there once (DocumentProgress),
// and nothing through printed, failed or the run's failures.
struct RunProgress {
    std::function<void(int document, const QString& file)> handing;
    std::function<void(int document)> printed;
    std::function<void(int document)> failed;
    // The PDF name reserved for the document, "" for none.
    std::function<QString(int document)> reservedFile;
    // The document's title in the print system, "" its own.
    std::function<QString(int document)> jobTitle;
    std::function<void(int document, const printer::Ending& ending)> ended;
    // What staff are told while the run's documents wait for the print
    // system: one notice for them all.
    printer::WaitNotice waitNotice;
    // The run is its maker's while this lives (printer::Job::setContext).
    QObject* context = nullptr;
    // Told once the print system took the document, with its job's id.
    std::function<void(int document, const QString& job)> taken;
};

// The print run of a stored order: of `documents`, those whose places `due`
// lists, in the run's order, each by runDocument. While the print system
// has not named its default printer (printer::defaultKnown) a document to
// be printed is not: it fails as a printer that does not answer, rather
// than wait in memory. Never throws.
struct OrderRun {
    PrintFailures failures; // what was not printed, and why
    bool deliveryCopy = false; // the last slip was the delivery copy
};
OrderRun PrintDocuments(const PrintedOrder& order, const Module1::Settings& settings, const QDate& today,
                        const QString& printTime, const QVector<Document>& documents, const QVector<int>& due,
                        const RunProgress& progress = {});
// The same with the receipt's texts and switches given (those of the shop
// the order was stored in, whatever shop the counter works in by then).
OrderRun PrintDocuments(const PrintedOrder& order, const ReceiptSettings& receipt, const QDate& today,
                        const QString& printTime, const QVector<Document>& documents, const QVector<int>& due,
                        const RunProgress& progress = {});

} // namespace printing
