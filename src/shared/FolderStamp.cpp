#include "shared/FolderStamp.h"

#include "shared/DataFiles.h"

#include <QDir>
#include <stdexcept>
#include <utility>

namespace datafolder {

FolderStamp::FolderStamp(QString formName) : m_formName(std::move(formName)) {}

void FolderStamp::stamp()
{
    m_folder = Module1::gDataFolder;
}

QString FolderStamp::file(const QString& fileName) const
{
    if (!m_folder)
        throw std::logic_error("the data folder was not stamped before a file of it was asked for");
    return *m_folder + fileName;
}

bool FolderStamp::current() const
{
    // The folder as the switch sets it ends with a separator; one written
    // without it, or with a doubled one, is the same folder.
    return m_folder && QDir::cleanPath(*m_folder) == QDir::cleanPath(Module1::gDataFolder);
}

std::optional<Refusal> FolderStamp::refusal() const
{
    if (current())
        return std::nullopt;
    return Refusal{"データフォルダが変更された為、保存出来ません。" + m_formName + "を開き直して下さい。",
                   msgbox::Style::Exclamation, msgbox::kOperationError};
}

} // namespace datafolder
