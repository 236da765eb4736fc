// A text typed on the screen keyboard written into the boxes of its form.
#include "keyboard/KeyboardRules.h"
#include "keyboard/TypedText.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>
#include <gtest/gtest.h>
#include <algorithm>
#include <map>
#include <string>
#include <vector>

using namespace keyboard;

namespace {

// A stand-in with the boxes of the customer registration form.
class RegistrationLike : public QWidget {
public:
    // Builds the registration form's line boxes by name, the memo Text12 as a plain-text edit and
    // the button Command3(9). Text18 is never written and serves only as a focus target.
    RegistrationLike()
    {
        for (const char* name : {"Text6", "Text11", "Text15", "Text16", "Text17", "Text18", "Text21", "Text33",
                                 "Text34"}) {
            auto* e = new QLineEdit(this);
            e->setObjectName(name);
            boxes[name] = e;
        }
        memo = new QPlainTextEdit(this);
        memo->setObjectName("Text12");
        save = new QPushButton(this);
        save->setObjectName("Command3(9)");
    }
    QString box(const char* name) const { return boxes.at(name)->text(); }
    std::map<std::string, QLineEdit*> boxes;
    QPlainTextEdit* memo;
    QPushButton* save;
};

TEST(KeyboardDestinations, EachRegistrationCodeWritesItsBoxesAndMovesTheFocusOn)
{
    struct Case {
        int code;
        std::vector<const char*> written;
        const char* focus;
    };
    // Code 8 writes Text6 and leaves the focus there. Code 12, the memo, is tried separately.
    const Case cases[] = {
        {5, {"Text17", "Text16"}, "Text15"}, {6, {"Text15"}, "Text33"},  {7, {"Text33"}, "Text18"},
        {8, {"Text6"}, "Text6"},             {10, {"Text21"}, "Text12"}, {11, {"Text11"}, "Text12"},
        {13, {"Text34"}, "Text33"},          {14, {"Text16"}, "Text15"},
    };
    for (const Case& c : cases) {
        RegistrationLike form;
        // The form is shown because a hidden form is written but keeps its focus.
        form.show();
        ASSERT_TRUE(WriteTypedText(&form, c.code, QStringLiteral(u"ヤマダ")));
        // Every box not listed for the code must stay empty.
        for (const auto& [name, box] : form.boxes) {
            const bool shouldHave = std::find_if(c.written.begin(), c.written.end(), [&](const char* n) {
                                        return name == n;
                                    }) != c.written.end();
            EXPECT_EQ(box->text(), shouldHave ? QStringLiteral(u"ヤマダ") : QString()) << c.code << " " << name;
        }
        ASSERT_NE(form.focusWidget(), nullptr) << c.code;
        EXPECT_EQ(form.focusWidget()->objectName(), c.focus) << c.code;
    }
}

TEST(KeyboardDestinations, MemoReceivesTheTextAfterOneSpace)
{
    struct Case {
        const char* memo;
        const char* typed;
        const char* after;
    };
    // The space goes in only when the memo already holds text: "" plus XY gives XY, while an empty
    // typed text still turns "ABC" into "ABC ".
    const Case cases[] = {
        {"", "XY", "XY"},
        {"ABC", "XY", "ABC XY"},
        {"ABC", "", "ABC "},
    };
    for (const Case& c : cases) {
        RegistrationLike form;
        form.show();
        form.memo->setPlainText(c.memo);
        ASSERT_TRUE(WriteTypedText(&form, 12, QString::fromUtf8(c.typed)));
        EXPECT_EQ(form.memo->toPlainText(), QString::fromUtf8(c.after)) << c.memo << "+" << c.typed;
        // After writing the memo, the focus moves to the save button Command3(9).
        EXPECT_EQ(form.focusWidget(), form.save);
    }
}

TEST(KeyboardDestinations, HiddenFormIsWrittenButKeepsItsFocus)
{
    RegistrationLike form; // loaded, not shown
    ASSERT_TRUE(WriteTypedText(&form, 6, "0822"));
    EXPECT_EQ(form.box("Text15"), "0822");
    // Because the form is not shown, it has no focus widget after the write.
    EXPECT_EQ(form.focusWidget(), nullptr);
}

TEST(KeyboardDestinations, CodesWithoutABoxWriteNothing)
{
    // 16 and -1 lie outside the codes in use. All five codes map to TargetForm::None and write
    // nothing.
    for (int code : {0, 4, 15, 16, -1}) {
        RegistrationLike form;
        EXPECT_FALSE(WriteTypedText(&form, code, "X")) << code;
        EXPECT_EQ(TargetFormOf(code), TargetForm::None) << code;
        for (const auto& [name, box] : form.boxes)
            EXPECT_TRUE(box->text().isEmpty()) << code << " " << name;
    }
    // A form that lacks the named box is left alone too.
    QWidget bare;
    // Code 5 is a registration code, yet a widget without Text17 or Text16 makes WriteTypedText
    // return false.
    EXPECT_FALSE(WriteTypedText(&bare, 5, "X"));
}

} // namespace
