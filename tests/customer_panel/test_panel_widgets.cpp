// The customer panel, the points row and the day history are widgets of
// their own that the order screen composes: each control keeps its name and
// sits where the screen was designed, and the screen's control pointers are
// the controls the widgets built.
#include "customer_panel/CustomerPanelBox.h"
#include "customer_panel/DayHistoryView.h"
#include "customer_panel/PointsBox.h"
#include "fixtures/Installation.h"
#include "order/FrmMain.h"
#include "order/OrderScreen.h"
#include "platform/ui.h"

#include "fixtures/Forms.h"
#include <gtest/gtest.h>

namespace {

class PanelWidgetsTest : public fixture::InstallationTest {
protected:
    void SetUp() override
    {
        InstallationTest::SetUp();
        m = FrmMain::instance();
    }
    // Where the control of that name sits in the widget `in`.
    QRect placeIn(const QString& name, QWidget* in) const
    {
        auto* w = m->findChild<QWidget*>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        if (!w)
            return {};
        return QRect(w->mapTo(in, QPoint(0, 0)), w->size());
    }

    FrmMain* m = nullptr;
};

// Each control at its designed place (twips) in the client area or in the
// panel it belongs to: the widgets in between move nothing.
TEST_F(PanelWidgetsTest, ControlsSitWhereTheScreenWasDesigned)
{
    struct Case {
        const char* name;
        int in; // 0 client area, 1 history panel Frame3(0), 2 pad Frame4(3)
        QRect designed;
    };
    const Case cases[] = {
        {"Frame6(2)", 0, ui::twRect(120, 1200, 6915, 3420)},
        {"Text24", 0, QRect(ui::tw(120) + ui::tw(560), ui::tw(1200) + ui::tw(300), ui::tw(1200), ui::tw(345))},
        {"Frame5", 0, ui::twRect(120, 4680, 2700, 1380)},
        {"Frame7", 0, ui::twRect(2880, 4680, 1500, 1380)},
        {"Frame9", 0, ui::twRect(4440, 4680, 1500, 1380)},
        {"Command41", 0, ui::twRect(6000, 4740, 1035, 640)},
        {"Command42", 0, ui::twRect(6000, 5420, 1035, 640)},
        {"Point_List", 0, QRect(ui::tw(120) + ui::tw(60), ui::tw(4680) + ui::tw(260), ui::tw(1800), ui::tw(1060))},
        {"List2", 1, ui::twRect(60, 60, 7575, 8900)},
        {"Label13", 1, ui::twRect(3960, 9060, 3675, 1100)},
        {"Command20", 2, ui::twRect(240, 240, 1200, 1000)},
        {"Label28", 2, ui::twRect(240, 2640, 6435, 600)},
    };
    QWidget* in[] = {ordertest::control<QWidget>(m, "Client"), ordertest::control<QGroupBox>(m, "Frame3(0)"),
                     ordertest::control<QGroupBox>(m, "Frame4(3)")};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(placeIn(c.name, in[c.in]), c.designed);
    }
}

// Tests and the screen find these controls by name: each name is one
// control under the screen, the one the screen's pointer holds.
TEST_F(PanelWidgetsTest, EachNameIsTheOneControlTheScreenPointsAt)
{
    const std::pair<const char*, QWidget*> cases[] = {
        {"Frame6(2)", m->customerPanel()}, {"Text24", ordertest::control<QLineEdit>(m->customerPanel(), "Text24")},       {"Text30", ordertest::control<QLineEdit>(m->customerPanel(), "Text30")},
        {"Text28(2)", ordertest::control<QLineEdit>(m->customerPanel(), "Text28", 2)}, {"Label21(7)", ordertest::control<QLabel>(m->customerPanel(), "Label21", 7)}, {"Label11(2)", ordertest::control<QLabel>(m->customerPanel(), "Label11", 2)},
        {"Command23", ordertest::control<QPushButton>(m->customerPanel(), "Command23")}, {"Command37", ordertest::control<QPushButton>(m->customerPanel(), "Command37")}, {"Point_List", ordertest::control<FlexGrid>(m->pointsBox(), "Point_List")},
        {"Label2(1)", ordertest::control<QLabel>(m->pointsBox(), "Label2", 1)}, {"Text31", ordertest::control<QLineEdit>(m->pointsBox(), "Text31")},       {"Command27(1)", ordertest::control<QPushButton>(m->pointsBox(), "Command27", 1)},
        {"Label15", ordertest::control<QLabel>(m->pointsBox(), "Label15")},     {"Command36", ordertest::control<QPushButton>(m->pointsBox(), "Command36")}, {"Command42", ordertest::control<QPushButton>(m->pointsBox(), "Command42")},
        {"List2", ordertest::control<FlexGrid>(m->historyView(), "List2")},         {"Command39", ordertest::control<QPushButton>(m->historyView(), "Command39")}, {"Label13", ordertest::control<QLabel>(m->historyView(), "Label13")},
        {"Command21", ordertest::control<QPushButton>(m->historyPad(), "Command21")}, {"Label9", ordertest::control<QLabel>(m->historyPad(), "Label9")},       {"Label28", ordertest::control<QLabel>(m->historyPad(), "Label28")},
    };
    for (const auto& [name, control] : cases) {
        SCOPED_TRACE(name);
        const auto found = m->findChildren<QWidget*>(name);
        ASSERT_EQ(found.size(), 1);
        EXPECT_EQ(found[0], control);
    }
    EXPECT_NE(qobject_cast<CustomerPanelBox*>(static_cast<QWidget*>(m->customerPanel())), nullptr);
    EXPECT_NE(m->findChild<PointsBox*>(), nullptr);
    EXPECT_NE(m->findChild<DayHistoryView*>(), nullptr);
    EXPECT_NE(m->findChild<DayHistoryPad*>(), nullptr);
}

} // namespace
