#include "platform/forms/ModalHost.h"

#include "platform/forms/FontBox.h"
#include "platform/forms/Form.h"
#include "platform/forms/PrinterBox.h"
#include "platform/forms/QtTranslations.h"
#include "platform/forms/ScanFocus.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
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

void giveFileDialogKinds(QFileDialog& dialog) {
    for (QLineEdit* edit : dialog.findChildren<QLineEdit*>())
        giveKind(edit, edit->isReadOnly() ? FieldKind::Display : FieldKind::Text);
    for (QComboBox* list : dialog.findChildren<QComboBox*>()) giveKind(list, FieldKind::Choice);
    for (QAbstractItemView* view : dialog.findChildren<QAbstractItemView*>()) giveKind(view, FieldKind::Choice);
    for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) giveKind(button, FieldKind::Command);
}

std::optional<FileChoice> chooseFile(const FileDialogRequest& r) {
    if (handler) return handler->chooseFile(r);
    QFileDialog dlg(activeParent(), qs(r.title));
    // Qt's own widgets, so that its parts can be given their kinds.
    dlg.setOption(QFileDialog::DontUseNativeDialog);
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
    giveFileDialogKinds(dlg);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return std::nullopt;
    FileChoice c;
    c.fileName = dlg.selectedFiles().first().toStdString();
    int idx = filters.indexOf(dlg.selectedNameFilter());
    c.filterIndex = idx >= 0 ? idx + 1 : 1;
    return c;
}

std::optional<FontChoice> chooseFont(const FontChoice& start) {
    if (handler) return handler->chooseFont(start);
    TFontBox box(start, activeParent());
    if (box.ShowModal() != mrOk) return std::nullopt;
    return box.choice();
}

int choosePrinter(const std::vector<std::string>& printers, int current) {
    if (handler) return handler->choosePrinter(printers, current);
    if (printers.empty()) return -1;
    TPrinterBox box(printers, current, activeParent());
    return box.ShowModal() == mrOk ? box.chosen() : -1;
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
