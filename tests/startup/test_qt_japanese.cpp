// Qt's own buttons and dialogs speak Japanese once the start-up has loaded
// Qt's catalogue: the data-folder question offers はい, いいえ and キャンセル,
// the buttons its text tells staff to press; the folder browser and the
// colour dialog are Japanese too.
#include "fixtures/Installation.h"
#include "menus/FrmMENRec.h"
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
#include <QDialog>
#include <QDir>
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
};

Seen nextModalDialog(const std::function<void()>& open)
{
    Seen seen;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        if (seen.dialogs++ > 0) {
            dialog->reject();
            return;
        }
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

// The logo's file dialog speaks Japanese, its file types included.
TEST_F(QtJapaneseTest, TheLogoFileDialogAndItsFileTypesAreJapanese)
{
    FrmSet* set = FrmSet::instance();
    set->show();
    const Seen dialog = nextModalDialog([&] { set->Command2->click(); });
    ASSERT_EQ(dialog.dialogs, 1);
    EXPECT_EQ(dialog.choices, (QStringList{"JPEG画像 (*.jpg)", "GIF画像 (*.gif)", "テキストファイル (*.txt)"}));
    // No word of English among what it shows.
    static const QRegularExpression english("\\b[A-Za-z]{3,}\\b");
    const QStringList texts = dialog.buttons + dialog.labels + dialog.headings;
    for (const QString& text : texts) {
        QString words = text;
        words.remove(QRegularExpression("\\([^)]*\\)")); // (&O), (*.jpg)
        EXPECT_FALSE(english.match(words).hasMatch()) << text.toStdString();
    }
    EXPECT_FALSE(dialog.headings.isEmpty());
}

} // namespace
