#pragma once
// The base of every screen and dialog, its actions and its event dispatch.
//
// Every event handler a form runs (an action, a key handler, a click, a grid
// event, a change, the show and close hooks) runs through runEventHandler:
// inside a dbEventScope, and an exception that ends it is shown by the
// default exception display after the scope has undone the handler's writes.
//
//   class TDemoForm : public Form {
//   public:
//       explicit TDemoForm(QWidget* owner) : Form(owner) {
//           setCaption("示範");
//           name = new Edit(this, FieldKind::Text);   // its kind: FieldKind.h
//           onKey(name, [this](const KeyPress& k) {
//               if (!k.isEnter()) return false;   // not consumed: Qt goes on
//               ...;
//               return true;                      // consumed
//           });
//           YesButton = new PushButton(this);     // Controls.h
//           YesAction = addAction("確定 F10", Qt::Key_F10, [this] { setModalResult(mrOk); });
//           YesAction->bind(YesButton);
//       }
//       Edit* name;
//       PushButton* YesButton;
//       Action* YesAction;
//   protected:
//       bool FormCloseQuery() override { return askYesNo("取消此單?", this); }
//   };
//
//   TDemoForm f(this);
//   if (f.ShowModal() == mrOk) ...
#include "platform/forms/ModalHost.h"
#include "platform/forms/ScanFocus.h"

#include <QDialog>
#include <QPointer>

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QAbstractButton;
class QLineEdit;
class Form;

// A key as a handler sees it. Shift+Tab never reaches a handler: it always
// moves to the previous field, whatever chain Tab and Enter follow.
struct KeyPress {
    int key = 0;  // Qt::Key
    Qt::KeyboardModifiers modifiers;
    std::string text;  // what the key types (UTF-8), empty for keys that type nothing

    bool isEnter() const { return key == Qt::Key_Return || key == Qt::Key_Enter; }
    // A plain Tab: Ctrl+Tab belongs to Qt (it turns the pages of a tab widget).
    bool isTab() const {
        return key == Qt::Key_Tab && !(modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    }
    // The key ends a code typed into a code field at a scanner's pace (ScanFocus.h).
    bool scannedCode = false;

    // The end of a scan in a bar code field (ScanFocus.h).
    bool endsScan() const { return ::endsScan(key, modifiers); }
    // The end of a code in a bar code field whose chain Tab walks: Enter, or
    // a scanner's Tab after its code. A person's Tab walks on, a code typed
    // or not.
    bool endsCode() const { return isEnter() || (isTab() && scannedCode); }
};
// Returns true when the key is consumed: Qt does nothing more with it
// (no typing, no focus move). False lets it go on. A handler that ends with
// an error consumes the key, and its field is ready for the value again:
// focused with its text selected (a grid cell being edited shows its text
// from before the edit).
using KeyHandler = std::function<bool(const KeyPress&)>;

// The error of a command refused while what its form shows is unread
// (Form::refuseIfUnread).
inline constexpr const char* unreadRecordMessage = "未能讀取資料, 請重新選擇記錄.";

// Runs one event handler as the layer runs every handler (see above; what
// its end tells and answers: CancelAnswer.h). False when it ended with an
// exception (which has been shown).
bool runEventHandler(const std::function<void()>& handler);

// Runs a handler for a control: as an event of the form that holds it (so a
// modal result set by it ends the modal show once the handler returns).
bool dispatchEvent(QWidget* control, const std::function<void()>& handler);
// Tells a failure caught outside any handler (a paint) as a handler's end
// tells it, right after, while `context` lives: its box (with the word of a
// cancel it made); a cancel met between commands ends, one met inside a
// command closes the command's dialogs.
void tellFailureLater(QObject* context, const std::string& error);
// The same for a command a click or a double-click on the control started: on
// a screen a scanner types into, it ends with the focus where a command's key
// leaves it (ScanFocus.h).
bool dispatchClick(QWidget* control, const std::function<void()>& handler);

// The text the default exception display shows for an error message: the
// message, with a "." added when it does not end in punctuation.
std::string exceptionDisplayText(const std::string& message);
// The same for an exception; a database error reads "資料庫錯誤." with the
// system's reason on a second line.
std::string exceptionDisplayText(const std::exception& error);

// The form that holds a widget (its window), or nullptr.
Form* formOf(QWidget* widget);

// Tab and Shift+Tab of the form move along these fields only, in this order
// and round again; a field disabled, hidden or read-only at the moment is
// passed over (a click still reaches a read-only one).
// Every other control is reached by a click only: a memo, a correction, a
// figure or a list takes the focus from it, a button or a tick box never
// takes the focus. So a scan after a stray Tab or a click lands in a field.
// The scan fields are where a scan typed into a list, or met by a command,
// goes: the first of them open at the moment (ScanFocus.h); by default the
// chain's fields.
// `silentFields`: scan fields that take a code without showing what they did
// (setScanFields).
void keepTabToChain(QWidget* form, const std::vector<QWidget*>& chain, const std::vector<QWidget*>& scanFields = {},
                    const std::vector<QWidget*>& silentFields = {});

// Installs, once, the router every key and mouse press of the program passes
// through (actions, key handlers, where a scan goes: ScanFocus.h).
//
// The forms layer asks the scan guard (ScanFocus.h) in three places:
// - every key, before the form's actions and the control's handler
//   (routeScanKey), and after a handler that an error ended the field's
//   entry is refused (refuseField);
// - every mouse press, and every command before it runs, for where the next
//   scan goes (focusAfterClick, focusForCommand);
// - as a form's outermost handler ends, a scan a box of its command took
//   goes on to its scan field (sendHeldScan, from Form::dispatch).
void installKeyRouter();

// A command with a caption, a function-key shortcut and an enabled state.
// Its key reaches it whatever control of its form has the focus, also when
// its buttons are hidden; while it is disabled its key does nothing.
class Action {
public:
    const std::string& caption() const { return caption_; }
    // Also shown by the bound buttons that take the caption.
    void setCaption(const std::string& caption);

    // Qt key plus modifiers (e.g. Qt::Key_F10); 0 = none.
    int shortcut() const { return shortcut_; }
    void setShortcut(int key) { shortcut_ = key; }

    bool isEnabled() const { return enabled_; }
    // Bound buttons follow.
    void setEnabled(bool enabled);

    // A click on the button executes the action; the button follows the
    // enabled state and, with takeCaption, shows the caption.
    void bind(QAbstractButton* button, bool takeCaption = true);

    void setHandler(std::function<void()> handler) { handler_ = std::move(handler); }

    // Runs the handler as an event of the form when enabled. True when it ran
    // to its end; false when disabled or when it ended with an exception.
    bool execute();

    Form* form() const { return form_; }

private:
    friend class Form;
    Action(Form* form, std::string caption, int key, std::function<void()> handler);

    struct Binding {
        QPointer<QAbstractButton> button;
        bool takeCaption;
    };
    Form* form_;
    std::string caption_;
    int shortcut_;
    bool enabled_ = true;
    std::function<void()> handler_;
    std::vector<Binding> buttons_;
};

class Form : public QDialog {
    Q_OBJECT

public:
    // The owner deletes the form when it is deleted itself (callers normally
    // delete it at once after the modal show).
    explicit Form(QWidget* owner = nullptr);
    ~Form() override;

    void setCaption(const std::string& caption);
    std::string caption() const;

    // ----- modal show -------------------------------------------------------

    // Shows the form modally through the modal host; its modal result.
    int ShowModal();
    bool isShowingModal() const { return modalShowing_; }
    // One of the form's handlers runs (a dialog it shows waits in one).
    bool runningHandler() const { return busy_ > 0; }

    int modalResult() const { return modalResult_; }
    // A result other than mrNone ends a modal show once the running handler
    // returns (at once outside a handler): FormCloseQuery is asked first and a
    // refusal sets the result back to mrNone. Outside a modal show it is only
    // stored.
    void setModalResult(int result);

    // Closing the form: in a modal show the same as mrCancel; otherwise
    // the window closes when FormCloseQuery agrees. True when it closed.
    bool closeForm();

    // ----- hooks ------------------------------------------------------------

    // Asked before the form closes, whatever the route (a modal result,
    // closeForm, the window's close box). False keeps it open.
    virtual bool FormCloseQuery() { return true; }
    // The form is closing (the query agreed).
    virtual void FormClose() {}
    // Every time the form is shown.
    virtual void FormShow() {}
    // The first time the form is shown, before FormShow.
    virtual void FormFirstShow() {}
    // The engine cancelled the transaction (a full disk, an I/O error) and
    // the clerk has been told: the screen whose command wrote the entries it
    // took is called once the cancel has ended (the command it belongs to
    // has ended and the transaction is rolled back); a dialog of that command
    // (a form the command shows modally, before the cancel or after it) is
    // called before, once, as soon as none of its handlers runs (CancelAnswer.h).
    // The form shows what the file holds, as after its own cancel, and
    // writes nothing. By default a form in a modal show closes as its cancel
    // does. A dialog's show then ends with Cancel whatever its answer did,
    // its show hooks, close query and FormClose unasked: they could only
    // write into the cancel. A read that fails here leaves the form unread
    // (shownUnread).
    virtual void entriesCancelled();
    // One of this form's commands ended with an error (a read that failed,
    // say): the form shows again, from what it holds and reading nothing,
    // the record it acts for in every field, the boxes a record's number is
    // typed into included; the clerk then types it again. Asked once the
    // form's outermost handler has ended, outside any handler: it sets
    // controls only. Nothing by default.
    virtual void showCurrentAgain() {}

    // Whether what the form shows could not be read back: its answer to a
    // cancel (entriesCancelled) ended with an error, a read that failed
    // after the rollback or the rollback's own failure, so what it shows is
    // neither the entries the cancel took nor what the file holds. Its
    // show-again, asked as that answer ends, then shows nothing it could
    // store (the fields empty and the screen browsing), and every command
    // that would store what it shows is refused (refuseIfUnread) until it
    // shows a record it read whole (shownAsRead).
    bool shownUnread() const { return shownUnread_; }
    void shownAsRead() { shownUnread_ = false; }
    // Where a command would store what the form shows: while it is unread,
    // the command ends here with the error unreadRecordMessage, told as
    // every error is, having written nothing.
    void refuseIfUnread() const;

    // ----- window -------------------------------------------------------------

    // Maximises the window when the screen is exactly 800 x 600.
    void maximiseOnSmallScreen();
    static bool isSmallScreen();
    static bool isSmallScreen(const QSize& screenSize) { return screenSize == QSize(800, 600); }

    // ----- actions and events -------------------------------------------------

    // A new action of this form (owned by it).
    Action* addAction(const std::string& caption, int key, std::function<void()> handler);
    // The action whose shortcut is the key (with modifiers), or nullptr.
    Action* actionForKey(int keyWithModifiers) const;

    // Keys pressed in a control (or in a control inside it) go to the handler
    // before Qt sees them, after the form's action keys.
    void onKey(QWidget* control, KeyHandler handler);
    // Esc presses this button (while it is shown and enabled) when no
    // control used the key. A dialog's cancelling button; none by default.
    void setCancelButton(QAbstractButton* button);
    QAbstractButton* cancelButton() const;
    // A click (button press and release over it) on any control; buttons use
    // their clicked signal.
    void onClick(QWidget* control, std::function<void()> handler);
    void onDoubleClick(QWidget* control, std::function<void()> handler);
    // Connects any signal to a handler that runs as an event of this form.
    template <typename Sender, typename Signal>
    void on(Sender* sender, Signal signal, std::function<void()> handler) {
        QObject::connect(sender, signal, this, [this, handler] { dispatch(handler); });
    }

    // Runs a handler as an event of this form (see runEventHandler); a
    // modal result it sets ends the modal show afterwards.
    bool dispatch(const std::function<void()>& handler);

    // This form's handlers host the program's screens (the main menu's open
    // them and wait): each handler of a screen it opens is a screen command
    // (dbHostScreens).
    void setHostsScreens() { hostsScreens_ = true; }

    // ----- for the modal host and the test scripts ----------------------------

    // What the form is for the modal host's scripts and records: its kind,
    // its text (the message, question or prompt; the caption of other
    // forms) and the edit a text or password answer goes into.
    virtual ModalKind modalKind() const { return ModalKind::Form; }
    virtual std::string modalText() const { return caption(); }
    virtual QLineEdit* modalInput() const { return nullptr; }

    // Runs the real modal loop.
    int execModal();
    // A scripted modal show: the form is shown (hooks run) without a loop;
    // handlers and keys then act on it; endScriptedShow hides it again and
    // gives its modal result.
    void beginScriptedShow();
    int endScriptedShow();

    // Tab from the field: the focus to the next field Tab reaches, and the
    // field's text selected when that is the field itself.
    void walkOnFrom(QWidget* field);

    // The key handler that a key aimed at `target` reaches, or nullptr.
    const KeyHandler* keyHandlerFor(QWidget* target) const;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    void reject() override;
    void done(int result) override;

private:
    void checkModalEnd();
    // After a command: the focus on a control that takes it, never nowhere.
    void keepFocus(QWidget* before);
    // Runs one of this form's handlers (runEventHandler); a screen command
    // notes, as it begins and ends, whose entries are pending.
    bool runHandler(const std::function<void()>& handler);
    bool runCloseQuery();
    void finishModal();
    // A dialog that has not answered its command's cancel yet.
    bool awaitsCancel() const;
    // The cancel closes the dialog: its answer (entriesCancelled), then its
    // show ends with Cancel, its close query and FormClose unasked.
    void closeForCancel();

    std::vector<std::unique_ptr<Action>> actions_;
    std::vector<std::pair<QPointer<QWidget>, KeyHandler>> keyHandlers_;
    std::vector<std::pair<QPointer<QWidget>, std::function<void()>>> clickHandlers_;
    std::vector<std::pair<QPointer<QWidget>, std::function<void()>>> doubleClickHandlers_;
    QPointer<QAbstractButton> cancelButton_;
    int modalResult_ = mrNone;
    bool modalShowing_ = false;
    bool inExec_ = false;
    bool shownOnce_ = false;
    bool closing_ = false;
    bool allowClose_ = false;
    bool hostsScreens_ = false;
    bool shownUnread_ = false;
    // While the cancel closes it (closeForCancel).
    bool closingForCancel_ = false;
    // A handler of the running command ended with an error.
    bool commandFailed_ = false;
    // This form's handlers running.
    int busy_ = 0;
    // While a screen command shows it modally and it has not answered the
    // command's cancel: the depth of the handler that showed it; else 0.
    int commandShowDepth_ = 0;

    friend void closeDialogsOfCancelledCommand();
    friend void showFileAfterCancel(Form& screen);
};
