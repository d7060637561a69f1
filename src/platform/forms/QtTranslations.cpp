#include "platform/forms/QtTranslations.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

QLocale taiwan() { return QLocale(QLocale::Chinese, QLocale::TraditionalChineseScript, QLocale::Taiwan); }

// The file list as Qt gives it, with the date column in the program's form.
class ProgramDates : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override {
        constexpr int dateColumn = 3;
        if (role == Qt::DisplayRole && index.column() == dateColumn)
            if (auto* files = qobject_cast<QFileSystemModel*>(sourceModel()))
                return files->lastModified(mapToSource(index)).toString("yyyy/MM/dd HH:mm");
        return QIdentityProxyModel::data(index, role);
    }
};

}  // namespace

bool installQtTranslations(const QString& folder) {
    if (!QCoreApplication::instance()) return false;
    const QString from = folder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : folder;
    // Owned by the application: it lives as long as the texts are used.
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(taiwan(), "qtbase", "_", from)) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

void useChineseLocale() { QLocale::setDefault(taiwan()); }

void showProgramDates(QFileDialog& dialog) {
    // The dialog owns the proxy.
    dialog.setProxyModel(new ProgramDates(&dialog));
}
