// The ten-key pad: types one whole number and hands it back to the request
// that opened it (an item's price, or the guests of a history row). Each
// opening carries its request, who asked and for what; the number confirmed
// goes to that request's answer only.
#pragma once

#include "platform/Form.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <array>
#include <functional>
#include <optional>

class FrmTen : public QWidget, public DefaultInstance<FrmTen> {
    Q_OBJECT
public:
    FrmTen();

    // What a request asks the pad for.
    enum class Purpose { ItemPrice, HistoryGuests };
    // The answer to one request: the number confirmed with 確定, or none when
    // the request ended without one (the pad was closed, or another request
    // took the pad over).
    using Answer = std::function<void(std::optional<int>)>;

    // Opens the pad, owned by opener, for opener's request for purpose; the
    // number confirmed goes to answer and to nothing else, and only while
    // opener exists. A request already open is replaced: it is answered with
    // none first, and the pad starts again from 0.
    void open(QWidget* opener, Purpose purpose, Answer answer);
    // True while the pad is open for opener's request for purpose.
    static bool awaits(const QObject* opener, Purpose purpose);
    // Ends opener's request for purpose (any of its requests when purpose is
    // none) without an answer: the opener no longer waits for it, and the
    // pad closes (a pad waiting for no one would take a number for nothing).
    static void withdraw(const QObject* opener, std::optional<Purpose> purpose = std::nullopt);

    QLineEdit* Text1;
    std::array<QPushButton*, 12> Command1{};
    QPushButton* Command2;

    // The number the pad shows.
    qint64 mValue = 0;

    void Form_Load();
    void Command1_Click(int index);
    // 確定: the open request takes the number while the pad is still up,
    // then the pad closes. A pad no request waits for stays open.
    void Command2_Click();
    // True while a request waits for the pad's number.
    bool awaited() const;

protected:
    // Closed without 確定: the open request ends without a number.
    void closeEvent(QCloseEvent* e) override;
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    struct Request {
        QPointer<QObject> opener;
        Purpose purpose = Purpose::ItemPrice;
        Answer answer;
    };
    // Takes the open request out of the pad; its answer is the caller's to give.
    std::optional<Request> TakeRequest();
    // Tells request, if its opener is still there, that it ended with value.
    static void Tell(const std::optional<Request>& request, std::optional<int> value);
    void ClosePad();

    std::optional<Request> mRequest;
    // Counts the requests opened, so an answer that opens a new request
    // does not see it closed behind it.
    quint64 mOpenings = 0;
};
