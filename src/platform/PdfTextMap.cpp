#include "platform/PdfTextMap.h"

#include <QFontDatabase>
#include <QHash>
#include <QList>
#include <QRegularExpression>
#include <algorithm>
#include <map>
#include <mutex>

namespace pdftext {

namespace {

// 0 for the characters text is written in (ASCII, the ideographs, the
// full-width forms the shop's texts use, such as ～ and ／), 1 for CJK
// punctuation and kana (the ideographic space, ・), 2 else.
int usage(char16_t c)
{
    if (c >= 0x20 && c <= 0x7E)
        return 0;
    if ((c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF))
        return 0;
    if ((c >= 0xFF01 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6))
        return 0;
    if (c >= 0x3000 && c <= 0x30FF)
        return 1;
    return 2;
}

// For one font: the characters of each glyph drawn for several, keyed by the
// lowest of them.
using Groups = QHash<char16_t, QList<char16_t>>;

Groups groupsOf(const QRawFont& font)
{
    QList<QChar> chars;
    chars.reserve(0x10000);
    for (int c = 1; c < 0x10000; ++c)
        if (c < 0xD800 || c > 0xDFFF)
            chars.append(QChar(c));
    QList<quint32> glyphs(chars.size());
    int n = int(glyphs.size());
    if (!font.glyphIndexesForChars(chars.constData(), int(chars.size()), glyphs.data(), &n) || n != chars.size())
        return {};
    QHash<quint32, QList<char16_t>> byGlyph;
    for (int i = 0; i < n; ++i)
        if (glyphs[i] != 0)
            byGlyph[glyphs[i]].append(chars[i].unicode());
    Groups groups;
    for (const auto& same : std::as_const(byGlyph))
        if (same.size() > 1)
            groups.insert(same.front(), same);
    return groups;
}

const Groups& cachedGroups(const QRawFont& font)
{
    static std::mutex mutex;
    static std::map<QString, Groups> cache;
    const std::lock_guard<std::mutex> lock(mutex);
    const QString key = font.familyName() + '\n' + font.styleName() + '\n' + QString::number(font.weight());
    auto it = cache.find(key);
    if (it == cache.end())
        it = cache.emplace(key, groupsOf(font)).first;
    return it->second;
}

// Of characters drawn with one glyph, the one a text uses: one the document
// prints, else the first by usage.
char16_t typedOf(const QList<char16_t>& same, const QString& printed)
{
    auto byUsage = [](char16_t a, char16_t b) { return std::pair(usage(a), a) < std::pair(usage(b), b); };
    QList<char16_t> inText;
    for (char16_t c : same)
        if (printed.contains(QChar(c)))
            inText.append(c);
    // (A document's text is short beside the font's groups.)
    const QList<char16_t>& from = inText.isEmpty() ? same : inText;
    return *std::min_element(from.begin(), from.end(), byUsage);
}

// The lowest character of each glyph drawn for several, mapped to the
// character the document's text uses, where the two differ.
using Renames = QHash<char16_t, char16_t>;

Renames renamesOf(const QRawFont& font, const QString& printed)
{
    Renames renames;
    const Groups& groups = cachedGroups(font);
    for (auto it = groups.begin(); it != groups.end(); ++it) {
        const char16_t typed = typedOf(it.value(), printed);
        if (typed != it.key())
            renames.insert(it.key(), typed);
    }
    return renames;
}

// The installed font whose PostScript name is `name` ("NotoSansCJKjp-Bold",
// perhaps after a subset tag "ABCDEF+"); an invalid font when none is.
QRawFont fontNamed(QString name)
{
    name = name.mid(name.indexOf('+') + 1);
    const int dash = name.lastIndexOf('-');
    const QString family = dash < 0 ? name : name.left(dash);
    const QString style = dash < 0 ? QString("Regular") : name.mid(dash + 1);
    for (const QString& f : QFontDatabase::families()) {
        if (QString(f).remove(' ').compare(family, Qt::CaseInsensitive) != 0)
            continue;
        for (const QString& s : QFontDatabase::styles(f))
            if (QString(s).remove(' ').compare(style, Qt::CaseInsensitive) == 0)
                return QRawFont::fromFont(QFontDatabase::font(f, s, 12));
    }
    return QRawFont();
}

// A text map with its characters renamed; "" when nothing changes or the map
// is not one Qt writes (bfrange entries of 4-digit codes only).
QByteArray renamed(const QByteArray& cmap, const Renames& renames)
{
    const int bodyStart = cmap.indexOf("endcodespacerange\n");
    const int bodyEnd = cmap.indexOf("endcmap");
    if (bodyStart < 0 || bodyEnd < bodyStart)
        return {};
    const QString body = QString::fromLatin1(cmap.mid(bodyStart, bodyEnd - bodyStart));
    static const QRegularExpression range("<([0-9A-Fa-f]{4})>\\s*<([0-9A-Fa-f]{4})>\\s*(?:<([0-9A-Fa-f]{4})>|\\[([^\\]]*)\\])");
    static const QRegularExpression code("<([0-9A-Fa-f]{4})>");
    if (body.contains("bfchar"))
        return {};
    std::map<int, char16_t> map; // glyph -> character
    for (const auto& m : range.globalMatch(body)) {
        const int first = m.captured(1).toInt(nullptr, 16);
        const int last = m.captured(2).toInt(nullptr, 16);
        if (!m.captured(3).isEmpty()) {
            const int start = m.captured(3).toInt(nullptr, 16);
            for (int g = first; g <= last; ++g)
                map[g] = char16_t(start + g - first);
        } else {
            int g = first;
            for (const auto& c : code.globalMatch(m.captured(4)))
                map[g++] = char16_t(c.captured(1).toInt(nullptr, 16));
        }
    }
    bool changed = false;
    for (auto& [glyph, ch] : map) {
        const auto it = renames.constFind(ch);
        if (it != renames.constEnd()) {
            ch = *it;
            changed = true;
        }
    }
    if (!changed)
        return {};
    QByteArray out = cmap.left(bodyStart + int(qstrlen("endcodespacerange\n")));
    auto hex = [](int v) { return QByteArray::number(v, 16).rightJustified(4, '0').toUpper(); };
    auto it = map.begin();
    while (it != map.end()) {
        QByteArray block;
        int count = 0;
        for (; it != map.end() && count < 100; ++it, ++count)
            block += '<' + hex(it->first) + "> <" + hex(it->second) + ">\n";
        out += QByteArray::number(count) + " beginbfchar\n" + block + "endbfchar\n";
    }
    return out + cmap.mid(bodyEnd);
}

struct Edit {
    qsizetype from, to; // the bytes replaced
    QByteArray with;
};

} // namespace

char16_t typedCharacter(const QRawFont& font, char16_t lowest, const QString& printed)
{
    const Groups& groups = cachedGroups(font);
    const auto it = groups.constFind(lowest);
    return it == groups.constEnd() ? lowest : typedOf(*it, printed);
}

QByteArray withTypedText(const QByteArray& pdf, const QString& printed)
{
    // The cross-reference table Qt writes: one section from object 0.
    static const QRegularExpression startxref("startxref\\s+(\\d+)\\s*%%EOF\\s*$");
    const QString text = QString::fromLatin1(pdf);
    const auto sx = startxref.match(text);
    if (!sx.hasMatch())
        return pdf;
    const qsizetype xref = sx.captured(1).toLongLong();
    static const QRegularExpression xrefHead("\\Gxref\\s+0\\s+(\\d+)\\s*\\n");
    const auto head = xrefHead.match(text, xref);
    if (!head.hasMatch())
        return pdf;
    const int objects = head.captured(1).toInt();
    const qsizetype entries = head.capturedEnd();
    if (entries + qsizetype(objects) * 20 > pdf.size())
        return pdf;
    QList<qsizetype> offsets(objects);
    for (int i = 0; i < objects; ++i)
        offsets[i] = pdf.mid(entries + qsizetype(i) * 20, 10).toLongLong();

    static const QRegularExpression font("/BaseFont\\s*/([^\\s/<>\\[\\]()]+)[^>]*?/ToUnicode\\s+(\\d+)\\s+0\\s+R");
    static const QRegularExpression streamHead("\\G(\\d+)\\s+0\\s+obj\\s*<<\\s*/Length\\s+(\\d+)\\s*>>\\s*stream\\r?\\n");
    QList<Edit> edits;
    for (const auto& m : font.globalMatch(text.left(xref))) {
        const int object = m.captured(2).toInt();
        if (object <= 0 || object >= objects)
            continue;
        const auto s = streamHead.match(text, offsets[object]);
        if (!s.hasMatch() || s.captured(1).toInt() != object)
            continue;
        const qsizetype dataStart = s.capturedEnd();
        const qsizetype length = s.captured(2).toLongLong();
        if (dataStart + length > xref)
            continue;
        const QRawFont raw = fontNamed(m.captured(1));
        if (!raw.isValid())
            continue;
        const QByteArray cmap = renamed(pdf.mid(dataStart, length), renamesOf(raw, printed));
        if (cmap.isEmpty())
            continue;
        const qsizetype dictStart = text.indexOf("<<", s.capturedStart(0));
        edits.append({dictStart, dataStart + length,
                      "<< /Length " + QByteArray::number(cmap.size()) + " >>\nstream\n" + cmap});
    }
    if (edits.isEmpty())
        return pdf;
    std::sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) { return a.from < b.from; });
    for (int i = 1; i < edits.size(); ++i)
        if (edits[i].from < edits[i - 1].to)
            return pdf;

    QByteArray out;
    qsizetype at = 0;
    for (const Edit& e : edits) {
        out += pdf.mid(at, e.from - at) + e.with;
        at = e.to;
    }
    out += pdf.mid(at);
    auto moved = [&](qsizetype offset) {
        qsizetype shift = 0;
        for (const Edit& e : edits)
            if (e.from < offset)
                shift += e.with.size() - (e.to - e.from);
        return offset + shift;
    };
    const qsizetype newEntries = moved(entries);
    for (int i = 0; i < objects; ++i) {
        if (pdf.at(entries + qsizetype(i) * 20 + 17) != 'n')
            continue;
        out.replace(newEntries + qsizetype(i) * 20, 10,
                    QByteArray::number(moved(offsets[i])).rightJustified(10, '0'));
    }
    const qsizetype sxAt = moved(sx.capturedStart(1));
    out.replace(sxAt, sx.capturedLength(1), QByteArray::number(moved(xref)));
    return out;
}

QFont printedFont(QFont font)
{
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::PreferNoShaping));
    return font;
}

} // namespace pdftext
