#include "common/Dialogs.h"

#include "common/DataFile.h"
#include "common/InputForm.h"
#include "common/YesNoForm.h"
#include "platform/forms/ModalHost.h"

#include <filesystem>

void showMessageBox(const std::string& text, QWidget* owner) {
    TYesNoForm form(owner);
    form.msg->setText(text);
    form.NoButton->hide();
    form.YesButton->setText("確定");
    form.YesButton->move(200, form.YesButton->y());
    form.ShowModal();
}

bool askYesNo(const std::string& text, QWidget* owner) {
    TYesNoForm form(owner);
    form.msg->setText(text);
    return form.ShowModal() == mrOk;
}

namespace {

bool ask(const std::string& prompt, std::string& text, QWidget* owner, FieldKind kind) {
    TInputForm form(owner, std::move(kind));
    form.msg->setText(prompt);
    form.inputText->setText(text);
    if (form.ShowModal() != mrOk) return false;
    text = form.inputText->text();
    return true;
}

}  // namespace

bool askText(const std::string& prompt, std::string& text, QWidget* owner) {
    return ask(prompt, text, owner, FieldKind::Text);
}

bool askCode(const std::string& prompt, std::string& text, QWidget* owner) {
    return ask(prompt, text, owner, FieldKind::Code);
}

bool askFigure(const std::string& prompt, std::string& text, QWidget* owner, const std::string& refusal) {
    return ask(prompt, text, owner, FieldKind::figure(refusal));
}

std::string chooseDataFileToWrite(const FileDialogRequest& request, QWidget* owner, bool sayWrongEnding) {
    std::optional<FileChoice> choice = chooseFile(request);
    if (!choice) return {};
    const std::string& file = choice->fileName;
    // Checked before an existing file is given up.
    if (dataFileKindOf(file) == DataFileKind::None) {
        if (sayWrongEnding) showMessageBox(fileEndingMessage, owner);
        return {};
    }
    std::error_code ec;
    if (std::filesystem::exists(file, ec)) {
        if (!askYesNo("檔案存在, 取代它嗎?", owner)) return {};
        if (!std::filesystem::remove(file, ec) || ec) {
            showMessageBox("無法取代檔案 " + file + ".", owner);
            return {};
        }
    }
    return file;
}
