#pragma once
// Answers the modal shows of a test in the order the test expects them, and
// records what was shown. A show the script does not expect (or one that
// comes when none is expected) fails the test at once and is answered with
// Cancel / No / nothing chosen, so no test ever blocks on a window.
//
//   ModalScript script;
//   script.expectMessage("黑名單會員不能借貨.");
//   script.expectQuestion("取消此單?", true);
//   script.expectForm<TCouponForm>([](TCouponForm& f) {
//       typeInto(f.price, "100");
//       pressKey(f.price, Qt::Key_Return);
//       typeInto(f.coupon, "10");
//       pressKey(f.coupon, Qt::Key_Return);   // the form closes itself with mrOk
//   });                                        // (or return a modal result)
//   ... drive the screen ...
//   script.verifyAllShown();
//
// Expectations added while an answer runs (a form that opens dialogs of its
// own) come before the ones queued earlier, in the order they are added.
//
// Without a ModalScript alive, the test program's own guard fails every modal show.
#include "platform/forms/Form.h"
#include "platform/forms/ModalHost.h"

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

// One modal show as the script sees it, and the slots its answer fills.
struct ModalCall {
    enum Kind { FormShow, PlainMessage, Confirm, Error, File, Font, Printer, Shell };
    Kind kind = FormShow;
    Form* form = nullptr;
    std::string text;  // message, question, prompt, caption, URL
    const FileDialogRequest* file = nullptr;
    const FontChoice* font = nullptr;
    const std::vector<std::string>* printers = nullptr;
    int currentPrinter = -1;

    // Answers.
    int result = mrCancel;
    bool yes = false;
    std::optional<FileChoice> fileChoice;
    std::optional<FontChoice> fontChoice;
    int printer = -1;
    bool opened = true;

    std::string describe() const;
};

// What was shown, in order.
struct ModalRecord {
    ModalCall::Kind kind;
    ModalKind formKind;  // for forms
    std::string className;  // for forms
    std::string text;
};

class ModalScript : public ModalHandler {
public:
    ModalScript();
    ~ModalScript() override;
    ModalScript(const ModalScript&) = delete;
    ModalScript& operator=(const ModalScript&) = delete;

    // ----- the shared dialogs ------------------------------------------------
    // showMessageBox with exactly this text; answered with its button.
    ModalScript& expectMessage(const std::string& text);
    // A yes/no question (askYesNo, or TYesNoForm with both buttons); yes = its
    // left button (mrOk), no = its right button (mrCancel).
    ModalScript& expectQuestion(const std::string& text, bool yes);
    // askText with this prompt: the typed text goes into the edit and the
    // dialog is confirmed; nullopt cancels it.
    ModalScript& expectTextInput(const std::string& prompt, std::optional<std::string> typed);
    // The password prompt: typed and confirmed, or nullopt to cancel.
    ModalScript& expectPassword(std::optional<std::string> typed);

    // ----- any form ----------------------------------------------------------
    // A form of class T (exactly). The answer runs while the form is shown:
    // it may type and press keys, then return a modal result, or return
    // nothing (void or mrNone) when the form has closed itself.
    template <class T, class F>
    ModalScript& expectForm(F answer) {
        Step s;
        s.description = std::string("form ") + demangle(typeid(T).name());
        s.matches = [](const ModalCall& c) { return c.kind == ModalCall::FormShow && c.form && typeid(*c.form) == typeid(T); };
        s.answer = [answer](ModalCall& c) {
            T& form = static_cast<T&>(*c.form);
            if constexpr (std::is_void_v<std::invoke_result_t<F, T&>>) {
                answer(form);
                c.result = mrNone;
            } else {
                c.result = answer(form);
            }
        };
        add(std::move(s));
        return *this;
    }

    // ----- the plain boxes -----------------------------------------------------
    ModalScript& expectPlainMessage(const std::string& text);
    ModalScript& expectConfirm(const std::string& text, bool yes);
    // The default exception display with exactly this text.
    ModalScript& expectError(const std::string& text);

    // ----- a box answered by keys ----------------------------------------------
    // The box with this text (a message box, question, plain message box,
    // confirmation box or exception display) as the program shows it: `keys`
    // sends it keys (typeInto(&box, ...), pressKey(&box, ...)) and the box
    // answers what they answer. It must have closed when `keys` returns.
    ModalScript& expectKeys(const std::string& text, std::function<void(QWidget& box)> keys);

    // ----- choosers and the shell -------------------------------------------
    // nullopt cancels; `check` may inspect the request (filter, default extension...).
    ModalScript& expectOpenFile(std::optional<std::string> fileName,
                                std::function<void(const FileDialogRequest&)> check = {});
    ModalScript& expectSaveFile(std::optional<std::string> fileName,
                                std::function<void(const FileDialogRequest&)> check = {});
    ModalScript& expectFont(std::optional<FontChoice> chosen);
    ModalScript& expectPrinter(int chosenIndex);
    // A shell open of this URL (see fileUrl for local files).
    ModalScript& expectShellOpen(const std::string& url);
    static std::string fileUrl(const std::string& path);

    // Fails the test for every expected show that did not come.
    void verifyAllShown();
    // Handles events until every expected show has come (a box a timer of the
    // screen shows), for at most `bound`; then verifies as verifyAllShown.
    void verifyAllShownWithin(std::chrono::milliseconds bound = std::chrono::seconds(10));
    // Drops the expected shows that did not come: for a test that learns only
    // afterwards whether they were due (a read set to fail that a command
    // never made).
    void withdrawUnshown();
    // Everything shown so far.
    const std::vector<ModalRecord>& shown() const { return shown_; }
    std::vector<std::string> shownTexts() const;

    // ModalHandler
    int showForm(Form& form) override;
    void plainMessage(const std::string& text) override;
    bool confirm(const std::string& text) override;
    void exception(const std::string& text) override;
    std::optional<FileChoice> chooseFile(const FileDialogRequest& request) override;
    std::optional<FontChoice> chooseFont(const FontChoice& start) override;
    int choosePrinter(const std::vector<std::string>& printers, int current) override;
    bool shellOpen(const std::string& url) override;

    static std::string demangle(const char* name);

private:
    struct Step {
        std::string description;
        std::function<bool(const ModalCall&)> matches;
        std::function<void(ModalCall&)> answer;
    };
    void add(Step step);
    void runAnswer(Step& step, ModalCall& call);
    // The next step when it fits the call; else a test failure and nullopt.
    std::optional<Step> next(const ModalCall& call);
    // Answers a call from the next step; false when it does not fit.
    bool take(ModalCall& call);
    ModalScript& formStep(const std::string& description, ModalKind kind, std::optional<std::string> text,
                          std::function<void(ModalCall&)> answer);

    std::deque<Step> steps_;
    std::vector<ModalRecord> shown_;
    ModalHandler* previous_;
    bool verified_ = false;
    // Where expectations go while answers run, innermost last.
    std::vector<std::size_t> positions_;
};

// A barcode scanner's burst - the code, then Enter - sent to a shown box
// (see expectKeys) that must answer nothing: it stays open and beeps once.
void expectScanRefused(QWidget& box, const std::string& code, int endKey = Qt::Key_Return);

// Installed by the test program's main: every modal show without a script fails.
void installUnscriptedModalGuard();
