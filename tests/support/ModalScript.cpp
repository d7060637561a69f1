#include "support/ModalScript.h"

#include "platform/forms/Feedback.h"
#include "support/FormDriver.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QUrl>

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace {
const char* kindName(ModalCall::Kind k) {
    switch (k) {
    case ModalCall::FormShow: return "form";
    case ModalCall::PlainMessage: return "plain message box";
    case ModalCall::Confirm: return "confirmation box";
    case ModalCall::Error: return "exception display";
    case ModalCall::File: return "file chooser";
    case ModalCall::Font: return "font chooser";
    case ModalCall::Printer: return "printer chooser";
    case ModalCall::Shell: return "shell open";
    }
    return "?";
}

const char* formKindName(ModalKind k) {
    switch (k) {
    case ModalKind::Form: return "form";
    case ModalKind::Message: return "message box";
    case ModalKind::Question: return "question";
    case ModalKind::TextInput: return "text input";
    case ModalKind::Password: return "password prompt";
    }
    return "?";
}
}  // namespace

std::string ModalScript::demangle(const char* name) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> out(abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
    return status == 0 && out ? std::string(out.get()) : std::string(name);
}

std::string ModalCall::describe() const {
    std::string d;
    if (kind == FormShow && form) {
        d = std::string(formKindName(form->modalKind())) + " " + ModalScript::demangle(typeid(*form).name());
    } else {
        d = kindName(kind);
    }
    if (kind == File && file) d += file->save ? " (save)" : " (open)";
    if (!text.empty()) d += " \"" + text + "\"";
    return d;
}

ModalScript::ModalScript() : previous_(setModalHandler(this)) {}

ModalScript::~ModalScript() {
    setModalHandler(previous_);
    if (!verified_) verifyAllShown();
}

void ModalScript::verifyAllShown() {
    verified_ = true;
    for (const auto& s : steps_) ADD_FAILURE() << "expected but never shown: " << s.description;
    steps_.clear();
}

void ModalScript::verifyAllShownWithin(std::chrono::milliseconds bound) {
    // Waits on the clock, not on a count of passes: a loaded machine runs the
    // timer late, never early.
    QElapsedTimer clock;
    clock.start();
    while (!steps_.empty() && clock.elapsed() < bound.count()) QApplication::processEvents(QEventLoop::AllEvents, 20);
    verifyAllShown();
}

void ModalScript::withdrawUnshown() {
    verified_ = true;
    steps_.clear();
}

std::vector<std::string> ModalScript::shownTexts() const {
    std::vector<std::string> out;
    for (const auto& r : shown_) out.push_back(r.text);
    return out;
}

std::optional<ModalScript::Step> ModalScript::next(const ModalCall& call) {
    ModalRecord rec{call.kind, call.form ? call.form->modalKind() : ModalKind::Form,
                    call.form ? demangle(typeid(*call.form).name()) : std::string(), call.text};
    shown_.push_back(rec);
    if (steps_.empty()) {
        ADD_FAILURE() << "unexpected modal show: " << call.describe();
        return std::nullopt;
    }
    if (!steps_.front().matches(call)) {
        ADD_FAILURE() << "modal show out of script: " << call.describe() << "\n  expected: " << steps_.front().description;
        return std::nullopt;
    }
    Step step = std::move(steps_.front());
    steps_.pop_front();
    for (auto& p : positions_)
        if (p > 0) --p;
    return step;
}

bool ModalScript::take(ModalCall& call) {
    std::optional<Step> step = next(call);
    if (!step) return false;
    runAnswer(*step, call);
    return true;
}

void ModalScript::add(Step step) {
    if (positions_.empty()) {
        steps_.push_back(std::move(step));
        return;
    }
    std::size_t at = std::min(positions_.back(), steps_.size());
    steps_.insert(steps_.begin() + static_cast<std::ptrdiff_t>(at), std::move(step));
    for (auto& p : positions_)
        if (p >= at) ++p;
}

void ModalScript::runAnswer(Step& step, ModalCall& call) {
    positions_.push_back(0);
    step.answer(call);
    positions_.pop_back();
}

ModalScript& ModalScript::formStep(const std::string& description, ModalKind kind, std::optional<std::string> text,
                                   std::function<void(ModalCall&)> answer) {
    Step s;
    s.description = description;
    s.matches = [kind, text](const ModalCall& c) {
        return c.kind == ModalCall::FormShow && c.form && c.form->modalKind() == kind && (!text || c.text == *text);
    };
    s.answer = std::move(answer);
    add(std::move(s));
    return *this;
}

ModalScript& ModalScript::expectMessage(const std::string& text) {
    return formStep("message box \"" + text + "\"", ModalKind::Message, text, [](ModalCall& c) { c.result = mrOk; });
}

ModalScript& ModalScript::expectQuestion(const std::string& text, bool yes) {
    return formStep("question \"" + text + "\" answered " + (yes ? "yes" : "no"), ModalKind::Question, text,
                    [yes](ModalCall& c) { c.result = yes ? mrOk : mrCancel; });
}

ModalScript& ModalScript::expectTextInput(const std::string& prompt, std::optional<std::string> typed) {
    return formStep("text input \"" + prompt + "\"", ModalKind::TextInput, prompt, [typed](ModalCall& c) {
        if (!typed) {
            c.result = mrCancel;
            return;
        }
        if (QLineEdit* e = c.form->modalInput()) e->setText(QString::fromStdString(*typed));
        c.result = mrOk;
    });
}

ModalScript& ModalScript::expectPassword(std::optional<std::string> typed) {
    return formStep("password prompt", ModalKind::Password, std::nullopt, [typed](ModalCall& c) {
        if (!typed) {
            c.result = mrCancel;
            return;
        }
        if (QLineEdit* e = c.form->modalInput()) e->setText(QString::fromStdString(*typed));
        c.result = mrOk;
    });
}

ModalScript& ModalScript::expectPlainMessage(const std::string& text) {
    add({"plain message box \"" + text + "\"",
                      [text](const ModalCall& c) { return c.kind == ModalCall::PlainMessage && c.text == text; },
                      [](ModalCall&) {}});
    return *this;
}

ModalScript& ModalScript::expectConfirm(const std::string& text, bool yes) {
    add({"confirmation box \"" + text + "\" answered " + (yes ? "yes" : "no"),
                      [text](const ModalCall& c) { return c.kind == ModalCall::Confirm && c.text == text; },
                      [yes](ModalCall& c) { c.yes = yes; }});
    return *this;
}

ModalScript& ModalScript::expectError(const std::string& text) {
    add({"exception display \"" + text + "\"",
                      [text](const ModalCall& c) { return c.kind == ModalCall::Error && c.text == text; },
                      [](ModalCall&) {}});
    return *this;
}

ModalScript& ModalScript::expectKeys(const std::string& text, std::function<void(QWidget& box)> keys) {
    Step s;
    s.description = "box \"" + text + "\" answered by keys";
    s.matches = [text](const ModalCall& c) {
        if (c.text != text) return false;
        if (c.kind == ModalCall::FormShow)
            return c.form && (c.form->modalKind() == ModalKind::Message || c.form->modalKind() == ModalKind::Question);
        return c.kind == ModalCall::PlainMessage || c.kind == ModalCall::Confirm || c.kind == ModalCall::Error;
    };
    s.answer = [keys](ModalCall& c) {
        if (c.kind == ModalCall::FormShow) {
            keys(*c.form);  // the form is shown; its own answer closes it
            return;
        }
        const StandardBox kind = c.kind == ModalCall::Confirm ? StandardBox::Confirm
                                 : c.kind == ModalCall::Error ? StandardBox::Exception
                                                              : StandardBox::Plain;
        std::unique_ptr<QMessageBox> box = makeStandardBox(kind, c.text);
        box->show();
        keys(*box);
        if (box->isVisible()) ADD_FAILURE() << c.describe() << " is still open after its keys";
        c.yes = standardBoxSaidYes(*box);
    };
    add(std::move(s));
    return *this;
}

namespace {
std::function<void(ModalCall&)> fileAnswer(std::optional<std::string> fileName,
                                           std::function<void(const FileDialogRequest&)> check) {
    return [fileName, check](ModalCall& c) {
        if (check) check(*c.file);
        if (fileName) c.fileChoice = FileChoice{*fileName, c.file->filterIndex};
    };
}
}  // namespace

ModalScript& ModalScript::expectOpenFile(std::optional<std::string> fileName,
                                         std::function<void(const FileDialogRequest&)> check) {
    add({"file chooser (open) -> " + fileName.value_or("cancel"),
                      [](const ModalCall& c) { return c.kind == ModalCall::File && !c.file->save; },
                      fileAnswer(fileName, check)});
    return *this;
}

ModalScript& ModalScript::expectSaveFile(std::optional<std::string> fileName,
                                         std::function<void(const FileDialogRequest&)> check) {
    add({"file chooser (save) -> " + fileName.value_or("cancel"),
                      [](const ModalCall& c) { return c.kind == ModalCall::File && c.file->save; },
                      fileAnswer(fileName, check)});
    return *this;
}

ModalScript& ModalScript::expectFont(std::optional<FontChoice> chosen) {
    add({"font chooser", [](const ModalCall& c) { return c.kind == ModalCall::Font; },
                      [chosen](ModalCall& c) { c.fontChoice = chosen; }});
    return *this;
}

ModalScript& ModalScript::expectPrinter(int chosenIndex) {
    add({"printer chooser", [](const ModalCall& c) { return c.kind == ModalCall::Printer; },
                      [chosenIndex](ModalCall& c) { c.printer = chosenIndex; }});
    return *this;
}

ModalScript& ModalScript::expectShellOpen(const std::string& url) {
    add({"shell open \"" + url + "\"",
                      [url](const ModalCall& c) { return c.kind == ModalCall::Shell && c.text == url; },
                      [](ModalCall& c) { c.opened = true; }});
    return *this;
}

std::string ModalScript::fileUrl(const std::string& path) {
    return QUrl::fromLocalFile(QFileInfo(QString::fromStdString(path)).absoluteFilePath()).toString().toStdString();
}

int ModalScript::showForm(Form& form) {
    ModalCall call;
    call.kind = ModalCall::FormShow;
    call.form = &form;
    call.text = form.modalText();
    std::optional<Step> step = next(call);
    if (!step) return mrCancel;
    form.beginScriptedShow();
    // Its show hook may already have closed it.
    if (form.isShowingModal()) {
        call.result = mrNone;
        runAnswer(*step, call);
        if (call.result != mrNone && form.isShowingModal()) form.setModalResult(call.result);
        if (form.isShowingModal())
            ADD_FAILURE() << call.describe() << " is still open after its answer"
                          << (call.result != mrNone ? " (it refused to close)" : "");
    }
    return form.endScriptedShow();
}

void ModalScript::plainMessage(const std::string& text) {
    ModalCall call;
    call.kind = ModalCall::PlainMessage;
    call.text = text;
    take(call);
}

bool ModalScript::confirm(const std::string& text) {
    ModalCall call;
    call.kind = ModalCall::Confirm;
    call.text = text;
    return take(call) && call.yes;
}

void ModalScript::exception(const std::string& text) {
    ModalCall call;
    call.kind = ModalCall::Error;
    call.text = text;
    take(call);
}

std::optional<FileChoice> ModalScript::chooseFile(const FileDialogRequest& request) {
    ModalCall call;
    call.kind = ModalCall::File;
    call.file = &request;
    if (!take(call)) return std::nullopt;
    return call.fileChoice;
}

std::optional<FontChoice> ModalScript::chooseFont(const FontChoice& start) {
    ModalCall call;
    call.kind = ModalCall::Font;
    call.font = &start;
    if (!take(call)) return std::nullopt;
    return call.fontChoice;
}

int ModalScript::choosePrinter(const std::vector<std::string>& printers, int current) {
    ModalCall call;
    call.kind = ModalCall::Printer;
    call.printers = &printers;
    call.currentPrinter = current;
    if (!take(call)) return -1;
    return call.printer;
}

bool ModalScript::shellOpen(const std::string& url) {
    ModalCall call;
    call.kind = ModalCall::Shell;
    call.text = url;
    return take(call) && call.opened;
}

void expectScanRefused(QWidget& box, const std::string& code, int endKey) {
    const int beeps = beepCount();
    typeInto(&box, code);
    pressKey(&box, endKey);
    EXPECT_TRUE(box.isVisible()) << "the scan " << code << " answered the box";
    EXPECT_EQ(beepCount(), beeps + 1) << "the scan " << code;
}

// ----- the guard -----------------------------------------------------------------

namespace {
class UnscriptedGuard : public ModalHandler {
    void fail(ModalCall::Kind kind, const std::string& text) {
        ModalCall c;
        c.kind = kind;
        c.text = text;
        ADD_FAILURE() << "modal show without a ModalScript: " << c.describe();
    }

public:
    int showForm(Form& form) override {
        ModalCall c;
        c.form = &form;
        c.text = form.modalText();
        ADD_FAILURE() << "modal show without a ModalScript: " << c.describe();
        return mrCancel;
    }
    void plainMessage(const std::string& text) override { fail(ModalCall::PlainMessage, text); }
    bool confirm(const std::string& text) override {
        fail(ModalCall::Confirm, text);
        return false;
    }
    void exception(const std::string& text) override { fail(ModalCall::Error, text); }
    std::optional<FileChoice> chooseFile(const FileDialogRequest&) override {
        fail(ModalCall::File, "");
        return std::nullopt;
    }
    std::optional<FontChoice> chooseFont(const FontChoice&) override {
        fail(ModalCall::Font, "");
        return std::nullopt;
    }
    int choosePrinter(const std::vector<std::string>&, int) override {
        fail(ModalCall::Printer, "");
        return -1;
    }
    bool shellOpen(const std::string& url) override {
        fail(ModalCall::Shell, url);
        return false;
    }
};
}  // namespace

void installUnscriptedModalGuard() {
    static UnscriptedGuard guard;
    setModalHandler(&guard);
}
