#include "platform/forms/Form.h"

#include "platform/db/EventGuard.h"
#include "platform/db/EventHooks.h"
#include "platform/db/Exception.h"
#include "platform/forms/CancelAnswer.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Feedback.h"
#include "platform/forms/ScanFocus.h"
#include "platform/forms/StringGrid.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaObject>
#include <QPushButton>
#include <QScreen>

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <utility>

// ----- event handlers --------------------------------------------------------

std::string exceptionDisplayText(const std::string& message) {
    std::string text = message;
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') text += '.';
    return text;
}

std::string exceptionDisplayText(const std::exception& error) {
    if (const auto* db = dynamic_cast<const dbException*>(&error)) {
        // The engine's message (tables, statements) is in the log already.
        const std::string& reason = db->getReason();
        return exceptionDisplayText(reason.empty() ? "資料庫錯誤." : "資料庫錯誤.\n" + reason);
    }
    return exceptionDisplayText(std::string(error.what()));
}

Form* formOf(QWidget* widget) {
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* f = qobject_cast<Form*>(w)) return f;
        // A drop-down belongs to its control's form; any other window (a
        // message box, a file chooser) is not part of the form that owns it.
        if (w->isWindow() && w->windowType() != Qt::Popup) return nullptr;
    }
    return nullptr;
}

bool dispatchEvent(QWidget* control, const std::function<void()>& handler) {
    Form* f = formOf(control);
    return f ? f->dispatch(handler) : runEventHandler(handler);
}

bool dispatchClick(QWidget* control, const std::function<void()>& handler) {
    focusForCommand(formOf(control), control);
    return dispatchEvent(control, handler);
}

// ----- key routing -----------------------------------------------------------

namespace {
// A plain Tab in a one-line field no handler took moves on as Tab does; a
// field it comes round to (the only one open) is reached as Tab reaches a
// field, its text selected, so that what is typed or scanned next replaces it.
bool tabWalksOn(Form* form, QWidget* target, int key, Qt::KeyboardModifiers mods) {
    if (key != Qt::Key_Tab || mods || !qobject_cast<Edit*>(target)) return false;
    form->walkOnFrom(target);
    return true;
}

// Sees every key before the widget it is aimed at: action keys first, then
// the control's own handler, then Qt (typing, focus chain). And every mouse
// press, for where the next scan goes (ScanFocus.h).
class KeyRouter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
            if (watched->isWidgetType()) focusAfterClick(static_cast<QWidget*>(watched));
            return false;
        }
        if (event->type() == QEvent::ShortcutOverride) {
            auto* target = qobject_cast<QWidget*>(watched);
            return target && scanTakesKey(target, *static_cast<QKeyEvent*>(event));
        }
        if (event->type() != QEvent::KeyPress) return false;
        auto* target = qobject_cast<QWidget*>(watched);
        if (!target) return false;
        auto* ke = static_cast<QKeyEvent*>(event);
        // An ignored key travels up to the parents: act on its first stop only.
        // Qt builds every key from the window system in the same place, and a
        // scanner's Shift comes in the same millisecond as the letter it
        // shifts, so address and time alone would take the letter for the
        // Shift travelling on. A key travelling on is the same key, aimed at a
        // parent of its first stop, never at that stop again.
        if (ke == last_ && ke->timestamp() == lastTime_ && ke->key() == lastKey_ && lastTarget_ &&
            target != lastTarget_ && target->isAncestorOf(lastTarget_))
            return false;
        last_ = ke;
        lastTime_ = ke->timestamp();
        lastKey_ = ke->key();
        lastTarget_ = target;

        const KeyRoute route = routeScanKey(target, *ke);
        if (route.taken) return true;
        Form* form = formOf(target);
        if (!form) return false;
        Qt::KeyboardModifiers mods =
            ke->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
        int key = ke->key();
        if (key == Qt::Key_Backtab) {
            key = Qt::Key_Tab;
            mods |= Qt::ShiftModifier;
        }
        if (Action* a = form->actionForKey(key | static_cast<int>(mods))) {
            a->execute();
            return true;
        }
        // Shift+Tab goes back along Qt's focus chain on every form; the
        // handlers only ever see the forward keys.
        if (key == Qt::Key_Tab && (mods & Qt::ShiftModifier)) return false;
        if (const KeyHandler* h = form->keyHandlerFor(target)) {
            KeyPress press{key, mods, ke->text().toStdString(), route.endsScannedCode};
            bool consumed = false;
            KeyHandler handler = *h;  // the handler may replace itself
            const QPointer<QWidget> field(target);
            if (!form->dispatch([&] { consumed = handler(press); })) {
                // The error ended the event: the key has no effect of its own
                // either, and the entry it ended is refused.
                if (field) refuseField(field);
                return true;
            }
            return consumed || tabWalksOn(form, target, key, mods);
        }
        if (tabWalksOn(form, target, key, mods)) return true;
        // A person's Enter on a focused push button presses it; a tick box
        // or a radio button changes by a click or Space only.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !mods) {
            if (auto* button = qobject_cast<QPushButton*>(target); button && button->isEnabled()) {
                button->click();
                return true;
            }
        }
        return false;
    }

private:
    const QEvent* last_ = nullptr;
    quint64 lastTime_ = 0;
    int lastKey_ = 0;
    QPointer<QWidget> lastTarget_;
};

// Keeps a field of a chain out of Tab's way while it is read-only: a click
// still reaches it (its text can be copied), Tab and Shift+Tab pass it over.
class ReadOnlyTabPass : public QObject {
public:
    explicit ReadOnlyTabPass(QLineEdit* field) : QObject(field), open_(field->focusPolicy()) {
        apply(field);
        field->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ReadOnlyChange) apply(static_cast<QLineEdit*>(watched));
        return false;
    }

private:
    void apply(QLineEdit* field) { field->setFocusPolicy(field->isReadOnly() ? Qt::ClickFocus : open_); }
    Qt::FocusPolicy open_;
};

}  // namespace

void installKeyRouter() {
    static QPointer<KeyRouter> router;
    if (router || !qApp) return;
    router = new KeyRouter(qApp);
    qApp->installEventFilter(router);
}

void keepTabToChain(QWidget* form, const std::vector<QWidget*>& chain, const std::vector<QWidget*>& scanFields,
                    const std::vector<QWidget*>& silentFields) {
    setScanFields(form, chain, scanFields, silentFields);
    auto inChain = [&](const QWidget* w) {
        // A field's own parts (the edit of a combo box) go with it.
        for (; w && w != form; w = w->parentWidget())
            if (std::find(chain.begin(), chain.end(), w) != chain.end()) return true;
        return false;
    };
    for (QWidget* w : form->findChildren<QWidget*>()) {
        // The form's own dialogs (a picker it keeps) have chains of their own.
        if (w->window() != form || !(w->focusPolicy() & Qt::TabFocus) || inChain(w)) continue;
        // A clicked button leaves the focus where it was, so a scan's Enter never presses it again.
        w->setFocusPolicy(qobject_cast<QAbstractButton*>(w) ? Qt::NoFocus : Qt::ClickFocus);
    }
    for (std::size_t i = 1; i < chain.size(); ++i) QWidget::setTabOrder(chain[i - 1], chain[i]);
    for (QWidget* w : chain)
        if (auto* edit = qobject_cast<QLineEdit*>(w)) new ReadOnlyTabPass(edit);
}

// ----- actions ---------------------------------------------------------------

Action::Action(Form* form, std::string caption, int key, std::function<void()> handler)
    : form_(form), caption_(std::move(caption)), shortcut_(key), handler_(std::move(handler)) {}

void Action::setCaption(const std::string& caption) {
    caption_ = caption;
    for (auto& b : buttons_)
        if (b.button && b.takeCaption) b.button->setText(QString::fromStdString(caption_));
}

void Action::setEnabled(bool enabled) {
    enabled_ = enabled;
    for (auto& b : buttons_)
        if (b.button) b.button->setEnabled(enabled_);
}

void Action::bind(QAbstractButton* button, bool takeCaption) {
    if (!button) return;
    buttons_.push_back({button, takeCaption});
    if (takeCaption) button->setText(QString::fromStdString(caption_));
    button->setEnabled(enabled_);
    // Enter in a field must not press a button of the dialog.
    if (auto* push = qobject_cast<QPushButton*>(button)) {
        push->setAutoDefault(false);
        push->setDefault(false);
    }
    QObject::connect(button, &QAbstractButton::clicked, form_, [this] { execute(); });
}

bool Action::execute() {
    if (!enabled_) return false;
    if (!handler_) return true;
    auto handler = handler_;  // the handler may replace itself
    focusForCommand(form_);
    const QPointer<QWidget> focus = form_->focusWidget();
    QPointer<Form> form(form_);
    const bool ok = form_->dispatch(handler);
    // An error that ended the command refuses the entry its key or click
    // ended, as a key handler's error does.
    if (!ok && form && focus && form->focusWidget() == focus) refuseField(focus);
    return ok;
}

// ----- form ------------------------------------------------------------------

Form::Form(QWidget* owner) : QDialog(owner) {
    installKeyRouter();
    // Dialogs of the shop carry no context-help button.
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
}

// Gone, it is named for no entries (dbNoteScreensEntries).
Form::~Form() { dbForgetScreen(this); }

void Form::setCaption(const std::string& caption) { setWindowTitle(QString::fromStdString(caption)); }

std::string Form::caption() const { return windowTitle().toStdString(); }

int Form::ShowModal() {
    modalResult_ = mrNone;
    // A form a screen command shows is a dialog of it while it shows.
    commandShowDepth_ = dbScreenCommandRuns() ? dbEventDepth() : 0;
    struct Shown {
        Form& form;
        ~Shown() { form.commandShowDepth_ = 0; }
    } shown{*this};
    return showFormModal(*this);
}

int showFormModal(Form& form) {
    if (ModalHandler* h = modalHandler()) return h->showForm(form);
    return form.execModal();
}

void Form::setModalResult(int result) {
    modalResult_ = result;
    if (result != mrNone && busy_ == 0) checkModalEnd();
}

bool Form::closeForm() {
    if (modalShowing_) {
        setModalResult(mrCancel);
        return !modalShowing_;
    }
    return close();
}

void Form::maximiseOnSmallScreen() {
    if (isSmallScreen()) setWindowState(windowState() | Qt::WindowMaximized);
}

bool Form::isSmallScreen() {
    QScreen* s = QGuiApplication::primaryScreen();
    return s && isSmallScreen(s->size());
}

Action* Form::addAction(const std::string& caption, int key, std::function<void()> handler) {
    actions_.push_back(std::unique_ptr<Action>(new Action(this, caption, key, std::move(handler))));
    return actions_.back().get();
}

Action* Form::actionForKey(int keyWithModifiers) const {
    if (keyWithModifiers == 0) return nullptr;
    for (const auto& a : actions_)
        if (a->shortcut() == keyWithModifiers) return a.get();
    return nullptr;
}

void Form::onKey(QWidget* control, KeyHandler handler) {
    for (auto& [w, h] : keyHandlers_)
        if (w == control) {
            h = std::move(handler);
            return;
        }
    keyHandlers_.emplace_back(control, std::move(handler));
}

const KeyHandler* Form::keyHandlerFor(QWidget* target) const {
    for (QWidget* w = target; w && w != this; w = w->parentWidget())
        for (const auto& [c, h] : keyHandlers_)
            if (c == w && h) return &h;
    return nullptr;
}

void Form::onClick(QWidget* control, std::function<void()> handler) {
    if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        if (auto* push = qobject_cast<QPushButton*>(button)) push->setAutoDefault(false);
        connect(button, &QAbstractButton::clicked, this, [button, handler] { dispatchClick(button, handler); });
        return;
    }
    clickHandlers_.emplace_back(control, std::move(handler));
    control->installEventFilter(this);
}

void Form::onDoubleClick(QWidget* control, std::function<void()> handler) {
    doubleClickHandlers_.emplace_back(control, std::move(handler));
    control->installEventFilter(this);
}

bool Form::eventFilter(QObject* watched, QEvent* event) {
    auto run = [&](const auto& list) {
        for (const auto& [w, h] : list)
            if (w == watched && h) {
                auto handler = h;
                dispatchClick(w, handler);
                return;
            }
    };
    if (event->type() == QEvent::MouseButtonRelease) {
        auto* me = static_cast<QMouseEvent*>(event);
        auto* w = qobject_cast<QWidget*>(watched);
        if (w && me->button() == Qt::LeftButton && w->rect().contains(me->position().toPoint())) run(clickHandlers_);
    } else if (event->type() == QEvent::MouseButtonDblClick) {
        auto* me = static_cast<QMouseEvent*>(event);
        if (me->button() == Qt::LeftButton) run(doubleClickHandlers_);
    }
    return QDialog::eventFilter(watched, event);
}

bool Form::dispatch(const std::function<void()>& handler) {
    QPointer<Form> self(this);
    const QPointer<QWidget> focusBefore = focusWidget();
    bool ok = runHandler(handler);
    if (self && !ok) commandFailed_ = true;
    if (self && busy_ == 0) {
        // It sets controls only; should it fail all the same, it is told,
        // never thrown into Qt's loop.
        if (std::exchange(commandFailed_, false)) {
            try {
                showCurrentAgain();
            } catch (const std::exception& e) {
                showExceptionMessage(exceptionDisplayText(e));
            }
        }
        keepFocus(focusBefore);
        checkModalEnd();
        if (self) sendHeldScan(this);
    }
    return ok;
}

void Form::keepFocus(QWidget* before) {
    if (!isVisible()) return;
    auto takes = [this](const QWidget* w) {
        return w && w->isVisibleTo(this) && w->isEnabled();
    };
    if (takes(focusWidget())) return;
    // A command (one that failed above all) never leaves what is typed next
    // to land nowhere: the control it started in, else the scan field, else
    // the first in Tab order.
    if (takes(before))
        before->setFocus(Qt::OtherFocusReason);
    else if (!focusScanField(this))
        focusNextChild();
}

bool Form::runHandler(const std::function<void()>& handler) {
    QPointer<Form> self(this);
    bool screenCommand = false;
    bool ok = runEventHandler([&] {
        // Counted while the handler itself runs: its end, after the scope,
        // finds the form running no handler of this one's (CancelAnswer.h).
        ++busy_;
        struct Ran {
            QPointer<Form> form;
            ~Ran() {
                if (form) --form->busy_;
            }
        } ran{self};
        if (hostsScreens_) dbHostScreens();
        screenCommand = dbHandlerIsScreenCommand();
        if (screenCommand) dbNoteScreensEntries(this);
        handler();
    });
    if (self && screenCommand) dbNoteScreensEntries(this);
    return ok;
}

void Form::entriesCancelled() {
    if (isShowingModal()) setModalResult(mrCancel);
}

void Form::refuseIfUnread() const {
    if (shownUnread_) throw std::runtime_error(unreadRecordMessage);
}

bool Form::awaitsCancel() const {
    return modalShowing_ && commandShowDepth_ > 0 && dbScreenCommandRuns() && dbTransactionCancelled();
}

void Form::closeForCancel() {
    QPointer<Form> self(this);
    closingForCancel_ = true;
    dispatch([this] { entriesCancelled(); });
    if (!self) return;
    closingForCancel_ = false;
    if (!modalShowing_) return;
    modalResult_ = mrCancel;
    finishModal();
}

void Form::checkModalEnd() {
    if (!modalShowing_ || modalResult_ == mrNone || closing_ || closingForCancel_) return;
    if (!runCloseQuery()) {
        modalResult_ = mrNone;
        // A dialog whose query met its command's cancel closes now that none
        // of its handlers runs.
        closeDialogsOfCancelledCommand();
        return;
    }
    // A FormClose that met its command's cancel ends the show as the cancel does.
    if (awaitsCancel()) modalResult_ = mrCancel;
    finishModal();
}

bool Form::runCloseQuery() {
    closing_ = true;
    ++busy_;
    bool ok = true;
    // An error in the query keeps the form open, and so does a cancel it
    // met: the cancel closes it (closeForCancel) without FormClose.
    if (!runHandler([&] { ok = FormCloseQuery(); }) || awaitsCancel()) ok = false;
    if (ok) runHandler([&] { FormClose(); });
    --busy_;
    closing_ = false;
    return ok;
}

void Form::finishModal() {
    modalShowing_ = false;
    if (inExec_) {
        // Queued: a result set while the dialog is still being shown must
        // not end a loop that has not started yet.
        int result = modalResult_;
        QMetaObject::invokeMethod(
            this,
            [this, result] {
                allowClose_ = true;
                QDialog::done(result);
                allowClose_ = false;
            },
            Qt::QueuedConnection);
    } else {
        allowClose_ = true;
        hide();
        allowClose_ = false;
    }
}

int Form::execModal() {
    modalShowing_ = true;
    inExec_ = true;
    QDialog::exec();
    inExec_ = false;
    modalShowing_ = false;
    return modalResult_;
}

void Form::beginScriptedShow() {
    modalShowing_ = true;
    inExec_ = false;
    show();
    activateWindow();
}

int Form::endScriptedShow() {
    if (modalShowing_) {
        modalShowing_ = false;
        allowClose_ = true;
        hide();
        allowClose_ = false;
    }
    return modalResult_;
}

void Form::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous()) return;
    dispatch([this] {
        // A dialog shown after its command's cancel closes as the show ends,
        // its hooks unasked (CancelAnswer.h).
        if (awaitsCancel()) return;
        if (!std::exchange(shownOnce_, true)) FormFirstShow();
        FormShow();
    });
}

void Form::closeEvent(QCloseEvent* event) {
    if (allowClose_) {
        event->accept();
        return;
    }
    if (modalShowing_) {
        event->ignore();
        setModalResult(mrCancel);
        return;
    }
    if (closing_ || runCloseQuery())
        event->accept();
    else
        event->ignore();
}

void Form::setCancelButton(QAbstractButton* button) { cancelButton_ = button; }

QAbstractButton* Form::cancelButton() const { return cancelButton_; }

void Form::keyPressEvent(QKeyEvent* event) {
    // Only keys no control used arrive here. There is no default button;
    // Esc is the cancelling button where the form has one.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && cancelButton_ &&
        cancelButton_->isVisibleTo(this) && cancelButton_->isEnabled()) {
        event->accept();
        cancelButton_->click();
        return;
    }
    event->ignore();
}

void Form::reject() { closeForm(); }

void Form::done(int result) {
    if (allowClose_) {
        QDialog::done(result);
        return;
    }
    setModalResult(result == QDialog::Rejected ? mrCancel : result);
}

void Form::walkOnFrom(QWidget* field) {
    focusNextChild();
    if (auto* edit = qobject_cast<QLineEdit*>(field); edit && focusWidget() == edit) edit->selectAll();
}
