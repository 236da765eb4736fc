// Qt's own buttons and dialogs speak Japanese once the start-up has loaded
// Qt's catalogue: the data-folder question offers はい, いいえ and キャンセル,
// the buttons its text tells staff to press; the folder browser and the
// colour dialog are Japanese too.
#include "fixtures/Installation.h"
#include "menus/FrmMENRec.h"
#include "platform/appfont.h"
#include "platform/language.h"
#include "platform/msgbox.h"
#include "reports/FrmNIPP1.h"
#include "startup/FrmSet.h"
#include "startup/FrmStart.h"
#include "startup/frmPath.h"
#include "statistics/FrmTotal2.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QRegularExpression>
#include <QToolButton>
#include <QTreeView>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// What the first modal dialog that open() shows says: its window title, its
// buttons' and labels' texts. Every modal dialog is closed as by Esc.
struct Seen {
    int dialogs = 0;
    QString title;
    QStringList buttons;
    QStringList labels;
    QStringList choices;  // a file dialog's file types
    QStringList headings; // its lists' column headings
    QStringList cells;    // a file dialog's list: every shown cell but the names
    QStringList dates;    // its last-modified column
    QStringList cut;      // its cells too wide for their column
};

// A file dialog's detail list once it has read its folder: the cells of
// every shown column but the names, and the dates apart; empty while the
// folder is being read.
bool readFileList(const QDialog* dialog, Seen& seen)
{
    const auto* list = dialog->findChild<QTreeView*>("treeView");
    if (!list || !list->isVisible() || !list->model())
        return true;
    const QAbstractItemModel* model = list->model();
    const QModelIndex root = list->rootIndex();
    const int rows = model->rowCount(root);
    if (rows == 0)
        return false;
    const int dateColumn = model->columnCount(root) - 1;
    for (int r = 0; r < rows; ++r)
        for (int c = 1; c < model->columnCount(root); ++c) {
            if (list->isColumnHidden(c))
                continue;
            const QString cell = model->index(r, c, root).data().toString();
            if (c == dateColumn && cell.isEmpty())
                return false;
            seen.cells << cell;
            if (c == dateColumn)
                seen.dates << cell;
            // Wider than its column, or its column reaching past the list's
            // right edge, where only scrolling would show the rest.
            const QModelIndex index = model->index(r, c, root);
            if (list->sizeHintForIndex(index).width() > list->columnWidth(c)
                || list->visualRect(index).right() >= list->viewport()->width())
                seen.cut << cell;
        }
    return seen.cut.isEmpty();
}

Seen nextModalDialog(const std::function<void()>& open)
{
    Seen seen;
    int waited = 0;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        if (seen.dialogs > 0) {
            dialog->reject();
            return;
        }
        // A file dialog reads its folder after it shows.
        Seen list;
        if (!readFileList(dialog, list) && ++waited < 300)
            return;
        ++seen.dialogs;
        seen.cells = list.cells;
        seen.dates = list.dates;
        seen.cut = list.cut;
        seen.title = dialog->windowTitle();
        for (const QAbstractButton* b : dialog->findChildren<QAbstractButton*>())
            if (b->isVisible() && !b->text().isEmpty())
                seen.buttons << b->text();
        for (const QLabel* l : dialog->findChildren<QLabel*>())
            if (l->isVisible() && !l->text().isEmpty())
                seen.labels << l->text();
        if (const auto* types = dialog->findChild<QComboBox*>("fileTypeCombo"))
            for (int i = 0; i < types->count(); ++i)
                seen.choices << types->itemText(i);
        for (const QHeaderView* h : dialog->findChildren<QHeaderView*>())
            if (h->isVisible() && h->model())
                for (int i = 0; i < h->count(); ++i)
                    if (!h->isSectionHidden(i))
                        seen.headings << h->model()->headerData(i, h->orientation()).toString();
        dialog->reject();
    });
    poll.start();
    open();
    return seen;
}

class QtJapaneseTest : public fixture::SampleShopTest {
protected:
    void SetUp() override
    {
        fixture::SampleShopTest::SetUp();
        ASSERT_TRUE(language::installQtJapanese());
        // The real boxes and dialogs, not the script.
        msgbox::scriptStop();
    }
    void TearDown() override
    {
        language::removeQtJapanese();
        fixture::SampleShopTest::TearDown();
    }
};

TEST_F(QtJapaneseTest, TheDataFolderQuestionOffersTheButtonsItsTextNames)
{
    QDir().mkpath(file("mnt/share"));
    fixture::execSql(file("SETPORT.dat"), "UPDATE PATH SET PATH = '" + file("mnt/share") + "/'");
    FrmStart* menu = nullptr;
    const Seen box = nextModalDialog([&] { menu = FrmStart::instance(); });
    EXPECT_EQ(box.dialogs, 1);
    EXPECT_EQ(box.title, "データフォルダ");
    ASSERT_FALSE(box.labels.isEmpty());
    EXPECT_TRUE(box.labels.join("\n").contains("「はい」: もう一度接続します。"));
    EXPECT_EQ(box.buttons, (QStringList{"はい(&Y)", "いいえ(&N)", "キャンセル"}));
    // Esc answers キャンセル: the start stops.
    EXPECT_TRUE(menu->mustExit());
}

TEST_F(QtJapaneseTest, TheFolderBrowserAndTheColourDialogAreJapanese)
{
    // The counter is at rest for 参照 once the settings screen is closed.
    FrmSet::unload();
    frmPath* path = frmPath::instance();
    path->show();
    const Seen browser = nextModalDialog([&] { path->CmdOk->click(); });
    EXPECT_EQ(browser.title, "フォルダの選択");
    EXPECT_TRUE(browser.buttons.contains("キャンセル")) << browser.buttons.join("|").toStdString();
    EXPECT_FALSE(browser.buttons.contains("Cancel")) << browser.buttons.join("|").toStdString();
    EXPECT_FALSE(browser.labels.contains("Look in:")) << browser.labels.join("|").toStdString();

    FrmMENRec* menus = FrmMENRec::instance();
    menus->show();
    menus->Command1[0]->click();
    const Seen colour = nextModalDialog([&] { menus->Command2[1]->click(); });
    EXPECT_TRUE(colour.buttons.contains("キャンセル")) << colour.buttons.join("|").toStdString();
    EXPECT_FALSE(colour.buttons.contains("Cancel")) << colour.buttons.join("|").toStdString();
    EXPECT_FALSE(colour.labels.contains("&Basic colors")) << colour.labels.join("|").toStdString();
}

// The calendars name months and weekdays in Japanese whatever the
// machine's locale (the tests run under the C locale): the month calendar of
// the daily report and the calendar a date picker drops down.
TEST_F(QtJapaneseTest, CalendarsNameMonthsAndWeekdaysInJapanese)
{
    FrmTotal2* totals = FrmTotal2::instance();
    FrmNIPP1* report = FrmNIPP1::instance();
    const QList<QCalendarWidget*> calendars{totals->DTP3->calendarWidget(), report->MonthView1};
    const QStringList weekdays{"月", "火", "水", "木", "金", "土", "日"};
    for (QCalendarWidget* calendar : calendars) {
        SCOPED_TRACE(calendar->parentWidget()->objectName().toStdString());
        calendar->setCurrentPage(2026, 12);
        const auto* month = calendar->findChild<QToolButton*>("qt_calendar_monthbutton");
        ASSERT_NE(month, nullptr);
        EXPECT_EQ(month->text(), "12月");
        const auto* days = calendar->findChild<QAbstractItemView*>("qt_calendar_calendarview");
        ASSERT_NE(days, nullptr);
        // The heading row; the week numbers' column, where it shows, has none.
        QStringList names;
        for (int c = 0; c < days->model()->columnCount(); ++c)
            if (const QString name = days->model()->index(0, c).data().toString(); !name.isEmpty())
                names << name;
        EXPECT_EQ(names.size(), 7);
        for (const QString& name : names)
            EXPECT_TRUE(weekdays.contains(name)) << name.toStdString();
    }
}

// The logo's file dialog (管理者設定 → 参照) and the data-folder browser
// (ネットワーク設定 → 参照) speak Japanese throughout, whatever the machine's
// locale (the tests run under C.UTF-8): captions, file types, the kinds of
// the files listed and their dates, each shown whole.
TEST_F(QtJapaneseTest, TheFileAndFolderDialogsAreJapaneseThroughout)
{
    // Both dialogs open on a folder with a folder and a picture in it: the
    // logo's in the working folder, the browser in the home folder.
    const QString home = file("home");
    ASSERT_TRUE(QDir().mkpath(home + "/写真"));
    QFile picture(home + "/logo.jpg");
    ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
    picture.write("JFIF");
    picture.close();
    const QByteArray homeBefore = qgetenv("HOME");
    const QString workingBefore = QDir::currentPath();
    qputenv("HOME", QFile::encodeName(home));
    QDir::setCurrent(home);
    // The program's font, in which the dates are widest.
    const QFont fontBefore = QApplication::font();
    appfont::apply();
    const auto restore = qScopeGuard([&] {
        qputenv("HOME", homeBefore);
        QDir::setCurrent(workingBefore);
        QApplication::setFont(fontBefore);
    });
    FrmSet* set = FrmSet::instance();
    set->show();
    const Seen logo = nextModalDialog([&] { set->Command2->click(); });
    ASSERT_EQ(logo.dialogs, 1);
    EXPECT_EQ(logo.choices, (QStringList{"JPEG画像 (*.jpg)", "GIF画像 (*.gif)", "テキストファイル (*.txt)"}));
    // The counter is at rest for 参照 once the settings screen is closed.
    FrmSet::unload();
    frmPath* path = frmPath::instance();
    path->show();
    const Seen folder = nextModalDialog([&] { path->CmdOk->click(); });
    ASSERT_EQ(folder.dialogs, 1);
    // The picture and the folder; the browser lists folders only.
    EXPECT_EQ(logo.dates.size(), 2);
    EXPECT_EQ(folder.dates.size(), 1);

    // A word with a small letter: "Folder", "bytes", "Dec" (not "JPEG").
    static const QRegularExpression english("\\b(?=[A-Za-z]*[a-z])[A-Za-z]{2,}\\b");
    // yyyy/MM/dd H:mm, as the Japanese locale writes a date and time short.
    static const QRegularExpression japaneseDate("^\\d{4}/\\d{2}/\\d{2} \\d{1,2}:\\d{2}$");
    for (const Seen& dialog : {logo, folder}) {
        SCOPED_TRACE(dialog.title.toStdString());
        EXPECT_FALSE(dialog.headings.isEmpty());
        EXPECT_FALSE(dialog.dates.isEmpty());
        // No word of English among what it shows.
        const QStringList texts = dialog.buttons + dialog.labels + dialog.headings + dialog.cells;
        for (const QString& text : texts) {
            QString words = text;
            words.remove(QRegularExpression("\\([^)]*\\)")); // (&O), (*.jpg)
            EXPECT_FALSE(english.match(words).hasMatch()) << text.toStdString();
        }
        for (const QString& date : dialog.dates)
            EXPECT_TRUE(japaneseDate.match(date).hasMatch()) << date.toStdString();
        EXPECT_EQ(dialog.cut.join("|").toStdString(), "");
    }
}

} // namespace
