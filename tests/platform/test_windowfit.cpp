// A form taller than the screen: its window is made smaller, and its
// controls scroll only where some of them lie in the part cut off. A
// control kept beyond the form's edge as working state keeps no room.
#include "platform/windowfit.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <gtest/gtest.h>
#include <memory>

namespace {

// 1024x768 with a title bar and borders: 1022x740 for the client area.
const QRect kScreen(0, 0, 1024, 768);
const QMargins kFrame(1, 24, 1, 4);

struct AssumedScreen {
    AssumedScreen() { windowfit::assume(kScreen, kFrame); }
    ~AssumedScreen() { windowfit::assume(QRect(), QMargins()); }
};

// A form 1000x760 whose controls lie in a plain container: a button whose
// bottom is at `lowest`, and a hidden label at `kept` (working state).
std::unique_ptr<QWidget> tallForm(int lowest, const QRect& kept)
{
    auto form = std::make_unique<QWidget>();
    form->setFixedSize(1000, 760);
    auto* client = new QWidget(form.get());
    client->setGeometry(0, 0, 1000, 760);
    auto* button = new QPushButton("決定", client);
    button->setObjectName("Command1");
    button->setGeometry(800, lowest - 49, 150, 50);
    auto* logo = new QLabel(client);
    logo->setObjectName("Image1");
    logo->setGeometry(kept);
    logo->hide();
    return form;
}

TEST(WindowFit, ATallFormScrollsOnlyWhereControlsLieInThePartCutOff)
{
    AssumedScreen screen;
    struct Case {
        const char* what;
        int lowest;     // the bottom of the lowest control shown
        QRect kept;     // the hidden working-state control
        bool scrolls;
    };
    const Case cases[] = {
        {"controls within, a kept control below the form's edge", 700, QRect(200, 770, 60, 30), false},
        {"controls within, a kept control across the form's edge", 700, QRect(200, 750, 60, 30), true},
        {"a control in the part cut off", 755, QRect(200, 770, 60, 30), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto form = tallForm(c.lowest, c.kept);
        windowfit::fit(form.get());
        EXPECT_EQ(form->height(), 740);
        const auto* area = form->findChild<QScrollArea*>("ScrolledControls", Qt::FindDirectChildrenOnly);
        EXPECT_EQ(area != nullptr, c.scrolls);
        // Scrolled or not, the button keeps the place its form gives it.
        const auto* button = form->findChild<QPushButton*>("Command1");
        const QPoint at = button->mapTo(area ? area->widget() : form.get(), QPoint(0, 0));
        EXPECT_EQ(at, QPoint(800, c.lowest - 49));
    }
}

} // namespace
