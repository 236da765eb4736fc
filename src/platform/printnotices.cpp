/*
 * Builds the Japanese notices shown when printing goes wrong or stalls. Each function fills a
 * printer or document name into a fixed sentence with QString::arg. counted merges repeated
 * document names into one, and the longer notices join their lines with '\n', one bulleted line
 * per item.
 */
#include "platform/printer_p.h"

#include <QDir>

namespace printer {

QString refusedBy(const QString& name)
{
    return QString("プリンタ %1 が印刷を受け付けませんでした。").arg(name);
}

QString droppedOn(const QString& name)
{
    return QString("プリンタ %1 で印刷が中止されました。").arg(name);
}

QString unsureOn(const QString& name)
{
    return QString("プリンタ %1 で印刷されたか分かりません。").arg(name);
}

QString heldOn(const QString& name)
{
    return QString("プリンタ %1 で印刷が保留されている為、まだ印刷されていません。").arg(name);
}

QString pausedOn(const QString& name)
{
    return QString("プリンタ %1 が一時停止している為、まだ印刷されていません。").arg(name);
}

// held picks the wording for a job held in its queue, otherwise for a paused printer; each adds a
// second line saying when printing resumes.
QString stalledNotice(const QString& name, bool held, const QString& documents)
{
    return held ? QString("プリンタ %1 で印刷が保留されている為、%2は、まだ印刷されていません。\n"
                          "保留が解除されたら印刷されます。")
                      .arg(name, documents)
                : QString("プリンタ %1 が一時停止している為、%2は、まだ印刷されていません。\n"
                          "プリンタの一時停止が解除されたら印刷されます。")
                      .arg(name, documents);
}

QString counted(const QStringList& documents, const QString& joiner)
{
    QStringList named;
    for (int i = 0; i < documents.size(); ++i) {
        // A name already seen at a lower index is skipped, so each document appears once, at its
        // first place, with its count appended when above one: ["a","b","a"] gives "a（2枚）" and "b"
        // joined by joiner.
        if (documents.indexOf(documents[i]) < i)
            continue;
        const auto n = documents.count(documents[i]);
        named << documents[i] + (n > 1 ? QString("（%1枚）").arg(n) : QString());
    }
    return named.join(joiner);
}

QString cutNotice(const QString& document, const QStringList& texts)
{
    QStringList lines{QString("%1に収まらない文字があり、欠けて印刷されます。").arg(document)};
    for (const QString& t : texts)
        lines << "・" + QString(t).replace('\n', ' ');
    return lines.join('\n');
}

QString missingNotice(const QString& document, const QList<pdftext::Missing>& missing)
{
    QStringList lines{QString("%1に印刷できない文字があり、その文字は正しく印刷されません。").arg(document)};
    for (const pdftext::Missing& m : missing)
        lines << QString("・「%1」の%2文字目「%3」（U+%4）")
                     .arg(QString(m.text).replace('\n', ' '))
                     .arg(m.place)
                     .arg(QString::fromUcs4(&m.character, 1))
                     .arg(QString::number(m.character, 16).toUpper().rightJustified(4, '0'));
    lines << "文字を別の文字に直してから印刷し直して下さい。";
    return lines.join('\n');
}

QString lostNotice(const QString& lost, const QString& documents)
{
    // (A queue still listed has only lost its mark as the default; a
    // printer whose name is lost is named by what it was.)
    const QString why = lost.isEmpty() ? QString("通常使うプリンタが見つからない為")
                        : installedPrinters().contains(lost)
                            ? QString("プリンタ %1 が通常使うプリンタに設定されていない為").arg(lost)
                            : QString("プリンタ %1 が見つからない為").arg(lost);
    // The reason chosen above is followed by the documents and the folder they were saved to as
    // PDF files, shown with native separators.
    return why
           + QString("、%1は印刷されず、PDFファイルとしてフォルダ %2 に保存されました。\n"
                     "プリンタを確かめて、これらのファイルを印刷して下さい。")
                 .arg(documents, QDir::toNativeSeparators(pdfFolder()));
}
} // namespace printer
