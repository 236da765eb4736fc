// Qt's own buttons and dialogs speak Japanese once the start-up has loaded
// Qt's catalogue: the data-folder question offers はい, いいえ and キャンセル,
// the buttons its text tells staff to press; the folder browser and the
// colour dialog are Japanese too.
#include "fixtures/Installation.h"
#include "menus/FrmMENRec.h"
#include "platform/language.h"
#include "platform/msgbox.h"
#include "startup/FrmStart.h"
#include "startup/frmPath.h"

#include <QAbstractButton>
#include <QApplication>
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

} // namespace
