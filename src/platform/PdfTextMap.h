// The text a printed PDF carries for its glyphs.
//
// Qt's PDF writer names each glyph in a font's text map (ToUnicode) by the
// lowest code point that the font maps to that glyph. Noto CJK draws many
// ideographs with the glyph of the matching radical (日 and ⽇ U+2F47, 西 and
// ⻄ U+2EC4), the ideographic space with the em space's and ・ with U+2027's,
// so a printed 日曜日 reads back as ⽇曜⽇. withTypedText rewrites the text
// maps so that each glyph is named by the character a text uses for it.
//
// The writer names a glyph only by a character of the Basic Multilingual
// Plane: a glyph of one beyond it (𠮷 U+20BB7, as in 𠮷田) comes without
// text, and withTypedText names it by the document's character it draws.
//
// The writer can name only glyphs the font's character map gives. Shaping
// draws some characters with other glyphs (Noto CJK draws the digits after
// Latin letters with glyphs of their own), which a PDF then carries without
// text; printedFont keeps every printed glyph one the map names.
#pragma once

#include <QByteArray>
#include <QFont>
#include <QList>
#include <QRawFont>
#include <QString>

namespace pdftext {

// Of the characters `font` draws with the glyph it draws for `lowest` (the
// lowest one of them), the one a text uses: of those that `printed` (the
// document's text) holds, else of all, the lowest in ASCII, the ideographs
// and the full-width forms (～ rather than the wave dash 〜); else the lowest
// CJK punctuation or kana; else `lowest` itself. So a document that prints
// the wave dash reads back with it; one glyph cannot be named by two
// characters, so a document that prints both reads back with ～ for either.
char16_t typedCharacter(const QRawFont& font, char16_t lowest, const QString& printed = QString());

// The PDF as Qt's writer made it, with the text map of every font found among
// the installed fonts (by its PostScript name, Family-Style) rewritten by
// typedCharacter for the document's text `printed`, and each glyph it leaves
// without text named by the character of `printed` beyond the Basic
// Multilingual Plane that it draws (known by its outline). A PDF not laid
// out as Qt writes it comes back unchanged.
QByteArray withTypedText(const QByteArray& pdf, const QString& printed = QString());

// A character that printing cannot draw, in the text it stands in: its place
// there (counted in characters from 1, a character beyond the Basic
// Multilingual Plane as one) and the character.
struct Missing {
    QString text;
    qsizetype place;
    char32_t character;
};
// The characters of `text` that neither `font` nor any font standing in for
// it has a glyph for: they print as the font's empty glyph and read back as
// nothing. Line breaks and other controls, and variation selectors, need no
// glyph of their own.
QList<Missing> missingCharacters(const QString& text, const QFont& font);

// `font` as printing draws it: unhinted, and each character with the glyph
// the font's character map gives it (no shaping), so that the text map of a
// PDF names every glyph drawn.
QFont printedFont(QFont font);

} // namespace pdftext
