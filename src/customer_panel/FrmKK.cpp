// The touch input pad's keypad: layout, the six input modes, multi-tap
// cycles, voiced and small letters, CLR, and the pad's reset.
#include "customer_panel/FrmKK.h"

#include "platform/ui.h"

#include <QCloseEvent>
#include <QPainter>
#include <QStyleOptionButton>

namespace {

// Sentinel for LastKey meaning no multi-tap run is open. It lies outside every key index (0-40),
// so the next tap of any key starts a fresh character.
constexpr int kNoKey = 100;

// Keys show their face as a picture and carry no caption: the face is drawn
// here, so text() stays empty as the design has it.
class KeyFace : public QPushButton {
public:
    KeyFace(const QString& face, QWidget* parent) : QPushButton(parent), m_face(face)
    {
        setFocusPolicy(Qt::NoFocus);
        setAccessibleName(QString(face).replace('\n', ' '));
    }

protected:
    // The bevel is drawn with the caption cleared. Each line of the face then gets its own
    // horizontal band of the key: "1\nあ\n./_@" gives three bands of height/3. The first line is
    // bold, and 15 points when there are further lines.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QStyleOptionButton opt;
        initStyleOption(&opt);
        opt.text.clear();
        style()->drawControl(QStyle::CE_PushButtonBevel, &opt, &p, this);
        p.setPen(palette().color(QPalette::ButtonText));
        const QStringList lines = m_face.split('\n');
        const int h = rect().height() / qMax(1, int(lines.size()));
        for (int i = 0; i < lines.size(); ++i) {
            QFont f = font();
            f.setPointSize(i == 0 && lines.size() > 1 ? 15 : 12);
            f.setBold(i == 0);
            p.setFont(f);
            p.drawText(QRect(0, i * h, rect().width(), h), Qt::AlignCenter, lines[i]);
        }
    }

private:
    QString m_face;
};

const char* const kModeCaptions[6] = {"ひらがな", "ア(全角）", "ｱ（半角）", "A（全角）", "A（半角）", "数字"};

// Faces of the twelve frame positions, row by row.
const char* const kFaces[12] = {"1\nあ\n./_@", "2\nか\nABC", "3\nさ\nDEF",  "4\nた\nGHI",
                                "5\nな\nJKL",  "6\nは\nMNO", "7\nま\nPQRS", "8\nや\nTUV",
                                "9\nら\nWXYZ", "*\n゛ ゜",   "0\nわをん",   "#\nー、。"};
// The key index at each position in the kana, alphabet and digit layouts.
const int kLayout[3][12] = {
    {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0, 11},
    {18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 17, 28},
    {30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 29, 40},
};

// Kana cycles by key (0-9, 11) in the three kana modes.
QString kanaCycle(int key, int mode)
{
    static const char* const hira[12] = {"わをん",     "あいうえおぁぃぅぇぉ", "かきくけこ", "さしすせそ",
                                         "たちつてとっ", "なにぬねの",            "はひふへほ", "まみむめも",
                                         "やゆよゃゅょ", "らりるれろ",            "",           "ー、。"};
    static const char* const kata[12] = {"ワヲン",     "アイウエオァィゥェォ", "カキクケコ", "サシスセソ",
                                         "タチツテトッ", "ナニヌネノ",            "ハヒフヘホ", "マミムメモ",
                                         "ヤユヨャュョ", "ラリルレロ",            "",           "ー、。"};
    static const char* const half[12] = {"ﾜｦﾝ",    "ｱｲｳｴｵｧｨｩｪｫ", "ｶｷｸｹｺ", "ｻｼｽｾｿ", "ﾀﾁﾂﾃﾄｯ", "ﾅﾆﾇﾈﾉ",
                                         "ﾊﾋﾌﾍﾎ", "ﾏﾐﾑﾒﾓ",       "ﾔﾕﾖｬｭｮ", "ﾗﾘﾙﾚﾛ", "",       "ｰ､｡"};
    // Mode 0 reads hiragana, 1 full-width katakana, and any other mode half-width. Key 10 maps to
    // an empty cycle because the voiced-mark key never cycles.
    const char* const* table = mode == 0 ? hira : mode == 1 ? kata : half;
    return QString::fromUtf8(table[key]);
}

// Letter cycles by key (18-26, 28) in the two alphabet modes.
QString letterCycle(int key, int mode)
{
    static const char* const full[11] = {"./_@",   "ＡＢＣａｂｃ", "ＤＥＦｄｅｆ",     "ＧＨＩｇｈｉ",
                                         "ＪＫＬｊｋｌ", "ＭＮＯｍｎｏ", "ＰＱＲＳｐｑｒｓ", "ＴＵＶｔｕｖ",
                                         "ＷＸＹＺｗｘｙｚ", "",     "-,."};
    static const char* const half[11] = {"./_@",   "ABCabc", "DEFdef",   "GHIghi", "JKLjkl", "MNOmno",
                                         "PQRSpqrs", "TUVtuv", "WXYZwxyz", "",       "-,."};
    // Keys 18-26 map to entries 0-8 and key 28 to entry 10, "-,.". Mode 3 reads full-width letters
    // and any other mode half-width. Each cycle runs upper case, then lower case.
    return QString::fromUtf8((mode == 3 ? full : half)[key - 18]);
}

// The voiced-mark key converts the last character within its mode's script.
QString toggleVoiced(const QString& c, int mode)
{
    // Hiragana and katakana keep a voiced form one code point above its plain form and a
    // semi-voiced form two above. So か↔が toggles, and は→ば→ぱ→は cycles.
    if (mode == 0 || mode == 1) {
        if (c.size() != 1)
            return c;
        const QString plain = mode == 0 ? QStringLiteral(u"かきくけこさしすせそたちつてと")
                                        : QStringLiteral(u"カキクケコサシスセソタチツテト");
        const QString semi = mode == 0 ? QStringLiteral(u"はひふへほ") : QStringLiteral(u"ハヒフヘホ");
        const char16_t ch = c[0].unicode();
        for (QChar b : plain) {
            if (ch == b.unicode())
                return QString(QChar(char16_t(ch + 1)));
            if (ch == b.unicode() + 1)
                return QString(b);
        }
        for (QChar b : semi) {
            if (ch == b.unicode() || ch == b.unicode() + 1)
                return QString(QChar(char16_t(ch + 1)));
            if (ch == b.unicode() + 2)
                return QString(b);
        }
        return c;
    }
    // Half-width kana carry the marks as a separate second character: ｶ→ｶﾞ→ｶ, and ﾊ→ﾊﾞ→ﾊﾟ→ﾊ. The
    // alphabet and digit modes fall through unchanged.
    if (mode == 2) {
        const QString plain = QStringLiteral(u"ｶｷｸｹｺｻｼｽｾｿﾀﾁﾂﾃﾄ");
        const QString semi = QStringLiteral(u"ﾊﾋﾌﾍﾎ");
        const QChar dakuten(u'ﾞ'), handakuten(u'ﾟ');
        if (c.size() == 1 && (plain.contains(c[0]) || semi.contains(c[0])))
            return c + dakuten;
        if (c.size() == 2 && plain.contains(c[0]) && c[1] == dakuten)
            return c.left(1);
        if (c.size() == 2 && semi.contains(c[0]) && c[1] == dakuten)
            return c.left(1) + handakuten;
        if (c.size() == 2 && semi.contains(c[0]) && c[1] == handakuten)
            return c.left(1);
    }
    return c;
}

// Large and small kana, upper and lower case, both ways, in every mode.
QString toggleSmall(const QString& c)
{
    if (c.size() != 1)
        return c;
    // The two strings pair up by position, so a letter's index in one gives its counterpart in the
    // other; ｱ at index 16 maps to ｧ.
    static const QString large = QStringLiteral(u"あいうえおやゆよアイウエオヤユヨｱｲｳｴｵﾔﾕﾖ");
    static const QString small = QStringLiteral(u"ぁぃぅぇぉゃゅょァィゥェォャュョｧｨｩｪｫｬｭｮ");
    const QChar ch = c[0];
    if (const qsizetype i = large.indexOf(ch); i >= 0)
        return QString(small[i]);
    if (const qsizetype i = small.indexOf(ch); i >= 0)
        return QString(large[i]);
    const char16_t u = ch.unicode();
    // ASCII and full-width Latin letters each keep their lower case 32 code points above their
    // upper case.
    if (u >= 'A' && u <= 'Z')
        return QString(QChar(char16_t(u + 32)));
    if (u >= 'a' && u <= 'z')
        return QString(QChar(char16_t(u - 32)));
    if (u >= 0xFF21 && u <= 0xFF3A) // Ａ-Ｚ
        return QString(QChar(char16_t(u + 32)));
    if (u >= 0xFF41 && u <= 0xFF5A) // ａ-ｚ
        return QString(QChar(char16_t(u - 32)));
    return c;
}

// The layout a key belongs to: 0 kana, 1 alphabet, 2 digits, -1 the keys
// above the frames.
int layoutOfKey(int index)
{
    // Keys 12, 13, 14 and 16 sit above the frames and return -1, so they work in every mode.
    for (int l = 0; l < 3; ++l)
        for (int k : kLayout[l])
            if (k == index)
                return l;
    return -1;
}

int layoutOfMode(int mode)
{
    // Modes 0-2 use the kana frame, 3-4 the alphabet frame and 5 the digit frame.
    return mode <= 2 ? 0 : mode <= 4 ? 1 : 2;
}

bool onlyBlanks(const QString& s)
{
    // An empty string counts as only blanks.
    for (QChar c : s)
        if (c != u' ')
            return false;
    return true;
}

} // namespace

FrmKK::FrmKK()
{
    setObjectName("FrmKK");
    setWindowTitle("Form1");
    buildControls();
    Form_Load();
}

void FrmKK::buildControls()
{
    resize(ui::tw(11850), ui::tw(7740));

    auto label = [this](int i, const QString& caption, const QRect& r, int points) {
        auto* l = new QLabel(caption, this);
        l->setObjectName(QString("Label1(%1)").arg(i));
        l->setGeometry(r);
        l->setTextFormat(Qt::PlainText);
        QFont f = l->font();
        f.setPointSize(points);
        l->setFont(f);
        Label1[i] = l;
    };
    // Label1[2] is the fixed caption, Label1[0] the current mode's name and Label1[1] the boxed
    // text being composed.
    label(2, "入力モード", ui::twRect(1920, 120, 1215, 315), 10);
    label(0, QString(), ui::twRect(3240, 120, 1455, 315), 10);
    label(1, QString(), ui::twRect(1920, 480, 2775, 555), 16);
    Label1[1]->setFrameShape(QFrame::Box);
    ui::setBackColor(Label1[1], QColor(255, 255, 255));

    auto key = [this](int index, const QString& face, QWidget* parent, const QRect& r) {
        auto* b = new KeyFace(face, parent);
        b->setObjectName(QString("Bt(%1)").arg(index));
        b->setGeometry(r);
        Bt[index] = b;
        connect(b, &QPushButton::clicked, this, [this, index] { Bt_Click(index); });
    };
    key(16, "⇒", this, ui::twRect(240, 240, 1455, 735));
    key(12, "A/a", this, ui::twRect(240, 1200, 1455, 615));
    key(13, "CLR", this, ui::twRect(1800, 1200, 1455, 615));
    key(14, "文字", this, ui::twRect(3360, 1200, 1455, 615));

    // The three frames share one geometry and are stacked. SetInputMode shows only the frame of
    // the current layout.
    for (int l = 0; l < 3; ++l) {
        auto* f = new QGroupBox(this);
        f->setObjectName(QString("Frame1(%1)").arg(l));
        f->setGeometry(ui::twRect(120, 1800, 4815, 4815));
        f->setFlat(true);
        Frame1[l] = f;
        for (int pos = 0; pos < 12; ++pos) {
            // Positions fill three columns by four rows: position 4 sits at left 1680, top 1440.
            const int left = 120 + (pos % 3) * 1560;
            const int top = 360 + (pos / 3) * 1080;
            // Each frame gives the same face a different key index. Position 10 is key 0 (わをん) in
            // kana, key 17 (space) in the alphabet and key 29 (digit 0) in digits.
            key(kLayout[l][pos], QString::fromUtf8(kFaces[pos]), f, ui::twRect(left, top, 1455, 975));
        }
    }

    List = new FlexList(this);
    List->setObjectName("List");
    List->setGeometry(ui::twRect(5160, 120, 6495, 6495));
    QFont lf = List->font();
    lf.setPointSize(12);
    List->setFont(lf);
    connect(List, &FlexList::Click, this, &FrmKK::List_Click);
    connect(List, &FlexList::DblClick, this, &FrmKK::List_DblClick);

    auto button = [this](const QString& name, const QString& caption, const QRect& r) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        b->setGeometry(r);
        b->setFocusPolicy(Qt::NoFocus);
        QFont f = b->font();
        f.setPointSize(14);
        f.setBold(true);
        b->setFont(f);
        return b;
    };
    Command1 = button("Command1", "検索開始", ui::twRect(240, 6720, 4695, 855));
    Command2 = button("Command2", "Command2", ui::twRect(5160, 6720, 1335, 855));
    Command3 = button("Command3", "決定", ui::twRect(8520, 6720, 3135, 855));
    connect(Command1, &QPushButton::clicked, this, &FrmKK::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &FrmKK::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &FrmKK::Command3_Click);
}

// Starting with the kana frame matches the mode 0 that ResetPad leaves.
void FrmKK::Form_Load()
{
    ResetPad();
    for (QGroupBox* f : Frame1) {
        f->hide();
        f->move(ui::tw(120), ui::tw(1800));
    }
    Frame1[0]->show();
    Command2->hide();
}

void FrmKK::Form_QueryUnload()
{
    ResetPad();
}

void FrmKK::closeEvent(QCloseEvent* e)
{
    e->accept();
    closePad();
}

void FrmKK::closePad()
{
    // The pad is reset before it is unloaded, so the next opening starts in hiragana with empty
    // text.
    Form_QueryUnload();
    unload();
}

QString FrmKK::composed() const
{
    return Label1[1]->text();
}

void FrmKK::setComposed(const QString& text)
{
    Label1[1]->setText(text);
}

// ---------------------------------------------------------------- keys

void FrmKK::Bt_Click(int index)
{
    // A key of a hidden layout cannot be touched.
    const int layout = layoutOfKey(index);
    // A frame's key counts only when its layout matches the current mode.
    if (layout >= 0 && layout != layoutOfMode(InputMode))
        return;

    switch (index) {
    case 10: { // voiced mark
        // LastKey becomes 10, so a following tap of the same letter key starts a new character.
        // multiTapStep then takes the converted character into ComposedBase.
        if (LastKey != 10)
            TapCount = 0;
        LastKey = 10;
        if (PendingChar.isEmpty())
            return;
        PendingChar = toggleVoiced(PendingChar, InputMode);
        setComposed(ComposedBase + PendingChar);
        return;
    }
    case 12:
        ToggleSmallLetter();
        return;
    case 13: { // CLR
        const QString text = composed();
        if (onlyBlanks(text))
            return;
        // Removes the last character of everything shown, pending one included, and folds the rest
        // into the base. Text that is all spaces, or empty, is left as it is.
        ComposedBase = text.left(text.size() - 1);
        setComposed(ComposedBase);
        PendingChar.clear();
        TapCount = 0;
        return;
    }
    case 14: // 文字
        // When mPurpose is PointsToUse, the mode cannot change.
        if (mPurpose == Purpose::PointsToUse) // digits only
            return;
        // Wraps from mode 5 back to 0.
        SetInputMode((InputMode + 1) % 6);
        return;
    case 16: // ⇒
        // Closes the run without changing the text. A second tap of the same key then adds a new
        // character after the pending one instead of advancing it.
        LastKey = kNoKey;
        return;
    case 17: // space
        // Only the first space of a run fixes the base. A second space in a row replaces the
        // pending one rather than adding another.
        if (LastKey != 17)
            ComposedBase = composed();
        TapCount = 0;
        LastKey = 17;
        PendingChar = " ";
        setComposed(ComposedBase + PendingChar);
        return;
    // Keys 27, 39 and 40 do nothing.
    case 27:
    case 39:
    case 40:
        return;
    default:
        break;
    }

    if ((index >= 0 && index <= 9) || index == 11) {
        multiTapStep(index, int(kanaCycle(index, InputMode).size()));
        KanaForKey();
    } else if ((index >= 18 && index <= 26) || index == 28) {
        multiTapStep(index, int(letterCycle(index, InputMode).size()));
        CycleLetterKey();
    } else if (index >= 29 && index <= 38) {
        // A digit is committed at once, together with any pending character, and closes the run.
        ComposedBase = ComposedBase + PendingChar + QString::number(index - 29);
        setComposed(ComposedBase);
        PendingChar.clear();
        LastKey = kNoKey;
    }
}

void FrmKK::multiTapStep(int key, int cycleLength)
{
    if (LastKey != key) {
        ComposedBase = composed();
        TapCount = 0;
    }
    // TapCount runs from 1 to the cycle length, then to 0, which shows a blank. On か, taps give か,
    // き, く, け, こ, then a space, then か again.
    TapCount = TapCount < cycleLength ? TapCount + 1 : 0;
    LastKey = key;
}

void FrmKK::KanaForKey()
{
    const QString cycle = kanaCycle(LastKey, InputMode);
    // A tap count past the cycle's end also shows a blank.
    PendingChar = TapCount == 0 || TapCount > cycle.size() ? QString(" ") : QString(cycle[TapCount - 1]);
    setComposed(ComposedBase + PendingChar);
}

void FrmKK::CycleLetterKey()
{
    const QString cycle = letterCycle(LastKey, InputMode);
    PendingChar = TapCount == 0 || TapCount > cycle.size() ? QString(" ") : QString(cycle[TapCount - 1]);
    setComposed(ComposedBase + PendingChar);
}

void FrmKK::ToggleSmallLetter()
{
    if (PendingChar.isEmpty())
        return;
    PendingChar = toggleSmall(PendingChar);
    setComposed(ComposedBase + PendingChar);
}

void FrmKK::SetInputMode(int mode)
{
    // A mode outside 0-5 is ignored, leaving the mode and frame unchanged.
    if (mode < 0 || mode > 5)
        return;
    InputMode = mode;
    Label1[0]->setText(QString::fromUtf8(kModeCaptions[mode]));
    for (QGroupBox* f : Frame1)
        f->hide();
    Frame1[layoutOfMode(mode)]->show();
}

void FrmKK::ResetPad()
{
    HitCount = 0;
    Label1[0]->setText(QString::fromUtf8(kModeCaptions[0]));
    InputMode = 0;
    setComposed(QString());
    TapCount = 0;
    LastKey = kNoKey;
    ComposedBase.clear();
    PendingChar.clear();
    SetListHeaders();
}

void FrmKK::SetListHeaders()
{
    // Of the twenty columns, only 名前, 電話番号 and 住所 are given a width; all the others are given 0.
    static const FlexGrid::Column columns[20] = {
        {"", 0},        {"名前", 3500},   {"電話番号", 2800}, {"住所", 10000},     {"ふりがな", 0},
        {"", 0},        {"住所", 0},      {"建物名", 0},      {"電話2", 0},        {"メール", 0},
        {"メモ", 0},    {"地図", 0},      {"エリア", 0},      {"配達用メモ", 0},   {"部屋番号", 0},
        {"誕生日", 0},  {"紹介者ＩＤ", 0}, {"年代", 0},        {"性別", 0},         {"誕生日フラグ", 0},
    };
    List->Clear();
    // Clears the results, keeping one row for the headers.
    List->setRows(1);
    List->setColumns(columns);
}
