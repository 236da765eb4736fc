#include "platform/filedialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QTreeView>

namespace filedialog {

namespace {

// The file model's columns: the names, and those whose texts it writes in
// the machine's locale.
constexpr int kNameColumn = 0;
constexpr int kSizeColumn = 1;
constexpr int kTypeColumn = 2;
constexpr int kDateColumn = 3;

// The dialog's list with the files' sizes and dates written in the
// program's locale.
class LocaleTexts : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override
    {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || !files || !index.isValid())
            return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        if (index.column() == kSizeColumn && !files->isDir(source))
            return QLocale().formattedDataSize(files->size(source));
        if (index.column() == kDateColumn)
            return QLocale().toString(files->lastModified(source), QLocale::ShortFormat);
        return QIdentityProxyModel::data(index, role);
    }
};

// Qt's own dialog with the list in the program's locale, its sizes, kinds
// and dates shown whole once a folder is read. The names take the room the
// other columns leave, so that the dates end within the list, not past its
// edge, at any width of the dialog.
void prepare(QFileDialog& dialog)
{
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setLocale(QLocale());
    auto* proxy = new LocaleTexts(&dialog);
    dialog.setProxyModel(proxy);
    auto* files = qobject_cast<QFileSystemModel*>(proxy->sourceModel());
    auto* list = dialog.findChild<QTreeView*>("treeView");
    if (!files || !list)
        return;
    list->header()->setStretchLastSection(false);
    list->header()->setSectionResizeMode(kNameColumn, QHeaderView::Stretch);
    // Queued: the list lays out the folder's rows after the model has them.
    QObject::connect(
        files, &QFileSystemModel::directoryLoaded, list,
        [list] {
            for (int column : {kSizeColumn, kTypeColumn, kDateColumn})
                list->resizeColumnToContents(column);
        },
        Qt::QueuedConnection);
}

QString chosen(QFileDialog& dialog)
{
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return dialog.selectedFiles().value(0);
}

} // namespace

QString openFile(QWidget* owner, const QString& caption, const QString& folder, const QString& filter)
{
    // Where no folder is given, the working folder, not the last one a
    // dialog visited.
    QFileDialog dialog(owner, caption, folder.isEmpty() ? QDir::currentPath() : folder, filter);
    prepare(dialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return chosen(dialog);
}

QString existingFolder(QWidget* owner, const QString& caption, const QString& folder)
{
    QFileDialog dialog(owner, caption, folder);
    prepare(dialog);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    return chosen(dialog);
}

} // namespace filedialog
