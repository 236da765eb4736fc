#include "platform/PdfTextMap.h"

#include <QBuffer>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
#include <QList>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QtEndian>
#include <algorithm>
#include <map>
#include <mutex>
#include <optional>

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
// perhaps after a subset tag "ABCDEF+"); nothing when none is.
std::optional<QFont> fontNamed(QString name)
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
                return QFontDatabase::font(f, s, 12);
    }
    return std::nullopt;
}

// Each glyph of a subset (by its code in the PDF) and the character its text
// map names it by.
using TextMap = std::map<int, char32_t>;

// A text map as Qt writes it (bfrange entries of 4-digit codes only); nothing
// when it is another.
std::optional<TextMap> textMapOf(const QByteArray& cmap)
{
    const int bodyStart = cmap.indexOf("endcodespacerange\n");
    const int bodyEnd = cmap.indexOf("endcmap");
    if (bodyStart < 0 || bodyEnd < bodyStart)
        return std::nullopt;
    const QString body = QString::fromLatin1(cmap.mid(bodyStart, bodyEnd - bodyStart));
    static const QRegularExpression range("<([0-9A-Fa-f]{4})>\\s*<([0-9A-Fa-f]{4})>\\s*(?:<([0-9A-Fa-f]{4})>|\\[([^\\]]*)\\])");
    static const QRegularExpression code("<([0-9A-Fa-f]{4})>");
    if (body.contains("bfchar"))
        return std::nullopt;
    TextMap map;
    for (const auto& m : range.globalMatch(body)) {
        const int first = m.captured(1).toInt(nullptr, 16);
        const int last = m.captured(2).toInt(nullptr, 16);
        if (!m.captured(3).isEmpty()) {
            const int start = m.captured(3).toInt(nullptr, 16);
            for (int g = first; g <= last; ++g)
                map[g] = char32_t(start + g - first);
        } else {
            int g = first;
            for (const auto& c : code.globalMatch(m.captured(4)))
                map[g++] = char32_t(c.captured(1).toInt(nullptr, 16));
        }
    }
    return map;
}

// `cmap` with its entries written from `map`: a character outside the Basic
// Multilingual Plane as its two UTF-16 code units, as text maps give it.
QByteArray withEntries(const QByteArray& cmap, const TextMap& map)
{
    const int bodyStart = cmap.indexOf("endcodespacerange\n");
    const int bodyEnd = cmap.indexOf("endcmap");
    QByteArray out = cmap.left(bodyStart + int(qstrlen("endcodespacerange\n")));
    auto hex = [](int v) { return QByteArray::number(v, 16).rightJustified(4, '0').toUpper(); };
    auto it = map.begin();
    while (it != map.end()) {
        QByteArray block;
        int count = 0;
        for (; it != map.end() && count < 100; ++it, ++count) {
            QByteArray units;
            for (QChar unit : QString::fromUcs4(&it->second, 1))
                units += hex(unit.unicode());
            block += '<' + hex(it->first) + "> <" + units + ">\n";
        }
        out += QByteArray::number(count) + " beginbfchar\n" + block + "endbfchar\n";
    }
    return out + cmap.mid(bodyEnd);
}

// Renames the characters of `map` by `renames`; whether any changed.
bool rename(TextMap& map, const Renames& renames)
{
    bool changed = false;
    for (auto& [glyph, ch] : map) {
        if (ch > 0xFFFF)
            continue;
        const auto it = renames.constFind(char16_t(ch));
        if (it != renames.constEnd()) {
            ch = *it;
            changed = true;
        }
    }
    return changed;
}

// The objects of a PDF as Qt's writer lays it out: one cross-reference
// section from object 0.
struct Objects {
    explicit Objects(const QByteArray& pdf) : pdf(pdf), text(QString::fromLatin1(pdf))
    {
        static const QRegularExpression startxref("startxref\\s+(\\d+)\\s*%%EOF\\s*$");
        sx = startxref.match(text);
        if (!sx.hasMatch())
            return;
        const qsizetype at = sx.captured(1).toLongLong();
        static const QRegularExpression xrefHead("\\Gxref\\s+0\\s+(\\d+)\\s*\\n");
        const auto head = xrefHead.match(text, at);
        if (!head.hasMatch())
            return;
        const int objects = head.captured(1).toInt();
        entries = head.capturedEnd();
        if (entries + qsizetype(objects) * 20 > pdf.size())
            return;
        offsets.resize(objects);
        for (int i = 0; i < objects; ++i)
            offsets[i] = pdf.mid(entries + qsizetype(i) * 20, 10).toLongLong();
        xref = at;
    }
    bool valid() const { return xref >= 0; }
    int count() const { return int(offsets.size()); }

    // The dictionary of object n (from its "n 0 obj" to its stream or its
    // end); "" when there is no such object.
    QString dictionary(int n) const
    {
        if (n <= 0 || n >= count() || !QStringView(text).mid(offsets[n]).startsWith(QString("%1 0 obj").arg(n)))
            return QString();
        qsizetype end = text.indexOf("endobj", offsets[n]);
        const qsizetype stream = text.indexOf("stream", offsets[n]);
        if (stream >= 0 && (end < 0 || stream < end))
            end = stream;
        return end < 0 ? QString() : text.mid(offsets[n], end - offsets[n]);
    }

    // The data of stream object n, inflated when it is Flate-encoded; empty
    // when it cannot be read.
    QByteArray stream(int n) const
    {
        const QString dict = dictionary(n);
        static const QRegularExpression lengthKey("/Length\\s+(\\d+)(\\s+0\\s+R)?");
        const auto m = lengthKey.match(dict);
        if (!m.hasMatch())
            return {};
        qsizetype length = m.captured(1).toLongLong();
        if (!m.captured(2).isEmpty()) {
            static const QRegularExpression number("obj\\s*(\\d+)\\s*$");
            const auto v = number.match(dictionary(int(length)));
            if (!v.hasMatch())
                return {};
            length = v.captured(1).toLongLong();
        }
        static const QRegularExpression streamStart("\\Gstream\\r?\\n");
        const auto s = streamStart.match(text, offsets[n] + dict.size());
        if (!s.hasMatch() || s.capturedEnd() + length > xref)
            return {};
        const QByteArray data = pdf.mid(s.capturedEnd(), length);
        if (!dict.contains("/FlateDecode"))
            return data;
        // qUncompress takes the size expected first; it grows past a guess.
        QByteArray zlib(4, '\0');
        qToBigEndian(quint32(std::min<qsizetype>(data.size() * 4, 1 << 24)), zlib.data());
        return qUncompress(zlib + data);
    }

    const QByteArray& pdf;
    const QString text; // the bytes as Latin-1, for searching
    QRegularExpressionMatch sx; // the start of the cross-reference table
    QList<qsizetype> offsets;   // of each object, by number
    qsizetype entries = 0;      // where the table's entries start
    qsizetype xref = -1;        // where the table starts; -1 when the PDF is not laid out so
};

// The object that `key` refers to in a dictionary ("/FontFile2 13 0 R",
// "/DescendantFonts [14 0 R]"); 0 when none.
int referenceIn(const QString& dictionary, const QString& key)
{
    const QRegularExpression ref(QRegularExpression::escape(key) + "\\s*\\[?\\s*(\\d+)\\s+0\\s+R");
    const auto m = ref.match(dictionary);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

// The outline of each glyph of a TrueType font (its glyf entry), by glyph
// index; empty when the font cannot be read.
QList<QByteArray> outlinesOf(const QByteArray& ttf)
{
    auto u16 = [&](qsizetype at) { return quint32(qFromBigEndian<quint16>(ttf.constData() + at)); };
    auto u32 = [&](qsizetype at) { return qFromBigEndian<quint32>(ttf.constData() + at); };
    if (ttf.size() < 12)
        return {};
    const qsizetype tables = u16(4);
    if (12 + tables * 16 > ttf.size())
        return {};
    QHash<QByteArray, std::pair<qsizetype, qsizetype>> table; // offset, length
    for (qsizetype i = 0; i < tables; ++i) {
        const qsizetype at = 12 + i * 16;
        const qsizetype offset = u32(at + 8), length = u32(at + 12);
        if (offset + length > ttf.size())
            return {};
        table.insert(ttf.mid(at, 4), {offset, length});
    }
    if (!table.contains("head") || !table.contains("loca") || !table.contains("glyf") || table["head"].second < 54)
        return {};
    const bool longOffsets = u16(table["head"].first + 50) == 1;
    const auto [loca, locaLength] = table["loca"];
    const auto [glyf, glyfLength] = table["glyf"];
    const qsizetype glyphs = locaLength / (longOffsets ? 4 : 2) - 1;
    auto offset = [&](qsizetype g) { return longOffsets ? qsizetype(u32(loca + 4 * g)) : 2 * qsizetype(u16(loca + 2 * g)); };
    QList<QByteArray> outlines;
    for (qsizetype g = 0; g < glyphs; ++g) {
        const qsizetype from = offset(g), to = offset(g + 1);
        if (from > to || to > glyfLength)
            return {};
        outlines.append(ttf.mid(glyf + from, to - from));
    }
    return outlines;
}

// The outlines of the font the Type0 font dictionary `font` embeds, by the
// glyph's code in the PDF; empty when it embeds none that can be read.
QList<QByteArray> embeddedOutlines(const Objects& objects, const QString& font)
{
    const QString descendant = objects.dictionary(referenceIn(font, "/DescendantFonts"));
    if (!descendant.contains("/CIDToGIDMap /Identity"))
        return {};
    const QString descriptor = objects.dictionary(referenceIn(descendant, "/FontDescriptor"));
    return outlinesOf(objects.stream(referenceIn(descriptor, "/FontFile2")));
}

// The characters outside the Basic Multilingual Plane that `text` holds and
// `font` has a glyph for, each once.
QList<char32_t> outsideBmp(const QString& text, const QRawFont& font)
{
    QList<char32_t> found;
    for (char32_t c : text.toUcs4())
        if (c > 0xFFFF && !found.contains(c) && font.supportsCharacter(c))
            found.append(c);
    return found;
}

// The outline Qt's writer embeds for a character drawn in `font` alone:
// drawn on a scratch PDF, whose font then holds the empty glyph and its own.
// Empty when the font does not draw it.
QByteArray writtenOutline(const QFont& font, char32_t c)
{
    static std::mutex mutex;
    static std::map<std::pair<QString, char32_t>, QByteArray> cache;
    const QRawFont raw = QRawFont::fromFont(font);
    const QString key = raw.familyName() + '\n' + raw.styleName() + '\n' + QString::number(raw.weight());
    {
        const std::lock_guard<std::mutex> lock(mutex);
        if (const auto it = cache.find({key, c}); it != cache.end())
            return it->second;
    }
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter pdf(&buffer);
        QPainter p(&pdf);
        QFont alone = printedFont(font);
        alone.setStyleStrategy(QFont::StyleStrategy(alone.styleStrategy() | QFont::NoFontMerging));
        p.setFont(alone);
        p.drawText(QPointF(100, 100), QString::fromUcs4(&c, 1));
    }
    const Objects objects(bytes);
    static const QRegularExpression type0("/Subtype\\s*/Type0[^>]*");
    const auto m = type0.match(objects.text);
    QByteArray outline;
    if (objects.valid() && m.hasMatch()) {
        const QList<QByteArray> outlines = embeddedOutlines(objects, m.captured(0));
        if (outlines.size() == 2)
            outline = outlines[1];
    }
    const std::lock_guard<std::mutex> lock(mutex);
    cache[{key, c}] = outline;
    return outline;
}

// Names the glyphs the writer left without text by the characters of the
// document that they draw. (Qt's writer names a glyph only by a character of
// the Basic Multilingual Plane: those beyond it, such as 𠮷 U+20BB7, come
// without text.) A glyph is known by its outline as the writer embeds it.
// Whether any was named.
bool nameUnnamed(TextMap& map, const QList<QByteArray>& embedded, const QFont& font, const QString& printed)
{
    const QList<char32_t> candidates = outsideBmp(printed, QRawFont::fromFont(font));
    if (candidates.isEmpty())
        return false;
    bool changed = false;
    // (Glyph 0 is the font's empty glyph.)
    for (int glyph = 1; glyph < embedded.size(); ++glyph) {
        if (map.count(glyph) || embedded[glyph].isEmpty())
            continue;
        for (char32_t c : candidates)
            if (writtenOutline(font, c) == embedded[glyph]) {
                map[glyph] = c;
                changed = true;
                break;
            }
    }
    return changed;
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
    const Objects objects(pdf);
    if (!objects.valid())
        return pdf;
    const QString& text = objects.text;
    const qsizetype xref = objects.xref;

    static const QRegularExpression font("/BaseFont\\s*/([^\\s/<>\\[\\]()]+)[^>]*?/ToUnicode\\s+(\\d+)\\s+0\\s+R");
    static const QRegularExpression streamHead("\\G(\\d+)\\s+0\\s+obj\\s*<<\\s*/Length\\s+(\\d+)\\s*>>\\s*stream\\r?\\n");
    QList<Edit> edits;
    for (const auto& m : font.globalMatch(text.left(xref))) {
        const int object = m.captured(2).toInt();
        if (object <= 0 || object >= objects.count())
            continue;
        const auto s = streamHead.match(text, objects.offsets[object]);
        if (!s.hasMatch() || s.captured(1).toInt() != object)
            continue;
        const qsizetype dataStart = s.capturedEnd();
        const qsizetype length = s.captured(2).toLongLong();
        if (dataStart + length > xref)
            continue;
        const std::optional<QFont> installed = fontNamed(m.captured(1));
        if (!installed)
            continue;
        const QByteArray cmap = pdf.mid(dataStart, length);
        std::optional<TextMap> map = textMapOf(cmap);
        if (!map)
            continue;
        bool changed = rename(*map, renamesOf(QRawFont::fromFont(*installed), printed));
        if (!outsideBmp(printed, QRawFont::fromFont(*installed)).isEmpty())
            changed = nameUnnamed(*map, embeddedOutlines(objects, m.captured(0)), *installed, printed) || changed;
        if (!changed)
            continue;
        const QByteArray typed = withEntries(cmap, *map);
        const qsizetype dictStart = text.indexOf("<<", s.capturedStart(0));
        edits.append({dictStart, dataStart + length,
                      "<< /Length " + QByteArray::number(typed.size()) + " >>\nstream\n" + typed});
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
    const qsizetype newEntries = moved(objects.entries);
    for (int i = 0; i < objects.count(); ++i) {
        if (pdf.at(objects.entries + qsizetype(i) * 20 + 17) != 'n')
            continue;
        out.replace(newEntries + qsizetype(i) * 20, 10,
                    QByteArray::number(moved(objects.offsets[i])).rightJustified(10, '0'));
    }
    const qsizetype sxAt = moved(objects.sx.capturedStart(1));
    out.replace(sxAt, objects.sx.capturedLength(1), QByteArray::number(moved(xref)));
    return out;
}

QList<Missing> missingCharacters(const QString& text, const QFont& font)
{
    const QFontMetricsF metrics(font);
    QList<Missing> missing;
    qsizetype place = 0;
    for (char32_t c : text.toUcs4()) {
        ++place;
        const auto category = QChar::category(c);
        const bool selector = (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0100 && c <= 0xE01EF);
        if (category == QChar::Other_Control || category == QChar::Other_Format || selector)
            continue;
        if (!metrics.inFontUcs4(c))
            missing.append({text, place, c});
    }
    return missing;
}

QFont printedFont(QFont font)
{
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::PreferNoShaping));
    return font;
}

} // namespace pdftext
