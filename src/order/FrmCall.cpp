#include "order/FrmCall.h"

#include "order/BoxQuestions.h"
#include "order/CallFlow.h"
#include "order/CallsWaiting.h"
#include "order/KeptCalls.h"
#include "order/OrderStore.h"
#include "platform/Form.h"
#include "platform/clock.h"
#include "platform/contrast.h"
#include "platform/legible.h"
#include "platform/db.h"
#include "platform/log.h"
#include "platform/msgbox.h"
#include "platform/ui.h"
#include "platform/windowstack.h"
#include "shared/Module1.h"
#include "shared/Numbers.h"

#include <QApplication>
#include <QHash>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmapCache>
#include <QStyleOption>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QPointer>
#include <QUuid>
#include <vector>

using namespace Module1;
using msgbox::Style;

namespace {

// The windows that hold the three slots.
std::array<QPointer<FrmCall>, FrmCall::kSlots>& slotWindows()
{
    static std::array<QPointer<FrmCall>, FrmCall::kSlots> windows;
    return windows;
}

bool anyCallShown()
{
    for (const QPointer<FrmCall>& w : slotWindows())
        if (w)
            return true;
    return false;
}

struct SlotLook {
    int top;     // twips
    int left;    // twips
    QColor back; // window, Frame1 and Label6
    QColor frameText;
};

SlotLook slotLook(int slot)
{
    const QColor buttonText(0, 0, 0);
    switch (slot) {
    case 0:
        return {1995, 870, QColor(255, 0, 0), ui::buttonFace()};
    case 1:
        return {6615, 870, QColor(255, 255, 128), buttonText};
    default:
        return {3615, 870, QColor(0, 0, 255), buttonText};
    }
}

// Whether the widget's own palette already sets a role to the colour.
bool hasOwnColor(const QWidget* w, QPalette::ColorRole role, const QColor& c)
{
    const QPalette& p = w->palette();
    return p.isBrushSet(QPalette::Active, role) && p.color(role) == c;
}

// The colours are set only where they change: a window that comes back in
// the colours it has keeps its palettes, and nothing is propagated, polished
// or drawn anew for them.
void setForeColor(QWidget* w, const QColor& c, QPalette::ColorRole role = QPalette::WindowText)
{
    if (hasOwnColor(w, role, c))
        return;
    QPalette p = w->palette();
    p.setColor(role, c);
    w->setPalette(p);
}

void setBackColor(QWidget* w, const QColor& c)
{
    if (w->autoFillBackground() && hasOwnColor(w, QPalette::Window, c) && hasOwnColor(w, QPalette::Base, c)
        && hasOwnColor(w, QPalette::Button, c))
        return;
    ui::setBackColor(w, c);
}

// The colour the style paints a button's face in, where its caption goes:
// the style draws the face lighter (or darker) than the button's colour, so
// the caption's colour is chosen for this one. Kept per button colour.
QColor paintedFace(const QPushButton* b)
{
    static QHash<QRgb, QColor> painted;
    const QRgb colour = b->palette().color(QPalette::Button).rgba();
    if (const auto it = painted.constFind(colour); it != painted.cend())
        return *it;
    QStyleOptionButton o;
    o.initFrom(b);
    o.rect = QRect(QPoint(0, 0), b->size().expandedTo(QSize(16, 16)));
    QImage face(o.rect.size(), QImage::Format_ARGB32_Premultiplied);
    face.fill(b->palette().color(QPalette::Button));
    {
        QPainter p(&face);
        b->style()->drawControl(QStyle::CE_PushButtonBevel, &o, &p, b);
    }
    const QColor middle = face.pixelColor(face.width() / 2, face.height() / 2);
    painted.insert(colour, middle);
    return middle;
}

QFont sized(const QWidget* w, int points, bool bold)
{
    QFont f = w->font();
    f.setPointSize(points);
    f.setBold(bold);
    return f;
}

// The look-up of the callers the calls on the screen could not read, and
// its timer, which tries those another counter's hold kept unread.
customerpanel::CallerLookup& lookupAgain()
{
    static customerpanel::CallerLookup lookup;
    return lookup;
}

// A timer of the application's, made at its first use: it runs on while
// call windows come and go.
QTimer* applicationTimer(QPointer<QTimer>& timer, const char* name, int ms, void (*tick)())
{
    if (!timer) {
        timer = new QTimer(qApp);
        timer->setObjectName(name);
        timer->setInterval(ms);
        QObject::connect(timer, &QTimer::timeout, qApp, tick);
    }
    return timer;
}

QTimer* lookAgainTimer()
{
    static QPointer<QTimer> timer;
    return applicationTimer(timer, "LookAgain", FrmCall::kLookAgainMs, &FrmCall::LookUpUnreadCallers);
}

// The retry of the calls kept for their row, and the order screen that
// shows the rows it writes.
void WriteUnloggedCallsNow();

QTimer* unloggedRetryTimer()
{
    static QPointer<QTimer> timer;
    return applicationTimer(timer, "UnloggedRetry", FrmCall::kUnloggedRetryMs, &WriteUnloggedCallsNow);
}

CallTakerFinder& unloggedRowsShownBy()
{
    static CallTakerFinder finder;
    return finder;
}

void WriteUnloggedCallsNow()
{
    const qsizetype kept = order::CallFlow::UnloggedCalls();
    if (kept == 0 || order::CallFlow::WriteUnloggedCalls(db::Wait::No).all) {
        unloggedRetryTimer()->stop();
        msgbox::withdraw({order::CallFlow::kUnloggedNotice});
    }
    if (order::CallFlow::UnloggedCalls() < kept)
        if (CallTaker* main = unloggedRowsShownBy() ? unloggedRowsShownBy()(false) : nullptr)
            main->showLoggedCall(0);
}

// The window the next call takes, built ahead.
QPointer<FrmCall>& preparedWindow()
{
    static QPointer<FrmCall> window;
    return window;
}

// No title bar and no close box; above every other window. Whether it takes
// the keyboard is the window policy's (windowstack: only once staff touch it).
constexpr Qt::WindowFlags kCallWindowFlags = Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;

// The buttons and the frame of a call window keep what the style draws for
// them as a picture, keyed by what it shows (size, text, font, colours and
// state). A call sets the window's palettes afresh, so the style's own
// caches, which go by the palette object, would never serve it; this one
// does, and a call paints only its texts afresh.
QString lookKey(const QWidget* w, const QString& detail)
{
    QString key = QLatin1String("FrmCall.look:") + QString::number(w->width()) + 'x' + QString::number(w->height())
                  + '@' + QString::number(w->devicePixelRatioF()) + '|' + w->font().key() + '|' + detail + '|';
    const QPalette& p = w->palette();
    for (int role = 0; role < QPalette::NColorRoles; ++role)
        key += QString::number(p.color(QPalette::ColorRole(role)).rgba(), 16) + ',';
    return key;
}

QString lookDetail(const QStyleOptionButton& o)
{
    return "button|" + o.text + '|' + QString::number(quint64(o.state) | quint64(o.features) << 32, 16);
}

QString lookDetail(const QStyleOptionGroupBox& o)
{
    return "frame|" + o.text + '|' + QString::number(o.textColor.rgba(), 16) + '|'
           + QString::number(quint64(o.state) | quint64(o.subControls) << 32 | quint64(o.features) << 48, 16);
}

void drawLook(const QWidget* w, const QStyleOptionButton& o, QPainter& p)
{
    w->style()->drawControl(QStyle::CE_PushButton, &o, &p, w);
}

void drawLook(const QWidget* w, const QStyleOptionGroupBox& o, QPainter& p)
{
    w->style()->drawComplexControl(QStyle::CC_GroupBox, &o, &p, w);
}

// The states a shown call window's frame and buttons are painted in.
constexpr QStyle::State kShownStates[] = {QStyle::State_Active, QStyle::State_Active | QStyle::State_HasFocus};

// A control (Base) painted from the picture of its look (Option).
template <class Base, class Option>
class Looked : public Base {
public:
    template <class... Args>
    explicit Looked(Args&&... args) : Base(std::forward<Args>(args)...)
    {
        this->setAttribute(Qt::WA_OpaquePaintEvent);
    }
    // Draws the looks of the shown states ahead.
    void prepareLooks() const
    {
        for (QStyle::State extra : kShownStates)
            picture(extra);
    }

protected:
    void paintEvent(QPaintEvent* e) override
    {
        const QPixmap& look = picture({});
        const qreal ratio = look.devicePixelRatio();
        QPainter p(this);
        // Piece by piece, as the region asks: each piece is one plain copy,
        // where the whole picture under a clip of several pieces would be
        // blended row by row (and, this tall, handed to other threads).
        for (const QRect& r : e->region())
            p.drawPixmap(QRectF(r), look, QRectF(QPointF(r.topLeft()) * ratio, QSizeF(r.size()) * ratio));
    }

private:
    // A look this control has shown, compared by value: the window's looks
    // (each slot's colours, with and without focus) are drawn once and
    // found again without building their key.
    struct Look {
        QPalette palette;
        QFont font;
        QSize size;
        qreal ratio;
        QString detail;
        QPixmap picture;
    };

    const QPixmap& picture(QStyle::State extra) const
    {
        Option o;
        this->initStyleOption(&o);
        o.state |= extra;
        const QString detail = lookDetail(o);
        const qreal ratio = this->devicePixelRatioF();
        for (const Look& look : m_looks)
            if (look.detail == detail && look.size == this->size() && look.ratio == ratio
                && look.font == this->font() && look.palette == this->palette())
                return look.picture;
        const QString key = lookKey(this, detail);
        QPixmap picture;
        if (!QPixmapCache::find(key, &picture)) {
            picture = QPixmap(this->size() * ratio);
            picture.setDevicePixelRatio(ratio);
            // Opaque: the widget's background (the window's colour, which
            // the buttons take from the window and the frame fills itself
            // with) is part of the picture, so it is copied, not blended,
            // and nothing under it is painted first (see the constructor).
            picture.fill(this->palette().color(QPalette::Window));
            QPainter p(&picture);
            p.setFont(this->font());
            drawLook(this, o, p);
            p.end();
            QPixmapCache::insert(key, picture);
        }
        // The three slots' colours in both states, and a pressed button.
        if (m_looks.size() >= 8)
            m_looks.erase(m_looks.begin());
        m_looks.push_back({this->palette(), this->font(), this->size(), ratio, detail, picture});
        return m_looks.back().picture;
    }

    mutable std::vector<Look> m_looks;
};

using LookButton = Looked<QPushButton, QStyleOptionButton>;
using LookFrame = Looked<QGroupBox, QStyleOptionGroupBox>;

// A label that shows as many whole characters of its text as fit, then "…".
// Its text stays whole: the tooltip shows it, the call's log stores it.
class ElidingLabel : public QLabel {
public:
    explicit ElidingLabel(QWidget* parent) : QLabel(parent) { setTextFormat(Qt::PlainText); }

protected:
    // As a plain label paints its text, with the text cut to its room.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        drawFrame(&p);
        const int m = margin();
        const QRect room = contentsRect().adjusted(m, m, -m, -m);
        const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, room.width());
        QStyleOption o;
        o.initFrom(this);
        const int flags = int(QStyle::visualAlignment(layoutDirection(), alignment())) | Qt::TextForceLeftToRight;
        style()->drawItemText(&p, room, flags, o.palette, isEnabled(), shown, foregroundRole());
    }
};

} // namespace

FrmCall::FrmCall()
{
    buildControls();
    Form_Load();
}

FrmCall::FrmCall(Prepared)
{
    buildControls();
}

void FrmCall::PrepareLater()
{
    // Not while a call is on the screen: a call takes the prepared window,
    // and building the next one would hold up its painting; the window that
    // goes away prepares the next.
    QTimer::singleShot(kPrepareDelayMs, qApp, [] {
        if (!anyCallShown())
            PrepareNext();
    });
}

void FrmCall::PrepareNext()
{
    if (preparedWindow())
        return;
    auto* w = new FrmCall(Prepared{});
    // Its window on the screen is made now and shown only with the call.
    w->winId();
    // Painting it off screen loads what its first showing would: the fonts
    // of its sizes (every label gets a text for it), the glyphs of its fixed
    // texts, and the frame's and buttons' looks in each slot's colours.
    w->ensurePolished();
    const QString sample = QStringLiteral("0123456789:- 非通知登録がありません…");
    for (QLabel* l : {w->Label1, w->Label2, w->Label3, w->Label4, w->Label5, w->Label7})
        l->setText(sample);
    QImage image(w->size(), QImage::Format_ARGB32_Premultiplied);
    // The last slot painted is the first slot, in the load's colours, which
    // the window then keeps: the palettes a call sets are mostly there.
    for (int slot = kSlots - 1; slot >= 0; --slot) {
        w->ApplySlotColours(slot);
        if (slot == 0)
            w->ApplyLoadColours();
        w->render(&image);
        static_cast<LookFrame*>(w->Frame1)->prepareLooks();
        static_cast<LookButton*>(w->Command1)->prepareLooks();
        static_cast<LookButton*>(w->Command2)->prepareLooks();
    }
    for (QLabel* l : {w->Label1, w->Label2, w->Label3, w->Label4, w->Label5, w->Label7})
        l->clear();
    preparedWindow() = w;
}

FrmCall::~FrmCall()
{
    for (auto& w : slotWindows())
        if (w == this)
            w = nullptr;
    // A window that goes away without its buttons (the program ends) still
    // frees its place.
    LowerWindowCount();
}

void FrmCall::buildControls()
{
    setObjectName("FrmCall");
    setWindowTitle("着信状況");
    resize(ui::tw(8400), ui::tw(1620));
    // A call shows on top of every window at once, and the window staff
    // type in keeps the keyboard until they touch the call.
    setWindowFlags(kCallWindowFlags);
    windowstack::declare(this, windowstack::Role::Call);

    Frame1 = new LookFrame("着信状況", this);
    Frame1->setObjectName("Frame1");
    Frame1->setGeometry(ui::twRect(60, 90, 6240, 1440));
    Frame1->setFont(sized(Frame1, 9, true));

    // The name, the address and the memo end in "…" where they are too long.
    auto label = [this](const char* name, const QRect& r, int points, bool bold, bool elide = false) {
        QLabel* l = elide ? new ElidingLabel(Frame1) : new QLabel(Frame1);
        l->setObjectName(name);
        l->setGeometry(r);
        l->setFont(sized(l, points, bold));
        return l;
    };
    Label1 = label("Label1", ui::twRect(120, 240, 2760, 420), 16, true);
    Label4 = label("Label4", ui::twRect(2940, 300, 1200, 360), 11, false);
    Label6 = label("Label6", ui::twRect(4200, 300, 960, 360), 9, false);
    Label6->setText("顧客番号");
    Label6->setAlignment(Qt::AlignCenter);
    Label5 = label("Label5", ui::twRect(5220, 300, 900, 360), 11, true);
    Label2 = label("Label2", ui::twRect(120, 720, 2760, 360), 14, true, true);
    Label7 = label("Label7", ui::twRect(2940, 720, 3180, 360), 10, false, true);
    Label3 = label("Label3", ui::twRect(120, 1080, 6000, 300), 10, false, true);
    // A name, address or memo too long for its place shows whole on a tooltip.
    for (QLabel* l : {Label2, Label3, Label7})
        legible::showWholeOnTip(l);

    Command2 = new LookButton("オーダー入力", this);
    Command2->setObjectName("Command2");
    Command2->setGeometry(ui::twRect(6420, 150, 1860, 720));
    Command2->setFont(sized(Command2, 12, true));
    Command1 = new LookButton("閉じる", this);
    Command1->setObjectName("Command1");
    Command1->setGeometry(ui::twRect(6420, 930, 1860, 600));
    Command1->setFont(sized(Command1, 11, true));
    connect(Command1, &QPushButton::clicked, this, &FrmCall::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &FrmCall::Command2_Click);

    // Present on the window; it has no handler and never runs.
    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
}

void FrmCall::Form_Load()
{
    try {
        mClosing = false;
        mLoadTime = clock_::time();
        Label4->setText(mLoadTime.toString("H:mm:ss"));
        Frame1->move(Frame1->x(), ui::tw(90));
        ApplyLoadColours();
        mLogMode = 0;
        ui::beep();
    } catch (const std::exception& e) {
        logging::failure(e);
        msgbox::show("必要なデータを集める事が出来ませんでした。", Style::Critical, msgbox::kSystemError, this);
    }
}

void FrmCall::ApplyLoadColours()
{
    setBackColor(this, QColor(255, 0, 0));
    setBackColor(Frame1, QColor(255, 0, 0));
    ApplyTextColours(QColor(255, 0, 0), ui::buttonFace());
}

void FrmCall::ApplyTextColours(const QColor& back, const QColor& frameText)
{
    // Dark grey where it can be read on the window's colour, else black or
    // white; the buttons take the window's colour as their face.
    const QColor labelText = contrast::readableOn(back, QColor(64, 64, 64));
    for (QLabel* l : {Label1, Label2, Label3, Label4, Label5, Label7})
        setForeColor(l, labelText);
    setForeColor(Label6, contrast::readableOn(back, QColor(0, 0, 0)));
    setForeColor(Frame1, contrast::readableOn(back, frameText));
    for (QPushButton* b : {Command1, Command2})
        setForeColor(b, contrast::readableOn(paintedFace(b), QColor(0, 0, 0)), QPalette::ButtonText);
}

FrmCall* FrmCall::OpenCall(const customerpanel::Caller& caller, const QDateTime& rang, CallTakerFinder orderScreen)
{
    // A window of its own, not a child of the order screen: closing the
    // order screen leaves the calls on screen until they are answered.
    FrmCall* w = preparedWindow();
    preparedWindow() = nullptr;
    if (w)
        w->Form_Load();
    else
        w = new FrmCall;
    // A call held while the start-up ran shows and logs when it rang. The
    // call goes into the order log of the folder its caller was looked up in.
    if (rang.isValid()) {
        w->mLoadTime = rang.time();
        w->Label4->setText(w->mLoadTime.toString("H:mm:ss"));
    }
    w->mCall = order::WindowCall(caller, w->mLoadTime, rang.isValid() ? rang.date() : QDate(), gDataFolder);
    w->mOrderScreen = std::move(orderScreen);
    w->show();
    w->raise();
    w->Fill(caller);
    w->mCall.keep();
    if (caller.held && !lookAgainTimer()->isActive())
        lookAgainTimer()->start();
    int slot = firstFreeSlot();
    if (slot < 0)
        slot = qBound(0, gCall.windowCount, kSlots - 1);
    w->PlaceInSlot(slot);
    w->mCounted = order::CallFlow::WindowShown();
    order::TellCallsWaiting();
    return w;
}

FrmCall* FrmCall::inSlot(int slot)
{
    if (slot < 0 || slot >= kSlots)
        return nullptr;
    return slotWindows()[slot].data();
}

int FrmCall::firstFreeSlot()
{
    for (int i = 0; i < kSlots; ++i)
        if (slotWindows()[i].isNull())
            return i;
    return -1;
}

void FrmCall::Fill(const customerpanel::Caller& caller)
{
    const customerpanel::Customer c = caller.customer.value_or(customerpanel::Customer{});
    Label1->setText(Trim(caller.number));
    Label3->setText(c.address + c.building + c.room);
    Label5->setText(c.id);
    Label7->setText(c.memo);
    Tx = {c.kana, c.tel1, c.tel2, c.area, c.address, c.building, c.room, c.deliveryMemo};
    if (caller.unread)
        Label2->setText(kUnreadCaller);
    else
        Label2->setText(Trim(c.name).isEmpty() ? QString(kUnknownCaller) : c.name);}

void FrmCall::PlaceInSlot(int slot)
{
    slot = qBound(0, slot, kSlots - 1);
    auto& windows = slotWindows();
    for (auto& w : windows)
        if (w == this)
            w = nullptr;
    windows[slot] = this;
    mSlot = slot;

    move(ui::tw(slotLook(slot).left), ui::tw(slotLook(slot).top));
    ApplySlotColours(slot);
}

void FrmCall::ApplySlotColours(int slot)
{
    const SlotLook look = slotLook(slot);
    setBackColor(this, look.back);
    setBackColor(Frame1, look.back);
    setBackColor(Label6, look.back);
    ApplyTextColours(look.back, look.frameText);
}

// ---------------------------------------------------------------- logging

qint64 FrmCall::LogCall()
{
    // Not written, the call is kept against a crash before staff are told.
    BoxQuestions staff(this);
    const qint64 row = order::CallFlow::LogWindowCall(mCall, staff);
    if (row == 0)
        KeepWritingUnloggedCalls(mOrderScreen);
    return row;
}

void FrmCall::KeepWritingUnloggedCalls(CallTakerFinder orderScreen)
{
    if (orderScreen)
        unloggedRowsShownBy() = std::move(orderScreen);
    if (QTimer* timer = unloggedRetryTimer(); !timer->isActive())
        timer->start();
}

// ---------------------------------------------------------------- buttons

void FrmCall::LowerWindowCount()
{
    if (mCounted) {
        order::CallFlow::WindowGone();
        order::TellCallsWaiting();
    }
    mCounted = false;
}

void FrmCall::Unload()
{
    for (auto& w : slotWindows())
        if (w == this)
            w = nullptr;
    mClosing = true;
    hide();
    // The window that goes is kept, hidden, for the next call (its window
    // on the screen stays made; the call loads it again), unless one is
    // kept already.
    if (preparedWindow()) {
        deleteLater();
        return;
    }
    mSlot = -1;
    preparedWindow() = this;
}

void FrmCall::Command1_Click()
{
    try {
        mLogMode = 1;
        const qint64 callRow = LogCall();
        // A row not written now is written by the retry; the call goes as
        // if it were logged.
        LowerWindowCount();
        Unload();
        // The order screen's day list takes the logged row; a closed order
        // screen stays closed.
        if (CallTaker* main = callRow != 0 && mOrderScreen ? mOrderScreen(false) : nullptr)
            main->showLoggedCall(callRow);
    } catch (const std::exception& e) {
        logging::failure(e);
    }
}

void FrmCall::Command2_Click()
{
    try {
        CallTaker* main = mOrderScreen ? mOrderScreen(true) : nullptr;
        if (!main)
            return;
        // The order on screen stays when the operator keeps it: the call
        // keeps its window.
        if (!main->beginCallTakeOver())
            return;
        mLogMode = 2;
        // The logged row becomes the row the coming order fills; a row not
        // written now is written by the retry, and the order fills it then.
        const qint64 callRow = LogCall();
        // A caller with a customer row is registered, whatever its name.
        main->takeCallOver(callRow, Trim(mCall.caller().number), mCall.handedOverCustomer(), mCall.kind(),
                           mCall.key());
        LowerWindowCount();
        Unload();
        main->showTakenOverCall(callRow);
    } catch (const std::exception& e) {
        logging::failure(e);
    }
}

bool FrmCall::EndWaitingCalls()
{
    bool allGone = true;
    for (const QPointer<FrmCall>& w : slotWindows())
        if (w) {
            w->Command1_Click();
            // A window that went gave up its slot.
            allGone = allGone && !w;
        }
    // So are the calls logged without a window whose rows are not written.
    BoxQuestions staff(nullptr);
    return order::CallFlow::LogUnloggedCalls(staff) && allGone;
}

void FrmCall::LookUpUnreadCallers()
{
    bool unread = false;
    bool held = false;
    for (const QPointer<FrmCall>& w : slotWindows()) {
        if (!w || !w->mCall.caller().unread)
            continue;
        // Only the labels change: the window is not raised or activated.
        if (w->mCall.lookUpCallerAgain(lookupAgain()))
            w->Fill(w->mCall.caller());
        unread = unread || w->mCall.caller().unread;
        held = held || w->mCall.caller().held;
    }
    if (!held)
        lookAgainTimer()->stop();
    // No connection is kept on the file while no caller waits for it.
    if (!unread)
        lookupAgain().release();
}

void FrmCall::Form_KeyDown(int key, Qt::KeyboardModifiers)
{
    if (key != Qt::Key_F1)
        return;
    // Dismisses the window without logging the call: a call kept since its
    // row failed is given up too.
    mCall.giveUp();
    LowerWindowCount();
    Unload();
}

void FrmCall::keyPressEvent(QKeyEvent* e)
{
    Form_KeyDown(e->key(), e->modifiers());
    QWidget::keyPressEvent(e);
}

void FrmCall::closeEvent(QCloseEvent* e)
{
    // Only the window's own buttons and F1 close it.
    if (mClosing)
        e->accept();
    else
        e->ignore();
}
