// The worksheet model, number formats and the .xlsx writer. Painting is in
// WorkbookPaint.cpp.
#include "platform/Workbook.h"

#include "platform/lazylib.h"
#include "platform/textchars.h"
#include "platform/weekdays.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <xlsxwriter.h>

namespace xl {

namespace {

// libxlsxwriter, loaded when a workbook is first saved rather than linked:
// the start-up neither maps nor relocates it and the cryptography library it
// brings. These are the entry points the saving uses.
#define TARVONI_XLSX_ENTRY_POINTS(X) \
    X(chart_add_series) \
    X(chart_axis_set_name) \
    X(chart_axis_set_num_format) \
    X(chart_legend_set_position) \
    X(chart_series_set_categories) \
    X(chart_series_set_marker_type) \
    X(chart_series_set_name) \
    X(chart_series_set_name_range) \
    X(chart_series_set_values) \
    X(chart_title_set_name) \
    X(format_set_align) \
    X(format_set_bg_color) \
    X(format_set_bold) \
    X(format_set_bottom) \
    X(format_set_bottom_color) \
    X(format_set_font_color) \
    X(format_set_font_name) \
    X(format_set_font_size) \
    X(format_set_italic) \
    X(format_set_left) \
    X(format_set_left_color) \
    X(format_set_num_format) \
    X(format_set_pattern) \
    X(format_set_right) \
    X(format_set_right_color) \
    X(format_set_shrink) \
    X(format_set_text_wrap) \
    X(format_set_top) \
    X(format_set_top_color) \
    X(format_set_underline) \
    X(lxw_strerror) \
    X(workbook_add_chart) \
    X(workbook_add_format) \
    X(workbook_add_worksheet) \
    X(workbook_close) \
    X(workbook_new_opt) \
    X(worksheet_autofilter) \
    X(worksheet_center_horizontally) \
    X(worksheet_fit_to_pages) \
    X(worksheet_insert_chart_opt) \
    X(worksheet_insert_image_buffer_opt) \
    X(worksheet_merge_range) \
    X(worksheet_print_area) \
    X(worksheet_repeat_rows) \
    X(worksheet_set_column) \
    X(worksheet_set_footer_opt) \
    X(worksheet_set_h_pagebreaks) \
    X(worksheet_set_header_opt) \
    X(worksheet_set_landscape) \
    X(worksheet_set_margins) \
    X(worksheet_set_paper) \
    X(worksheet_set_portrait) \
    X(worksheet_set_print_scale) \
    X(worksheet_set_row) \
    X(worksheet_set_v_pagebreaks) \
    X(worksheet_write_blank) \
    X(worksheet_write_boolean) \
    X(worksheet_write_formula_num) \
    X(worksheet_write_formula_str) \
    X(worksheet_write_number) \
    X(worksheet_write_string)

// Holds one function pointer per libxlsxwriter entry point named in TARVONI_XLSX_ENTRY_POINTS,
// each of the exact type xlsx.h declares for that function, and null until xlsx() binds it.
struct XlsxApi {
// decltype(&::name) takes each pointer's type from the header at compile time, so a call through
// xlsx() is type-checked like a direct call; a function the saving needs must be added to the
// list, or its member does not exist.
#define TARVONI_XLSX_ENTRY(name) decltype(&::name) name = nullptr;
    TARVONI_XLSX_ENTRY_POINTS(TARVONI_XLSX_ENTRY)
#undef TARVONI_XLSX_ENTRY
};

// The entry points of the libxlsxwriter the program is built against, bound
// once; throws Error when it cannot be loaded.
const XlsxApi& xlsx()
{
    // Both statics are set up once per process on the first call, so the library is opened and its
    // symbols bound a single time however many workbooks are saved.
    static lazylib::Library lib(TARVONI_XLSXWRITER_SONAME);
    // Binds every listed name into a fresh XlsxApi through the immediately invoked lambda; the
    // result is kept for the life of the process.
    static const XlsxApi api = [] {
        XlsxApi a;
#define TARVONI_XLSX_ENTRY(name) lib.bind(a.name, #name);
        TARVONI_XLSX_ENTRY_POINTS(TARVONI_XLSX_ENTRY)
#undef TARVONI_XLSX_ENTRY
        return a;
    }();
    // Checked on every call rather than once, so a library that could not be loaded makes each
    // save throw, not only the first one.
    if (!lib.ok())
        throw Error("the spreadsheet library cannot be used: " + lib.error());
    return api;
}

} // namespace

} // namespace xl

namespace xl {

// ---------------------------------------------------------------- references

QString columnName(int column)
{
    // Bijective base 26: 1 is A, 26 is Z, 27 is AA. For 28 the loop takes (28−1)%26 = 1, giving B,
    // then n = 27/26 = 1 gives A, so "AB". A column of 0 or below gives an empty text.
    QString s;
    // Subtracting 1 before both the remainder and the division is what makes Z follow Y with no
    // zero digit: for 26, (25)%26 = 25 gives Z and n becomes 0.
    for (int n = column; n > 0; n = (n - 1) / 26)
        s.prepend(QChar('A' + (n - 1) % 26));
    return s;
}

// Row comes first in the arguments but last in the name: cellName(3, 28) is "AB3".
QString cellName(int row, int column)
{
    return columnName(column) + QString::number(row);
}

// Gives {row, column}. Accepts optional $ anchors, one to three letters in either case and one to
// seven digits, after trimming. "$ab$12" gives column 1·26+2 = 28 and row 12. Only row 0 is
// refused here; touch refuses a row or column beyond the sheet's limits.
std::pair<int, int> parseCell(const QString& ref)
{
    static const QRegularExpression re("^\\$?([A-Za-z]{1,3})\\$?([0-9]{1,7})$");
    const auto m = re.match(ref.trimmed());
    if (!m.hasMatch())
        throw Error("not a cell: " + ref);
    int col = 0;
    for (QChar ch : m.captured(1).toUpper())
        col = col * 26 + (ch.unicode() - 'A' + 1);
    const int row = m.captured(2).toInt();
    if (row < 1)
        throw Error("not a cell: " + ref);
    return {row, col};
}

// "C5:A1" gives top 1, left 1, bottom 5, right 3: the corners may come in any order. A single cell
// gives a one-cell area; more than one colon throws.
Area parseArea(const QString& ref)
{
    const QStringList parts = ref.split(':');
    if (parts.size() == 1) {
        const auto [r, c] = parseCell(parts[0]);
        return {r, c, r, c};
    }
    if (parts.size() != 2)
        throw Error("not a range: " + ref);
    const auto [r1, c1] = parseCell(parts[0]);
    const auto [r2, c2] = parseCell(parts[1]);
    return {std::min(r1, r2), std::min(c1, c2), std::max(r1, r2), std::max(c1, c2)};
}

// ---------------------------------------------------------------- dates

namespace {
// Serial 0 in spreadsheet date numbers; the day after it is 1, and each later day adds one.
const QDate kEpoch(1899, 12, 30);
}

double serial(const QDate& d)
{
    // Whole days only, negative before kEpoch; the time part is added separately.
    return double(kEpoch.daysTo(d));
}

double serial(const QTime& t)
{
    // The fraction of a day: 06:00 gives 21600000 / 86400000 = 0.25.
    return t.msecsSinceStartOfDay() / 86400000.0;
}

double serial(const QDateTime& dt)
{
    // Uses the date and time as the QDateTime holds them, with no conversion between time zones.
    return serial(dt.date()) + serial(dt.time());
}

// ---------------------------------------------------------------- number formats

namespace {

// Splits a format into its sections at ";" outside quotes and escapes.
QStringList sections(const QString& format)
{
    // Example: #,##0;[Red]-#,##0 gives two sections. A ";" inside "…" or after a backslash stays
    // in its section, and the quotes and backslash are kept for tokens to read.
    QStringList out;
    QString cur;
    bool quoted = false;
    for (int i = 0; i < format.size(); ++i) {
        const QChar ch = format[i];
        // The quote itself is kept in the section; the toggle happens before the checks so a ";"
        // between quotes is not a split.
        if (ch == '"')
            quoted = !quoted;
        if (!quoted && ch == '\\' && i + 1 < format.size()) {
            cur += ch;
            cur += format[++i];
            continue;
        }
        if (!quoted && ch == ';') {
            out << cur;
            cur.clear();
            continue;
        }
        cur += ch;
    }
    out << cur;
    return out;
}

// A format section cut into literal text and its pattern characters.
struct Token {
    // true for text copied as it stands, false for a run of pattern characters (digits, date
    // letters, %).
    bool literal;
    QString text;
};

// Adjacent pieces of the same kind merge, so yyyy/mm/dd becomes pattern "yyyy", literal "/",
// pattern "mm", literal "/", pattern "dd"; 0.00 stays one pattern token. Characters not listed as
// pattern characters, such as @ or e, come out as literal text.
QVector<Token> tokens(const QString& section)
{
    QVector<Token> out;
    // Appends to the last token when it is also literal, so escaped, quoted and plain text run
    // together into one token.
    auto lit = [&](const QString& s) {
        if (!out.isEmpty() && out.back().literal)
            out.back().text += s;
        else
            out.push_back({true, s});
    };
    auto pat = [&](const QString& s) {
        if (!out.isEmpty() && !out.back().literal)
            out.back().text += s;
        else
            out.push_back({false, s});
    };
    for (int i = 0; i < section.size(); ++i) {
        const QChar ch = section[i];
        if (ch == '"') {
            // A quote with no closing partner takes the rest of the section as literal text and
            // stops reading it.
            const int end = int(section.indexOf('"', i + 1));
            lit(section.mid(i + 1, end < 0 ? -1 : end - i - 1));
            if (end < 0)
                break;
            i = end;
        } else if (ch == '\\' && i + 1 < section.size()) {
            // A backslash makes the next character literal whatever it is, so \0 prints a zero
            // rather than a digit place.
            lit(section.mid(++i, 1));
        } else if (ch == '[') {
            // [Red], [$¥-411]: a currency symbol is kept, colours dropped.
            const int end = int(section.indexOf(']', i));
            const QString inner = section.mid(i + 1, end < 0 ? -1 : end - i - 1);
            // [$¥-411] keeps "¥", the part before the dash; any other bracketed item, a colour or
            // a condition, adds nothing.
            if (inner.startsWith('$'))
                lit(inner.mid(1).section('-', 0, 0));
            if (end < 0)
                break;
            i = end;
        } else if (ch == '_' && i + 1 < section.size()) {
            lit(" ");
            ++i;
        } else if (ch == '*' && i + 1 < section.size()) {
            ++i; // fill character: not repeated on paper
        } else if (QString("0#?,.%").contains(ch) || QString("yYmMdDhHsSaA").contains(ch)) {
            pat(QString(ch));
        } else {
            lit(QString(ch));
        }
    }
    return out;
}

// A section is a date section when any pattern token holds a y, m, d, h or s; a or A alone does
// not make one, and 0.00 does not.
bool isDateSection(const QVector<Token>& toks)
{
    for (const Token& t : toks)
        if (!t.literal && std::any_of(t.text.begin(), t.text.end(), [](QChar c) {
                return QStringView(u"yYmMdDhHsS").contains(c);
            }))
            return true;
    return false;
}

// Puts a comma before each group of three counted from the right: "1234567" has n = 7, so commas
// go before indexes 1 and 4, giving 1,234,567. Expects digits only.
QString groupThousands(const QString& digits)
{
    QString out;
    const int n = int(digits.size());
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += ',';
        out += digits[i];
    }
    return out;
}

// Example: v = 1234.5 with #,##0.0#: intPart #,##0, fracPart 0#, grouping on, minInt 1, 2 decimals
// of which 1 is kept; "1234.50" trims to "1234.5" and groups to 1,234.5.
QString formatDigits(double v, const QString& pattern)
{
    // v >= 0 here.
    const int dot = int(pattern.indexOf('.'));
    const QString intPart = dot < 0 ? pattern : pattern.left(dot);
    const QString fracPart = dot < 0 ? QString() : pattern.mid(dot + 1);
    const bool grouping = intPart.contains(',');
    int trailingCommas = 0;
    // Commas at the end of the integer part scale by thousands: 0,, with 2600000 divides by 1000²
    // to 2.6 and prints 3.
    for (int i = int(intPart.size()) - 1; i >= 0 && intPart[i] == ','; --i)
        ++trailingCommas;
    v /= std::pow(1000.0, trailingCommas);
    const int minInt = int(intPart.count('0'));
    const int decimals = int(fracPart.count('0') + fracPart.count('#') + fracPart.count('?'));
    const int minDecimals = int(fracPart.count('0'));
    // The number is rounded to every decimal place the pattern allows; trailing zeros beyond the
    // count of 0 places are then dropped.
    QString s = QString::number(v, 'f', decimals);
    QString whole = s.section('.', 0, 0);
    QString frac = s.section('.', 1, 1);
    while (frac.size() > minDecimals && frac.endsWith('0'))
        frac.chop(1);
    // A pattern with no 0 before the point prints no zero there: #.00 with 0.25 gives .25.
    if (whole == "0" && minInt == 0)
        whole.clear();
    // Pads to the count of 0 places: 000 with 7 gives 007.
    while (whole.size() < minInt)
        whole.prepend('0');
    if (grouping && !whole.isEmpty())
        whole = groupThousands(whole);
    // With a point but only # or ? after it, the fraction can vanish entirely: 0.## with 3 gives
    // 3, and a pattern ending in the point, 0., gives 3. with the point kept.
    return frac.isEmpty() && !fracPart.contains('0') && dot >= 0 && minDecimals == 0
               ? whole + (pattern.endsWith('.') ? "." : "")
               : (dot < 0 ? whole : whole + "." + frac);
}

QString formatGeneral(double v)
{
    // Whole values below 10¹⁵ print as integers (12 gives 12, not 12.0); anything else, fractions,
    // infinities and NaN, goes through up to ten significant digits, so 1/3 gives 0.3333333333.
    if (std::isfinite(v) && std::fabs(v) < 1e15 && v == std::floor(v))
        return QString::number(qint64(v));
    return QString::number(v, 'g', 10);
}

QString formatDate(double v, const QVector<Token>& toks)
{
    // Round to the second, as spreadsheet programs show times.
    const qint64 totalSecs = qint64(std::llround(v * 86400.0));
    // Floor division for negative serials: −3600 seconds gives days −1 and secs 82800, so 23:00 on
    // the day before kEpoch. With plain truncation the day would be 0 and the seconds negative.
    const qint64 days = totalSecs >= 0 ? totalSecs / 86400 : (totalSecs - 86399) / 86400;
    const qint64 secs = totalSecs - days * 86400;
    const QDate d = kEpoch.addDays(days);
    // Example: 1.75 is 151200 seconds, day 1 and 64800 seconds, so 18:00:00 on the day after
    // kEpoch.
    const int h = int(secs / 3600), mi = int(secs / 60 % 60), se = int(secs % 60);

    // Pattern runs: group equal letters, then decide m = month or minute.
    struct Run {
        bool literal;
        QString text;
    };
    QVector<Run> runs;
    for (const Token& t : toks) {
        if (t.literal) {
            runs.push_back({true, t.text});
            continue;
        }
        // Splits a pattern token such as hhmm into hh and mm, so each run carries one letter.
        for (int i = 0; i < t.text.size();) {
            const QChar c = t.text[i].toLower();
            int j = i;
            while (j < t.text.size() && t.text[j].toLower() == c)
                ++j;
            runs.push_back({false, t.text.mid(i, j - i).toLower()});
            i = j;
        }
    }
    QString out;
    for (int i = 0; i < runs.size(); ++i) {
        const Run& r = runs[i];
        if (r.literal) {
            out += r.text;
            continue;
        }
        const QChar c = r.text[0];
        const int n = int(r.text.size());
        // Looks back past literals to the nearest pattern run, so in h:mm the colon does not hide
        // the hour.
        auto prevIsHour = [&] {
            for (int k = i - 1; k >= 0; --k)
                if (!runs[k].literal)
                    return runs[k].text[0] == 'h';
            return false;
        };
        auto nextIsSecond = [&] {
            for (int k = i + 1; k < runs.size(); ++k)
                if (!runs[k].literal)
                    return runs[k].text[0] == 's';
            return false;
        };
        // y and yy print the last two digits of the year, padded; three or more print the whole
        // year.
        if (c == 'y') {
            out += n <= 2 ? QString::number(d.year() % 100).rightJustified(2, '0') : QString::number(d.year());
        } else if (c == 'm') {
            // m or mm is the minute after an hour or before a second, the month otherwise: h:mm
            // and mm:ss give minutes, yyyy/mm/dd months. Runs of three or more are always months
            // and print as a padded number.
            const bool minute = n <= 2 && (prevIsHour() || nextIsSecond());
            const int value = minute ? mi : d.month();
            out += n >= 2 ? QString::number(value).rightJustified(2, '0') : QString::number(value);
        } else if (c == 'd') {
            out += n >= 2 ? QString::number(d.day()).rightJustified(2, '0') : QString::number(d.day());
        } else if (c == 'h') {
            out += n >= 2 ? QString::number(h).rightJustified(2, '0') : QString::number(h);
        } else if (c == 's') {
            out += n >= 2 ? QString::number(se).rightJustified(2, '0') : QString::number(se);
        } else if (c == 'a') {
            // aaaa and longer take weekdays::Name of the day of the week; shorter a runs take
            // weekdays::Char.
            out += n >= 4 ? weekdays::Name(d.dayOfWeek()) : weekdays::Char(d.dayOfWeek());
        } else {
            // Runs of number characters inside a date section, such as the .00 in h:mm:ss.00, are
            // copied as they stand; the value was already rounded to the second.
            out += r.text;
        }
    }
    return out;
}

} // namespace

// Example: −5 with 0;(0) takes the second section and prints (5); −5 with 0 alone prints −5; 0
// with 0;(0);"none" prints none. A fourth section is never chosen.
QString formatNumber(double value, const QString& format)
{
    if (format.isEmpty() || format.compare("General", Qt::CaseInsensitive) == 0)
        return formatGeneral(value);
    const QStringList secs = sections(format);
    QString section = secs[0];
    bool minus = false;
    if (value < 0) {
        // The second section gets the magnitude: it supplies its own sign text, such as
        // parentheses.
        if (secs.size() >= 2) {
            section = secs[1];
            value = -value;
        } else {
            minus = true;
            value = -value;
        }
    } else if (value == 0 && secs.size() >= 3) {
        section = secs[2];
    }
    // A section that is just General prints like formatGeneral, with a minus only when the first
    // section stood for negatives too.
    if (section.compare("General", Qt::CaseInsensitive) == 0)
        return (minus ? "-" : "") + formatGeneral(value);
    const QVector<Token> toks = tokens(section);
    // The sign is put back for a date section, so a negative serial counts back from kEpoch.
    if (isDateSection(toks))
        return formatDate(minus ? -value : value, toks);
    QString out;
    bool percent = false;
    for (const Token& t : toks)
        if (!t.literal && t.text.contains('%'))
            percent = true;
    // Scaled once however many % the section holds: 0.125 with 0.0% becomes 12.5 and prints 12.5%.
    if (percent)
        value *= 100;
    // Only the first pattern token formats the value; later pattern tokens print nothing but any %
    // they hold, while literals all print in order.
    bool numberDone = false;
    for (const Token& t : toks) {
        if (t.literal) {
            out += t.text;
        } else if (!numberDone) {
            QString pattern = t.text;
            pattern.remove('%');
            out += formatDigits(value, pattern);
            if (t.text.contains('%'))
                out += '%';
            numberDone = true;
        } else if (t.text.contains('%')) {
            out += '%';
        }
    }
    // The minus is prepended only when a nonzero digit shows, so −0.004 with 0.00 prints 0.00, not
    // −0.00.
    if (minus && std::any_of(out.begin(), out.end(), [](QChar c) { return c >= u'1' && c <= u'9'; }))
        out.prepend('-');
    return out;
}

// ---------------------------------------------------------------- charts and pictures

QSizeF Picture::shownSize() const
{
    // An explicit size wins; otherwise the image's own resolution decides, with 96 dpi when it
    // gives none. A 192-pixel-wide image at 96 dpi shows 192 · 72 / 96 = 144 points wide;
    // dotsPerMeter 3780 reads as 96.012 dpi.
    if (size.isValid() && !size.isEmpty())
        return size;
    const double dpiX = image.dotsPerMeterX() > 0 ? image.dotsPerMeterX() * 0.0254 : 96;
    const double dpiY = image.dotsPerMeterY() > 0 ? image.dotsPerMeterY() * 0.0254 : 96;
    return {image.width() * 72.0 / dpiX, image.height() * 72.0 / dpiY};
}

// The first column holds the categories and the first row the series names: A1:C5 gives two
// series, named by B1 and C1, with categories A2:A5 and values B2:B5 and C2:C5. A one-row source
// gives series with names only, categories and values left as ChartSeries gives them.
void Chart::setSourceByColumns(const Area& source)
{
    series.clear();
    for (int c = source.left + 1; c <= source.right; ++c) {
        ChartSeries s;
        s.nameRow = source.top;
        s.nameColumn = c;
        if (source.bottom > source.top) {
            s.categories = {source.top + 1, source.left, source.bottom, source.left};
            s.values = {source.top + 1, c, source.bottom, c};
        }
        series << s;
    }
}

// ---------------------------------------------------------------- worksheet

Range Worksheet::columns(const QString& ref)
{
    // "C:A" and "A:C" both give columns 1 to 3; "B" alone gives column 2. Letters are read by
    // appending row 1 and parsing a cell, so anything parseCell refuses throws.
    const QStringList parts = ref.split(':');
    auto col = [&](const QString& letters) { return parseCell(letters + "1").second; };
    const int a = col(parts.value(0));
    const int b = parts.size() > 1 ? col(parts[1]) : a;
    return columns(std::min(a, b), std::max(a, b));
}

const Cell* Worksheet::cell(int row, int column) const
{
    // Null for a cell never touched. The map keeps its nodes in place as others are added, so the
    // pointer outlasts later insertions.
    const auto it = m_cells.find({row, column});
    return it == m_cells.end() ? nullptr : &it->second;
}

// The cell's own style first, then its row's, then its column's, then the default. Rows and
// columns start at 1, so save reads a column's own style through styleAt(0, c) and a row's through
// styleAt(r, 0).
Style Worksheet::styleAt(int row, int column) const
{
    if (const Cell* c = cell(row, column))
        return c->style;
    if (const auto it = m_rowStyles.find(row); it != m_rowStyles.end())
        return it->second;
    if (const auto it = m_columnStyles.find(column); it != m_columnStyles.end())
        return it->second;
    return Style();
}

Cell& Worksheet::touch(int row, int column)
{
    // The limits are those of the .xlsx format, 1048576 rows by 16384 columns; anything outside
    // throws rather than making a cell.
    if (row < 1 || column < 1 || row > 1048576 || column > 16384)
        throw Error("no such cell: " + QString::number(row) + "," + QString::number(column));
    auto it = m_cells.find({row, column});
    if (it == m_cells.end()) {
        Cell c;
        // A new cell starts with the style it inherited from its row or column, so writing a value
        // into it keeps that formatting.
        c.style = styleAt(row, column);
        it = m_cells.emplace(std::make_pair(row, column), c).first;
    }
    return it->second;
}

QString Worksheet::shownText(int row, int column) const
{
    const Cell* c = cell(row, column);
    if (!c)
        return QString();
    switch (c->kind) {
    case Cell::Kind::Empty:
        return QString();
    case Cell::Kind::Text:
        return c->text;
    case Cell::Kind::Boolean:
        return c->number != 0 ? "TRUE" : "FALSE";
    case Cell::Kind::Number:
        // Numbers show through formatNumber with the cell's own format; an empty format shows as
        // General.
        return formatNumber(c->number, c->style.numberFormat);
    case Cell::Kind::Formula:
        return c->formulaGivesText ? c->text : formatNumber(c->number, c->style.numberFormat);
    }
    return QString();
}

std::optional<double> Worksheet::rowHeight(int row) const
{
    // No entry means the default height: save then passes LXW_DEF_ROW_HEIGHT and anchorAt takes 15
    // points.
    const auto it = m_rowHeights.find(row);
    if (it == m_rowHeights.end())
        return std::nullopt;
    return it->second;
}

double Worksheet::columnWidth(int column) const
{
    const auto it = m_columnWidths.find(column);
    return it == m_columnWidths.end() ? m_defaultColumnWidth : it->second;
}

double Worksheet::columnPoints(int column) const
{
    // The standard font's digit is 8 pixels wide at 96 dpi; a column holds
    // its characters plus 5 pixels of padding, in whole pixels.
    const double w = columnWidth(column);
    // Example: width 8.43 gives round(67.44) + 5 = 72 pixels, 54 points. Below one character the
    // padding goes: 0.5 gives round(6.5) = 7 pixels, 5.25 points. Zero or less gives 0.
    const double px = w <= 0 ? 0 : (w < 1 ? std::round(w * 13) : std::round(w * 8) + 5);
    return px * 0.75;
}

std::optional<Area> Worksheet::mergeAt(int row, int column) const
{
    // Returns the first merge that holds the cell; addMerge keeps merges from overlapping, so
    // there is at most one.
    for (const Area& a : m_merges)
        if (a.contains(row, column))
            return a;
    return std::nullopt;
}

void Worksheet::addMerge(const Area& a)
{
    if (a.top == a.bottom && a.left == a.right)
        return;
    // A new merge replaces the ones it overlaps; the other cells' values go.
    m_merges.erase(std::remove_if(m_merges.begin(), m_merges.end(),
                                  [&](const Area& m) {
                                      // Two areas overlap unless one lies wholly left of, right
                                      // of, above or below the other.
                                      return !(m.right < a.left || m.left > a.right || m.bottom < a.top
                                               || m.top > a.bottom);
                                  }),
                   m_merges.end());
    // Only the values go; the covered cells keep their styles, and the top-left cell keeps its
    // value.
    for (auto& [key, c] : m_cells)
        if (a.contains(key.first, key.second) && !(key.first == a.top && key.second == a.left)) {
            c.kind = Cell::Kind::Empty;
            c.text.clear();
            c.formula.clear();
        }
    m_merges << a;
}

// The bottom-most row and right-most column that hold a cell, a merge, or a picture's anchor. Row
// styles and row heights extend the rows only; column styles and widths are not counted, and
// charts do not count.
std::pair<int, int> Worksheet::usedExtent() const
{
    int rows = 0, cols = 0;
    auto take = [&](int r, int c) {
        rows = std::max(rows, r);
        cols = std::max(cols, c);
    };
    for (const auto& [key, c] : m_cells) {
        Q_UNUSED(c);
        take(key.first, key.second);
    }
    for (const Area& a : m_merges)
        take(a.bottom, a.right);
    for (const Picture& p : m_pictures)
        take(p.row, p.column);
    for (const auto& [r, s] : m_rowStyles) {
        Q_UNUSED(s);
        rows = std::max(rows, r);
    }
    for (const auto& [r, h] : m_rowHeights) {
        Q_UNUSED(h);
        rows = std::max(rows, r);
    }
    // A sheet with only row styles or heights still gets one column, so the extent is never rows
    // with zero columns.
    if (rows > 0 && cols == 0)
        cols = 1;
    return {rows, cols};
}

// ---------------------------------------------------------------- range

template <class F> Range& Range::apply(F change)
{
    // Cells: every cell of the area is created, taking its inherited style before the change. Rows
    // and Columns: the row or column style changes, and so does every cell that already exists in
    // it; cells made later inherit the changed style through touch.
    Worksheet& s = *m_sheet;
    switch (m_kind) {
    case Kind::Cells:
        for (int r = m_area.top; r <= m_area.bottom; ++r)
            for (int c = m_area.left; c <= m_area.right; ++c)
                change(s.touch(r, c).style);
        break;
    case Kind::Rows:
        for (int r = m_area.top; r <= m_area.bottom; ++r) {
            auto it = s.m_rowStyles.find(r);
            if (it == s.m_rowStyles.end())
                it = s.m_rowStyles.emplace(r, Style()).first;
            change(it->second);
            // Cells are keyed (row, column), so row r's cells sit together from lower_bound({r,
            // 0}) to the first key of another row.
            for (auto c = s.m_cells.lower_bound({r, 0}); c != s.m_cells.end() && c->first.first == r; ++c)
                change(c->second.style);
        }
        break;
    case Kind::Columns:
        for (int col = m_area.left; col <= m_area.right; ++col) {
            // operator[] creates the column style as a default Style when the column had none.
            // Each column scans every cell of the sheet.
            change(s.m_columnStyles[col]);
            for (auto& [key, c] : s.m_cells)
                if (key.second == col)
                    change(c.style);
        }
        break;
    }
    return *this;
}

template <class F> Range& Range::setValue(F write)
{
    // Whole rows and columns hold styles only; a value needs real cells.
    if (m_kind != Kind::Cells)
        throw Error("a value goes into cells, not into whole rows or columns");
    for (int r = m_area.top; r <= m_area.bottom; ++r)
        for (int c = m_area.left; c <= m_area.right; ++c) {
            // Each cell is reset to no text, no formula and number 0 before write runs, so a write
            // sets only what its kind needs and nothing is left from an earlier kind. The style is
            // untouched.
            Cell& cell = m_sheet->touch(r, c);
            cell.text.clear();
            cell.formula.clear();
            cell.number = 0;
            cell.formulaGivesText = false;
            write(cell);
        }
    return *this;
}

Range& Range::setText(const QString& text)
{
    return setValue([&](Cell& c) {
        // An empty text makes the cell Empty, but the cell stays, so save writes it as a blank
        // that keeps its format.
        c.kind = text.isEmpty() ? Cell::Kind::Empty : Cell::Kind::Text;
        c.text = text;
    });
}

Range& Range::setNumber(double value)
{
    return setValue([&](Cell& c) {
        c.kind = Cell::Kind::Number;
        c.number = value;
    });
}

Range& Range::setBoolean(bool value)
{
    return setValue([&](Cell& c) {
        c.kind = Cell::Kind::Boolean;
        c.number = value ? 1 : 0;
    });
}

namespace {
void giveFormat(Cell& c, const QString& format)
{
    // A format already set wins: formatting a range before calling setDate keeps that format,
    // while formatting after replaces the one given here.
    if (c.style.numberFormat.isEmpty())
        c.style.numberFormat = format;
}
} // namespace

Range& Range::setDate(const QDate& value)
{
    return setValue([&](Cell& c) {
        c.kind = Cell::Kind::Number;
        c.number = serial(value);
        giveFormat(c, fmt::Date);
    });
}

Range& Range::setTime(const QTime& value)
{
    return setValue([&](Cell& c) {
        c.kind = Cell::Kind::Number;
        c.number = serial(value);
        giveFormat(c, fmt::Time);
    });
}

Range& Range::setDateTime(const QDateTime& value)
{
    return setValue([&](Cell& c) {
        c.kind = Cell::Kind::Number;
        c.number = serial(value);
        giveFormat(c, fmt::DateTime);
    });
}

Range& Range::setFormula(const QString& formula, double result)
{
    return setValue([&](Cell& c) {
        c.kind = Cell::Kind::Formula;
        c.formula = formula;
        c.number = result;
    });
}

Range& Range::setFormulaText(const QString& formula, const QString& result)
{
    return setValue([&](Cell& c) {
        c.kind = Cell::Kind::Formula;
        c.formula = formula;
        c.text = result;
        c.formulaGivesText = true;
    });
}

Range& Range::clearValue()
{
    return setValue([](Cell& c) { c.kind = Cell::Kind::Empty; });
}

Range& Range::setTyped(const QString& typed)
{
    // The trimmed text is only read; when the value stays text, the untrimmed text is stored.
    const QString t = typed.trimmed();
    if (t.isEmpty())
        return clearValue();
    // A text that starts with "=" stays text: what staff or customers typed
    // (a name, an address) never becomes a formula; the program writes its
    // own formulas through setFormula.
    if (t.startsWith('='))
        return setText(typed);

    // Sign, an optional ¥, ￥ or backslash, digits either plain or grouped in threes with commas,
    // optional decimals, optional %. "1,23" does not match and is read on as a date, a time, then
    // text.
    static const QRegularExpression number(R"(^([+-]?)([¥￥\\]?)((?:[0-9]{1,3}(?:,[0-9]{3})+)|[0-9]+)(\.[0-9]+)?(%?)$)");
    if (const auto m = number.match(t); m.hasMatch()) {
        QString digits = m.captured(3);
        const bool grouped = digits.contains(',');
        digits.remove(',');
        double v = (digits + m.captured(4)).toDouble();
        if (m.captured(1) == "-")
            v = -v;
        QString format;
        // The captured decimals include the point, so ".50" gives 2 places and the format gets
        // .00.
        const int decimals = m.captured(4).isEmpty() ? 0 : int(m.captured(4).size()) - 1;
        const QString frac = decimals ? "." + QString(decimals, '0') : QString();
        // 12.5% stores 0.125 with format 0.0%; ¥1,200 stores 1200 with "¥"#,##0; 1,234.50 stores
        // 1234.5 with #,##0.00. A plain 42 gets no format.
        if (!m.captured(5).isEmpty()) {
            v /= 100;
            format = "0" + frac + "%";
        } else if (!m.captured(2).isEmpty()) {
            format = "\"¥\"#,##0" + frac;
        } else if (grouped) {
            format = "#,##0" + frac;
        }
        setNumber(v);
        if (!format.isEmpty())
            apply([&](Style& s) {
                if (s.numberFormat.isEmpty())
                    s.numberFormat = format;
            });
        return *this;
    }
    // A date y/m/d or y-m-d with a four-digit year and an optional time h:mm or h:mm:ss. An
    // impossible date or time, such as month 13, falls through to the time check and then to text.
    static const QRegularExpression date(R"(^([0-9]{4})[/-]([0-9]{1,2})[/-]([0-9]{1,2})(?:\s+([0-9]{1,2}):([0-9]{2})(?::([0-9]{2}))?)?$)");
    if (const auto m = date.match(t); m.hasMatch()) {
        const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        if (d.isValid()) {
            if (m.captured(4).isEmpty())
                return setDate(d);
            const QTime tm(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
            if (tm.isValid()) {
                setDateTime(QDateTime(d, tm));
                // Without seconds the time format drops them, but only while the style holds
                // exactly fmt::DateTime; a format set earlier by hand stays.
                return apply([&](Style& s) {
                    if (s.numberFormat == fmt::DateTime && m.captured(6).isEmpty())
                        s.numberFormat = "yyyy/mm/dd h:mm";
                });
            }
        }
    }
    // 9:30 stores 34200 / 86400 = 0.395833 with format h:mm; with seconds it takes fmt::Time.
    // 25:00 is not a valid QTime, so it stays text.
    static const QRegularExpression time(R"(^([0-9]{1,2}):([0-9]{2})(?::([0-9]{2}))?$)");
    if (const auto m = time.match(t); m.hasMatch()) {
        const QTime tm(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        if (tm.isValid()) {
            setValue([&](Cell& c) {
                c.kind = Cell::Kind::Number;
                c.number = serial(tm);
                giveFormat(c, m.captured(3).isEmpty() ? "h:mm" : fmt::Time);
            });
            return *this;
        }
    }
    return setText(typed);
}

Range& Range::merge()
{
    if (m_kind != Kind::Cells)
        throw Error("only cells are merged");
    // addMerge empties the other cells of the area; a one-cell range merges nothing.
    m_sheet->addMerge(m_area);
    return *this;
}

Range& Range::setFontName(const QString& name)
{
    return apply([&](Style& s) { s.fontName = name; });
}
Range& Range::setFontSize(double points)
{
    return apply([&](Style& s) { s.fontSize = points; });
}
Range& Range::setBold(bool on)
{
    return apply([&](Style& s) { s.bold = on; });
}
Range& Range::setItalic(bool on)
{
    return apply([&](Style& s) { s.italic = on; });
}
Range& Range::setUnderline(bool on)
{
    return apply([&](Style& s) { s.underline = on; });
}
Range& Range::setFontColor(const QColor& color)
{
    return apply([&](Style& s) { s.fontColor = color; });
}
Range& Range::setFill(const QColor& color)
{
    return apply([&](Style& s) { s.fill = color; });
}
Range& Range::setNumberFormat(const QString& format)
{
    return apply([&](Style& s) { s.numberFormat = format; });
}
Range& Range::setHAlign(HAlign a)
{
    return apply([&](Style& s) { s.hAlign = a; });
}
Range& Range::setVAlign(VAlign a)
{
    return apply([&](Style& s) { s.vAlign = a; });
}
Range& Range::setWrap(bool on)
{
    return apply([&](Style& s) { s.wrap = on; });
}
Range& Range::setShrinkToFit(bool on)
{
    return apply([&](Style& s) { s.shrink = on; });
}

Range& Range::setBorders(Line line, const QColor& color)
{
    const Border b{line, color};
    // Every edge of every cell in the range gets the line, inner ones included.
    apply([&](Style& s) { s.borders.fill(b); });
    if (m_kind == Kind::Cells) {
        // The cells around share the outer lines.
        for (int r = m_area.top; r <= m_area.bottom; ++r) {
            // Only neighbours that already exist take the shared edge; checking cell first means
            // none is created, and a neighbour in row or column 0 is never touched.
            if (m_sheet->cell(r, m_area.left - 1))
                m_sheet->touch(r, m_area.left - 1).style.borders[int(Edge::Right)] = b;
            if (m_sheet->cell(r, m_area.right + 1))
                m_sheet->touch(r, m_area.right + 1).style.borders[int(Edge::Left)] = b;
        }
        for (int c = m_area.left; c <= m_area.right; ++c) {
            if (m_sheet->cell(m_area.top - 1, c))
                m_sheet->touch(m_area.top - 1, c).style.borders[int(Edge::Bottom)] = b;
            if (m_sheet->cell(m_area.bottom + 1, c))
                m_sheet->touch(m_area.bottom + 1, c).style.borders[int(Edge::Top)] = b;
        }
    }
    return *this;
}

// Example: the left edge of B2:D4 narrows to B2:B4, with column A as the neighbour that takes the
// right edge; the bottom edge narrows to B4:D4 with row 5 below.
Range& Range::setEdge(Edge edge, Line line, const QColor& color)
{
    const Border b{line, color};
    Worksheet& s = *m_sheet;
    // The edge's cells inside the range, and the neighbours that share it.
    int r1 = m_area.top, r2 = m_area.bottom, c1 = m_area.left, c2 = m_area.right;
    int dr = 0, dc = 0;
    Edge opposite = Edge::Left;
    switch (edge) {
    case Edge::Left:
        c2 = c1;
        dc = -1;
        opposite = Edge::Right;
        break;
    case Edge::Right:
        c1 = c2;
        dc = 1;
        opposite = Edge::Left;
        break;
    case Edge::Top:
        r2 = r1;
        dr = -1;
        opposite = Edge::Bottom;
        break;
    case Edge::Bottom:
        r1 = r2;
        dr = 1;
        opposite = Edge::Top;
        break;
    }
    // Rows and Columns ranges set the edge on the style of the edge row or column alone, and their
    // neighbours are left as they are.
    if (m_kind != Kind::Cells) {
        Range edgeRange(s, m_kind, {r1, c1, r2, c2});
        edgeRange.apply([&](Style& st) { st.borders[int(edge)] = b; });
        return *this;
    }
    for (int r = r1; r <= r2; ++r)
        for (int c = c1; c <= c2; ++c) {
            s.touch(r, c).style.borders[int(edge)] = b;
            if (s.cell(r + dr, c + dc))
                s.touch(r + dr, c + dc).style.borders[int(opposite)] = b;
        }
    return *this;
}

Range& Range::setRowHeight(double points)
{
    // Heights in points, for each row of the area.
    for (int r = m_area.top; r <= m_area.bottom; ++r)
        m_sheet->m_rowHeights[r] = points;
    return *this;
}

Range& Range::setColumnWidth(double characters)
{
    // Widths in characters of the standard font, for each column of the area; columnPoints turns
    // them into points.
    for (int c = m_area.left; c <= m_area.right; ++c)
        m_sheet->m_columnWidths[c] = characters;
    return *this;
}

// ---------------------------------------------------------------- workbook

Workbook::Workbook() = default;

Worksheet& Workbook::addWorksheet(const QString& name)
{
    // An unnamed sheet is named by its place: the third sheet added without a name is Sheet3.
    // Names are not compared here; save fails when the library refuses one.
    const QString n = name.isEmpty() ? "Sheet" + QString::number(m_sheets.size() + 1) : name;
    m_sheets.emplace_back(n);
    return m_sheets.back();
}

namespace {

// Every text the file gets, as its XML may hold it: a stored name with a
// control character in it (typed before such names were refused) loses the
// character here instead of making a part of the file unreadable.
QByteArray partText(const QString& text)
{
    return textchars::forXml(text).toUtf8();
}

lxw_color_t lxwColor(const QColor& c)
{
    // Drops alpha and keeps 24-bit RGB; pure black is passed as the library's LXW_COLOR_BLACK
    // rather than as 0.
    const lxw_color_t rgb = lxw_color_t(c.rgb() & 0xFFFFFF);
    return rgb == 0 ? lxw_color_t(LXW_COLOR_BLACK) : rgb;
}

uint8_t lxwLine(Line l)
{
    switch (l) {
    case Line::None:
        return LXW_BORDER_NONE;
    case Line::Thin:
    // Grey draws as a thin line; Formats gives it a dark grey colour when the border has none.
    case Line::Grey:
        return LXW_BORDER_THIN;
    case Line::Medium:
        return LXW_BORDER_MEDIUM;
    case Line::Thick:
        return LXW_BORDER_THICK;
    case Line::Double:
        return LXW_BORDER_DOUBLE;
    case Line::Dotted:
        return LXW_BORDER_DOTTED;
    case Line::Dashed:
        return LXW_BORDER_DASHED;
    case Line::Hair:
        return LXW_BORDER_HAIR;
    }
    return LXW_BORDER_NONE;
}

// One lxw_format per distinct style.
class Formats {
public:
    Formats(lxw_workbook* wb, const Worksheet& sheet) : m_wb(wb), m_sheet(sheet) {}

    lxw_format* get(const Style& s)
    {
        const QString key = keyOf(s);
        // Equal styles share one format, so a sheet of many cells in few styles adds only a few
        // formats to the workbook.
        if (auto it = m_cache.find(key); it != m_cache.end())
            return it.value();
        lxw_format* f = xlsx().workbook_add_format(m_wb);
        const QByteArray font = partText(s.fontName.isEmpty() ? m_sheet.defaultFontName : s.fontName);
        xlsx().format_set_font_name(f, font.constData());
        // A size of 0 or less means the sheet's default size.
        xlsx().format_set_font_size(f, s.fontSize > 0 ? s.fontSize : m_sheet.defaultFontSize);
        if (s.bold)
            xlsx().format_set_bold(f);
        if (s.italic)
            xlsx().format_set_italic(f);
        if (s.underline)
            xlsx().format_set_underline(f, LXW_UNDERLINE_SINGLE);
        if (s.fontColor.isValid())
            xlsx().format_set_font_color(f, lxwColor(s.fontColor));
        if (s.fill.isValid()) {
            xlsx().format_set_pattern(f, LXW_PATTERN_SOLID);
            xlsx().format_set_bg_color(f, lxwColor(s.fill));
        }
        if (!s.numberFormat.isEmpty()) {
            const QByteArray nf = partText(s.numberFormat);
            xlsx().format_set_num_format(f, nf.constData());
        }
        // General and Bottom set nothing, leaving the library's defaults; horizontal and vertical
        // alignment each take their own format_set_align call.
        switch (s.hAlign) {
        case HAlign::General:
            break;
        case HAlign::Left:
            xlsx().format_set_align(f, LXW_ALIGN_LEFT);
            break;
        case HAlign::Center:
            xlsx().format_set_align(f, LXW_ALIGN_CENTER);
            break;
        case HAlign::Right:
            xlsx().format_set_align(f, LXW_ALIGN_RIGHT);
            break;
        }
        switch (s.vAlign) {
        case VAlign::Bottom:
            break;
        case VAlign::Center:
            xlsx().format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
            break;
        case VAlign::Top:
            xlsx().format_set_align(f, LXW_ALIGN_VERTICAL_TOP);
            break;
        }
        if (s.wrap)
            xlsx().format_set_text_wrap(f);
        if (s.shrink)
            xlsx().format_set_shrink(f);
        // Borders are indexed by int(Edge), so the loop visits each edge once. A line with no
        // colour takes dark grey when it is Grey and the library's default colour otherwise.
        for (int e = 0; e < 4; ++e) {
            const Border& b = s.borders[size_t(e)];
            if (b.line == Line::None)
                continue;
            const uint8_t style = lxwLine(b.line);
            const QColor colour = b.color.isValid() ? b.color : (b.line == Line::Grey ? QColor(0x40, 0x40, 0x40) : QColor());
            switch (Edge(e)) {
            case Edge::Left:
                xlsx().format_set_left(f, style);
                if (colour.isValid())
                    xlsx().format_set_left_color(f, lxwColor(colour));
                break;
            case Edge::Top:
                xlsx().format_set_top(f, style);
                if (colour.isValid())
                    xlsx().format_set_top_color(f, lxwColor(colour));
                break;
            case Edge::Right:
                xlsx().format_set_right(f, style);
                if (colour.isValid())
                    xlsx().format_set_right_color(f, lxwColor(colour));
                break;
            case Edge::Bottom:
                xlsx().format_set_bottom(f, style);
                if (colour.isValid())
                    xlsx().format_set_bottom_color(f, lxwColor(colour));
                break;
            }
        }
        m_cache.insert(key, f);
        return f;
    }

private:
    static QString keyOf(const Style& s)
    {
        // The five flags pack into one number: bold 1, italic 2, underline 4, wrap 8, shrink 16; a
        // style that is bold and wraps gives 9.
        QStringList k{s.fontName,
                      QString::number(s.fontSize),
                      QString::number(int(s.bold) | int(s.italic) << 1 | int(s.underline) << 2 | int(s.wrap) << 3
                                      | int(s.shrink) << 4),
                      s.fontColor.isValid() ? s.fontColor.name() : "-",
                      s.fill.isValid() ? s.fill.name() : "-",
                      s.numberFormat,
                      QString::number(int(s.hAlign)),
                      QString::number(int(s.vAlign))};
        for (const Border& b : s.borders)
            k << QString::number(int(b.line)) + (b.color.isValid() ? b.color.name() : "-");
        // Fields are joined with the unit separator, a control character, so a comma or semicolon
        // inside a font name or number format cannot run into the next field.
        return k.join(QChar(0x1F));
    }

    lxw_workbook* m_wb;
    const Worksheet& m_sheet;
    QHash<QString, lxw_format*> m_cache;
};

// libxlsxwriter's own pixel model (its default font's digit is 7 pixels).
double lxwColumnPixels(double width)
{
    // Width 8.43 gives floor(59.01 + 0.5) + 5 = 64 pixels. This uses the library's seven-pixel
    // digit, unlike columnPoints, because anchorAt must find cells where the library will place
    // the chart.
    return width < 1 ? std::floor(width * 12 + 0.5) : std::floor(width * 7 + 0.5) + 5;
}

// The cell holding a point of the sheet, with the offset inside it (pixels).
void anchorAt(const Worksheet& ws, QPointF pt, int& row, int& col, int& dx, int& dy)
{
    // Points become pixels at 96 dpi by ×4/3. Example with default widths (64 px) and rows (15 pt,
    // 20 px): point (100, 30) is x 133.3, which passes two columns to column 3 with dx 5, and y
    // 40, which passes two rows to row 3 with dy 0.
    double x = pt.x() * 4 / 3, y = pt.y() * 4 / 3;
    col = 1;
    while (x >= lxwColumnPixels(ws.columnWidth(col)) && col < 16384) {
        x -= lxwColumnPixels(ws.columnWidth(col));
        ++col;
    }
    row = 1;
    // A row with no height counts as 15 points; the pixel height is rounded down before it is
    // compared and subtracted.
    while (y >= std::floor(ws.rowHeight(row).value_or(15) * 4 / 3) && row < 1048576) {
        y -= std::floor(ws.rowHeight(row).value_or(15) * 4 / 3);
        ++row;
    }
    dx = int(x);
    dy = int(y);
}

uint8_t lxwChartType(Chart::Type t)
{
    switch (t) {
    case Chart::Type::Column:
        return LXW_CHART_COLUMN;
    case Chart::Type::Line:
    case Chart::Type::LineMarkers:
        // Line and LineMarkers are both line charts; the markers are set per series in save.
        return LXW_CHART_LINE;
    case Chart::Type::Bar:
        return LXW_CHART_BAR;
    case Chart::Type::Pie:
        return LXW_CHART_PIE;
    }
    return LXW_CHART_COLUMN;
}

// The number format of a chart's categories: that of the first category
// cell when it holds a number with a format of its own; "" otherwise.
QString categoryNumberFormat(const Worksheet& ws, const Chart& chart)
{
    // The first series that has categories decides; when its first category cell is not a number,
    // the result is empty whatever the other series hold.
    for (const ChartSeries& cs : chart.series) {
        if (cs.categories.top <= 0)
            continue;
        const Cell* first = ws.cell(cs.categories.top, cs.categories.left);
        if (!first || first->kind != Cell::Kind::Number)
            return QString();
        const QString f = first->style.numberFormat;
        return f.compare("General", Qt::CaseInsensitive) == 0 ? QString() : f;
    }
    return QString();
}

} // namespace

void Workbook::save(const QString& path) const
{
    if (m_sheets.empty())
        throw Error("a workbook needs a worksheet");
    // The library writes each part of the file to a temporary file before
    // it zips them: in memory where the machine offers a tmpfs, as these
    // parts are gone once the file is made. A tmpfs too small for the parts
    // of a big workbook leaves them to the system's temporary folder.
    static const QByteArray memory = [] {
        // Looked up once per process; the path must be a writable folder.
        const QFileInfo shm("/dev/shm");
        return shm.isDir() && shm.isWritable() ? QByteArray("/dev/shm") : QByteArray();
    }();
    if (!memory.isEmpty()) {
        try {
            // Any Error from the attempt in memory sends the whole save through again with the
            // default folder, which throws if it fails too.
            saveWith(path, memory.constData());
            return;
        } catch (const Error&) {
            // Tried again below; a failure of the file itself fails again.
        }
    }
    saveWith(path, nullptr);
}

void Workbook::saveWith(const QString& path, const char* tmpdir) const
{
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook_options options{};
    // The options take a non-const pointer; null leaves the library's default temporary folder.
    options.tmpdir = const_cast<char*>(tmpdir);
    lxw_workbook* wb = xlsx().workbook_new_opt(file.constData(), &options);
    if (!wb)
        throw Error("cannot create " + path);

    lxw_error first = LXW_NO_ERROR;
    // Keeps only the first error and lets writing go on, so workbook_close always runs and frees
    // the workbook before the error is thrown.
    auto check = [&](lxw_error e) {
        if (e != LXW_NO_ERROR && first == LXW_NO_ERROR)
            first = e;
    };
    // push_back on a std::deque leaves earlier elements where they are, so every pointer already
    // given to the library stays valid while more texts are added.
    std::deque<QByteArray> keep; // bytes libxlsxwriter reads until it closes
    std::deque<std::vector<lxw_row_t>> breaks;
    std::deque<std::vector<lxw_col_t>> columnBreaks;
    auto bytes = [&](const QString& s) -> const char* {
        keep.push_back(partText(s));
        return keep.back().constData();
    };

    for (const Worksheet& s : m_sheets) {
        lxw_worksheet* ws = xlsx().workbook_add_worksheet(wb, bytes(s.name()));
        // A null sheet, as when the library refuses its name, is reported as a name already in use
        // and no further sheets are added; the workbook is still closed.
        if (!ws) {
            first = LXW_ERROR_SHEETNAME_ALREADY_USED;
            break;
        }
        Formats formats(wb, s);
        const auto [lastRow, lastCol] = s.usedExtent();

        // Columns: widths and whole-column formats.
        for (int c = 1; c <= std::max(lastCol, 1); ++c) {
            const Style st = s.styleAt(0, c);
            const bool styled = !(st == Style());
            if (s.columnWidth(c) != s.defaultColumnWidth() || styled)
                check(xlsx().worksheet_set_column(ws, lxw_col_t(c - 1), lxw_col_t(c - 1), s.columnWidth(c),
                                           styled ? formats.get(st) : nullptr));
        }
        // Rows: heights and whole-row formats.
        for (int r = 1; r <= lastRow; ++r) {
            const Style st = s.styleAt(r, 0);
            const bool styled = !(st == Style());
            const auto h = s.rowHeight(r);
            // A row is written only when it has a height of its own or a row style; a styled row
            // without a height keeps the default.
            if (h || styled)
                check(xlsx().worksheet_set_row(ws, lxw_row_t(r - 1), h ? *h : LXW_DEF_ROW_HEIGHT,
                                        styled ? formats.get(st) : nullptr));
        }
        // Merges are written before the cells: merging leaves empty text in the top-left cell, and
        // the cell loop then writes that cell's real value over it.
        for (const Area& a : s.merges())
            check(xlsx().worksheet_merge_range(ws, lxw_row_t(a.top - 1), lxw_col_t(a.left - 1), lxw_row_t(a.bottom - 1),
                                        lxw_col_t(a.right - 1), "", formats.get(s.styleAt(a.top, a.left))));
        // Every position of the used extent is looked up; only cells that exist are written, Empty
        // ones as blanks that keep their format.
        for (int r = 1; r <= lastRow; ++r)
            for (int c = 1; c <= lastCol; ++c) {
                const Cell* cell = s.cell(r, c);
                if (!cell)
                    continue;
                lxw_format* f = formats.get(cell->style);
                const lxw_row_t rr = lxw_row_t(r - 1);
                const lxw_col_t cc = lxw_col_t(c - 1);
                switch (cell->kind) {
                case Cell::Kind::Empty:
                    check(xlsx().worksheet_write_blank(ws, rr, cc, f));
                    break;
                case Cell::Kind::Text:
                    check(xlsx().worksheet_write_string(ws, rr, cc, bytes(cell->text), f));
                    break;
                case Cell::Kind::Number:
                    check(xlsx().worksheet_write_number(ws, rr, cc, cell->number, f));
                    break;
                case Cell::Kind::Boolean:
                    check(xlsx().worksheet_write_boolean(ws, rr, cc, int(cell->number), f));
                    break;
                case Cell::Kind::Formula:
                    // A formula is written with its stored result, so the file shows a value
                    // before any spreadsheet program recalculates it.
                    if (cell->formulaGivesText)
                        check(xlsx().worksheet_write_formula_str(ws, rr, cc, bytes(cell->formula), f, bytes(cell->text)));
                    else
                        check(xlsx().worksheet_write_formula_num(ws, rr, cc, bytes(cell->formula), f, cell->number));
                    break;
                }
            }
        if (const auto& af = s.autoFilter())
            check(xlsx().worksheet_autofilter(ws, lxw_row_t(af->top - 1), lxw_col_t(af->left - 1),
                                       lxw_row_t(af->bottom - 1), lxw_col_t(af->right - 1)));

        for (const Picture& p : s.pictures()) {
            if (p.image.isNull())
                continue;
            QByteArray png;
            QBuffer buf(&png);
            buf.open(QIODevice::WriteOnly);
            // The image goes into the file as PNG, kept in keep until the workbook closes.
            p.image.save(&buf, "PNG");
            keep.push_back(png);
            const double dpiX = p.image.dotsPerMeterX() > 0 ? p.image.dotsPerMeterX() * 0.0254 : 96;
            const double dpiY = p.image.dotsPerMeterY() > 0 ? p.image.dotsPerMeterY() * 0.0254 : 96;
            const QSizeF shown = p.shownSize();
            lxw_image_options opt{};
            opt.x_offset = int32_t(p.offset.x() * 4 / 3);
            opt.y_offset = int32_t(p.offset.y() * 4 / 3);
            // Wanted size in pixels over the image's size in pixels at 96 dpi: a 200-pixel image
            // at 96 dpi shown 75 points wide gives 100 / 200 = 0.5.
            opt.x_scale = shown.width() * 4 / 3 / (p.image.width() * 96 / dpiX);
            opt.y_scale = shown.height() * 4 / 3 / (p.image.height() * 96 / dpiY);
            check(xlsx().worksheet_insert_image_buffer_opt(ws, lxw_row_t(p.row - 1), lxw_col_t(p.column - 1),
                                                    reinterpret_cast<const unsigned char*>(keep.back().constData()),
                                                    size_t(keep.back().size()), &opt));
        }

        for (const Chart& c : s.charts()) {
            lxw_chart* chart = xlsx().workbook_add_chart(wb, lxwChartType(c.type));
            // A chart the library could not make is recorded as a memory error and skipped; the
            // other charts and sheets are still written.
            if (!chart) {
                check(LXW_ERROR_MEMORY_MALLOC_FAILED);
                continue;
            }
            const char* sheetName = bytes(s.name());
            for (const ChartSeries& cs : c.series) {
                lxw_chart_series* series = xlsx().chart_add_series(chart, nullptr, nullptr);
                if (cs.categories.top > 0)
                    xlsx().chart_series_set_categories(series, sheetName, lxw_row_t(cs.categories.top - 1),
                                                lxw_col_t(cs.categories.left - 1), lxw_row_t(cs.categories.bottom - 1),
                                                lxw_col_t(cs.categories.right - 1));
                xlsx().chart_series_set_values(series, sheetName, lxw_row_t(cs.values.top - 1),
                                        lxw_col_t(cs.values.left - 1), lxw_row_t(cs.values.bottom - 1),
                                        lxw_col_t(cs.values.right - 1));
                // A series named by a cell takes that cell; otherwise a fixed name if one is
                // given; otherwise the library's own.
                if (cs.nameRow > 0)
                    xlsx().chart_series_set_name_range(series, sheetName, lxw_row_t(cs.nameRow - 1),
                                                lxw_col_t(cs.nameColumn - 1));
                else if (!cs.name.isEmpty())
                    xlsx().chart_series_set_name(series, bytes(cs.name));
                if (c.type == Chart::Type::LineMarkers)
                    xlsx().chart_series_set_marker_type(series, LXW_CHART_MARKER_AUTOMATIC);
                else if (c.type == Chart::Type::Line)
                    xlsx().chart_series_set_marker_type(series, LXW_CHART_MARKER_NONE);
            }
            if (!c.title.isEmpty())
                xlsx().chart_title_set_name(chart, bytes(c.title));
            if (!c.categoryAxisTitle.isEmpty() && chart->x_axis)
                xlsx().chart_axis_set_name(chart->x_axis, bytes(c.categoryAxisTitle));
            if (!c.valueAxisTitle.isEmpty() && chart->y_axis)
                xlsx().chart_axis_set_name(chart->y_axis, bytes(c.valueAxisTitle));
            // Categories that are formatted numbers (dates above all) are
            // labelled as their cells show them: a spreadsheet program that
            // does not take the format from the cells would otherwise label
            // a date by its serial number.
            const QString categoryFormat = categoryNumberFormat(s, c);
            // A bar chart lies on its side: its categories run along the y axis.
            lxw_chart_axis* categoryAxis = c.type == Chart::Type::Bar ? chart->y_axis : chart->x_axis;
            if (!categoryFormat.isEmpty() && categoryAxis && c.type != Chart::Type::Pie)
                xlsx().chart_axis_set_num_format(categoryAxis, bytes(categoryFormat));
            if (!c.legend)
                xlsx().chart_legend_set_position(chart, LXW_CHART_LEGEND_NONE);
            int row = 1, col = 1, dx = 0, dy = 0;
            anchorAt(s, c.geometry.topLeft(), row, col, dx, dy);
            lxw_chart_options opt{};
            opt.x_offset = dx;
            opt.y_offset = dy;
            // Wanted size in pixels over 480 by 288: a chart 360 by 216 points is 480 by 288
            // pixels and scales by 1.
            opt.x_scale = c.geometry.width() * 4 / 3 / 480.0;
            opt.y_scale = c.geometry.height() * 4 / 3 / 288.0;
            check(xlsx().worksheet_insert_chart_opt(ws, lxw_row_t(row - 1), lxw_col_t(col - 1), chart, &opt));
        }

        const PageSetup& ps = s.pageSetup();
        if (ps.landscape)
            xlsx().worksheet_set_landscape(ws);
        else
            xlsx().worksheet_set_portrait(ws);
        // No paper width, or 210 by 297 within half a unit, gives paper code 9; any other paper is
        // left at the library's default.
        if (ps.paper.width() <= 0 || (qAbs(ps.paper.width() - 210) < 0.5 && qAbs(ps.paper.height() - 297) < 0.5))
            xlsx().worksheet_set_paper(ws, 9); // A4
        // Margins are kept in points and the library takes inches: 54 points gives 0.75.
        xlsx().worksheet_set_margins(ws, ps.leftMargin / 72, ps.rightMargin / 72, ps.topMargin / 72, ps.bottomMargin / 72);
        lxw_header_footer_options h{};
        h.margin = ps.headerMargin / 72;
        check(xlsx().worksheet_set_header_opt(ws, bytes(ps.header), &h));
        lxw_header_footer_options f{};
        f.margin = ps.footerMargin / 72;
        check(xlsx().worksheet_set_footer_opt(ws, bytes(ps.footer), &f));
        // Only a scale other than 100 is written, clamped to 10–400 percent.
        if (ps.scalePercent != 100)
            xlsx().worksheet_set_print_scale(ws, uint16_t(std::clamp(ps.scalePercent, 10, 400)));
        // Fits to that many pages across; 0 pages tall leaves the height to run over as many pages
        // as it needs.
        if (ps.fitToPagesWide > 0)
            xlsx().worksheet_fit_to_pages(ws, uint16_t(ps.fitToPagesWide), 0);
        if (ps.centerHorizontally)
            xlsx().worksheet_center_horizontally(ws);
        if (ps.printArea)
            check(xlsx().worksheet_print_area(ws, lxw_row_t(ps.printArea->top - 1), lxw_col_t(ps.printArea->left - 1),
                                       lxw_row_t(ps.printArea->bottom - 1), lxw_col_t(ps.printArea->right - 1)));
        // A last title row above the first is raised to the first, so one row repeats.
        if (ps.titleRowFirst > 0)
            check(xlsx().worksheet_repeat_rows(ws, lxw_row_t(ps.titleRowFirst - 1),
                                        lxw_row_t(std::max(ps.titleRowLast, ps.titleRowFirst) - 1)));
        if (!ps.rowBreaks.isEmpty()) {
            // The list passed on ends with 0 and is kept in breaks, so the library can read it
            // until the workbook closes.
            breaks.emplace_back();
            for (int r : ps.rowBreaks)
                breaks.back().push_back(lxw_row_t(r - 1));
            breaks.back().push_back(0);
            check(xlsx().worksheet_set_h_pagebreaks(ws, breaks.back().data()));
        }
        if (!ps.columnBreaks.isEmpty()) {
            columnBreaks.emplace_back();
            for (int c : ps.columnBreaks)
                columnBreaks.back().push_back(lxw_col_t(c - 1));
            columnBreaks.back().push_back(0);
            check(xlsx().worksheet_set_v_pagebreaks(ws, columnBreaks.back().data()));
        }
    }

    // Closing writes the file. An error met earlier is reported over any error from closing.
    const lxw_error closed = xlsx().workbook_close(wb);
    if (first == LXW_NO_ERROR)
        first = closed;
    // The message takes the library's own text for the first error.
    if (first != LXW_NO_ERROR)
        throw Error("cannot write " + path + ": " + QString::fromUtf8(xlsx().lxw_strerror(first)));
}

} // namespace xl
