// The data folder a form read its rows from. A form that writes rows back by
// their key or slot stamps the folder as it reads them; its later reads and
// writes go to the files of that folder, whatever folder the counter works in
// by then, and a write is refused once the counter works in another one (the
// folder was switched while the form stayed open): the rows on screen are the
// first shop's, and written by key into the second shop's files they would
// overwrite or delete that shop's own rows.
#pragma once

#include "platform/msgstyle.h"

#include <QString>
#include <optional>

namespace datafolder {

// What a refused write tells staff: the text, the kind of box and its title.
struct Refusal {
    QString text;
    msgbox::Style style = msgbox::Style::Exclamation;
    QString title;
};

class FolderStamp {
public:
    // formName: the form as staff open it, which the refusal asks them to
    // open again ("従業員登録").
    explicit FolderStamp(QString formName);

    // Takes the data folder the counter works in now (Module1::gDataFolder);
    // called as the form reads its rows, before the first read.
    void stamp();
    // A file of the stamped folder ("SYSTEM.dat"). Throws std::logic_error
    // before the first stamp.
    QString file(const QString& fileName) const;
    // The stamped folder as the data folder was set (with its final
    // separator). Throws std::logic_error before the first stamp.
    QString folder() const { return file(QString()); }
    // Whether the counter still works in the stamped folder (the same folder
    // however its path ends); false before the first stamp.
    bool current() const;
    // None while the counter still works in the stamped folder; else what a
    // write is refused with: 「データフォルダが変更された為、保存出来ません。
    // <form>を開き直して下さい。」, an exclamation titled 操作エラー.
    std::optional<Refusal> refusal() const;

private:
    QString m_formName;
    std::optional<QString> m_folder;
};

} // namespace datafolder
