#pragma once
// The modal host: the one seam through which every modal show of the program
// goes. In the program each call runs the real dialog; a test installs a
// ModalHandler (tests/support/ModalScript.h) that answers each show in turn,
// so nothing ever blocks on a window nobody will close.
#include <QFont>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class Form;
class QFileDialog;
class QMessageBox;

// The result of a modal show; the numbers are the ones screens compare with.
enum ModalResult : int {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
};

// What a form shown modally is, as scripts and records see it: the shared
// message box, the yes/no question, the text input, the password prompt, or
// any other form.
enum class ModalKind { Form, Message, Question, TextInput, Password };

// A file chooser. The filter is written as description|pattern pairs:
// "Comma 分隔檔案|*.csv|Excel File|*.xls".
struct FileDialogRequest {
    bool save = false;        // a save chooser, else an open chooser
    std::string title;        // empty: the chooser's own
    std::string filter;
    int filterIndex = 1;      // 1-based
    std::string defaultExt;   // without the dot; added when the chosen name has none
    std::string fileName;     // preset name
    std::string initialDir;
    bool mustExist = false;   // open: only an existing file can be chosen
};

struct FileChoice {
    std::string fileName;     // full path
    int filterIndex = 1;
};

// A font with its colour (a stored colour number, see Colors.h).
struct FontChoice {
    QFont font;
    std::uint32_t color = 0;
};

// Answers modal shows in place of the real dialogs (tests).
class ModalHandler {
public:
    virtual ~ModalHandler() = default;
    // A form shown modally; returns its modal result.
    virtual int showForm(Form& form) = 0;
    // The plain message box (one OK button).
    virtual void plainMessage(const std::string& text) = 0;
    // The confirmation box with Yes and No; true for Yes.
    virtual bool confirm(const std::string& text) = 0;
    // The default exception display.
    virtual void exception(const std::string& text) = 0;
    // Open, save and picture choosers; nullopt when cancelled.
    virtual std::optional<FileChoice> chooseFile(const FileDialogRequest& request) = 0;
    // Font chooser; nullopt when cancelled.
    virtual std::optional<FontChoice> chooseFont(const FontChoice& start) = 0;
    // Printer chooser over a list of names; the chosen index or -1.
    virtual int choosePrinter(const std::vector<std::string>& printers, int current) = 0;
    // Shell open of a URL ("file:///...", "mailto:..."); true when it was handed on.
    virtual bool shellOpen(const std::string& url) = 0;
};

// Installs the handler that answers every later modal show; nullptr returns
// to the real dialogs. Returns the handler installed before.
ModalHandler* setModalHandler(ModalHandler* handler);
ModalHandler* modalHandler();

// Shows a form modally (Form::ShowModal calls this); its modal result.
int showFormModal(Form& form);

// The plain message box: the text and an OK button. Device
// failures are reported here, not through showMessageBox.
void plainMessageBox(const std::string& text);

// The confirmation box with Yes and No; true for Yes.
bool confirmYesNo(const std::string& text);

// The default exception display: the error's message with a stop sign.
void showExceptionMessage(const std::string& text);

// The three boxes above as the program shows them when no handler answers:
// built, guarded against scans (Form.h), not shown. A test shows one and
// sends it keys to see what the keys answer; the box is answered when it has
// closed, with Yes when standardBoxSaidYes.
enum class StandardBox { Plain, Confirm, Exception };
std::unique_ptr<QMessageBox> makeStandardBox(StandardBox kind, const std::string& text);
bool standardBoxSaidYes(const QMessageBox& box);

// File choosers (a picture chooser is an open chooser with a picture filter):
// Qt's widget-based file dialog, its parts given their kinds.
std::optional<FileChoice> chooseFile(const FileDialogRequest& request);
// Gives the parts of a file dialog built on Qt's widgets their kinds
// (ScanFocus.h): the name edit a text (a read-only edit a display), the
// drop-downs and the lists choices, the buttons commands.
void giveFileDialogKinds(QFileDialog& dialog);

// Font chooser starting from a font and colour: the program's font box
// (FontBox.h).
std::optional<FontChoice> chooseFont(const FontChoice& start);

// Printer chooser (PrinterBox.h); the chosen index in `printers`, or -1 when
// cancelled or when there is none.
int choosePrinter(const std::vector<std::string>& printers, int current);

// Shell open of a local file (help pages, exported files) by its path.
bool shellOpenFile(const std::string& path);
// Shell open of a URL built from its scheme and path, e.g. ("mailto", "a@b.tw").
bool shellOpenUrl(const std::string& scheme, const std::string& path);
// Shell open of a web page: "https://" + host + path.
bool shellOpenWebPage(const std::string& host, const std::string& path);
