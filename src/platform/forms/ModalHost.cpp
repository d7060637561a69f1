#include "platform/forms/ModalHost.h"

#include "platform/forms/Form.h"
#include "platform/forms/QtTranslations.h"
#include "platform/forms/ScanFocus.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QStringList>
#include <QUrl>

namespace {
ModalHandler* handler = nullptr;

QWidget* activeParent() {
    QWidget* w = QApplication::activeModalWidget();
    return w ? w : QApplication::activeWindow();
}

QString qs(const std::string& s) { return QString::fromStdString(s); }

// "Text|*.csv|Excel|*.xls;*.xlsx" -> "Text (*.csv);;Excel (*.xls *.xlsx)"
QStringList qtFilters(const std::string& filter) {
    QStringList parts = qs(filter).split('|');
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(';', ' ');
        out << parts[i] + " (" + patterns + ")";
    }
    return out;
}
}  // namespace

ModalHandler* setModalHandler(ModalHandler* h) {
    ModalHandler* old = handler;
    handler = h;
    return old;
}

ModalHandler* modalHandler() { return handler; }

std::unique_ptr<QMessageBox> makeStandardBox(StandardBox kind, const std::string& text) {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    if (kind == StandardBox::Confirm) {
        icon = QMessageBox::Question;
        buttons = QMessageBox::Yes | QMessageBox::No;
    } else if (kind == StandardBox::Exception) {
        icon = QMessageBox::Critical;
    }
    auto box = std::make_unique<QMessageBox>(icon, QApplication::applicationDisplayName(), qs(text), buttons,
                                             activeParent());
    if (kind == StandardBox::Confirm) box->setDefaultButton(QMessageBox::Yes);
    guardAgainstScans(box.get());
    return box;
}

bool standardBoxSaidYes(const QMessageBox& box) {
    const QAbstractButton* yes = box.button(QMessageBox::Yes);
    return yes && box.clickedButton() == yes;
}

void plainMessageBox(const std::string& text) {
    if (handler) return handler->plainMessage(text);
    makeStandardBox(StandardBox::Plain, text)->exec();
}

bool confirmYesNo(const std::string& text) {
    if (handler) return handler->confirm(text);
    std::unique_ptr<QMessageBox> box = makeStandardBox(StandardBox::Confirm, text);
    box->exec();
    return standardBoxSaidYes(*box);
}

void showExceptionMessage(const std::string& text) {
    if (handler) return handler->exception(text);
    makeStandardBox(StandardBox::Exception, text)->exec();
}

std::optional<FileChoice> chooseFile(const FileDialogRequest& r) {
    if (handler) return handler->chooseFile(r);
    QFileDialog dlg(activeParent(), qs(r.title));
    showProgramDates(dlg);
    dlg.setAcceptMode(r.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dlg.setFileMode(r.save ? QFileDialog::AnyFile : (r.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile));
    // Replacing an existing file is asked by the caller, in the shop's own words.
    if (r.save) dlg.setOption(QFileDialog::DontConfirmOverwrite);
    QStringList filters = qtFilters(r.filter);
    if (!filters.isEmpty()) {
        dlg.setNameFilters(filters);
        if (r.filterIndex >= 1 && r.filterIndex <= filters.size()) dlg.selectNameFilter(filters[r.filterIndex - 1]);
    }
    if (!r.defaultExt.empty()) dlg.setDefaultSuffix(qs(r.defaultExt));
    if (!r.initialDir.empty()) dlg.setDirectory(qs(r.initialDir));
    if (!r.fileName.empty()) dlg.selectFile(qs(r.fileName));
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return std::nullopt;
    FileChoice c;
    c.fileName = dlg.selectedFiles().first().toStdString();
    int idx = filters.indexOf(dlg.selectedNameFilter());
    c.filterIndex = idx >= 0 ? idx + 1 : 1;
    return c;
}

std::optional<FontChoice> chooseFont(const FontChoice& start) {
    if (handler) return handler->chooseFont(start);
    bool ok = false;
    QFont f = QFontDialog::getFont(&ok, start.font, activeParent());
    if (!ok) return std::nullopt;
    return FontChoice{f, start.color};
}

int choosePrinter(const std::vector<std::string>& printers, int current) {
    if (handler) return handler->choosePrinter(printers, current);
    QStringList names;
    for (const auto& p : printers) names << qs(p);
    if (names.isEmpty()) return -1;
    bool ok = false;
    QString chosen = QInputDialog::getItem(activeParent(), QApplication::applicationDisplayName(), QString(), names,
                                           current >= 0 && current < names.size() ? current : 0, false, &ok);
    return ok ? static_cast<int>(names.indexOf(chosen)) : -1;
}

namespace {
bool openUrl(const QUrl& url) {
    std::string text = url.toString().toStdString();
    if (handler) return handler->shellOpen(text);
    return QDesktopServices::openUrl(url);
}
}  // namespace

bool shellOpenFile(const std::string& path) {
    return openUrl(QUrl::fromLocalFile(QFileInfo(qs(path)).absoluteFilePath()));
}

bool shellOpenUrl(const std::string& scheme, const std::string& path) {
    QUrl url;
    url.setScheme(qs(scheme));
    url.setPath(qs(path));
    return openUrl(url);
}

bool shellOpenWebPage(const std::string& host, const std::string& path) {
    QUrl url;
    url.setScheme("https");
    url.setHost(qs(host));
    url.setPath(qs(path.empty() ? std::string("/") : path));
    return openUrl(url);
}
