#include "platform/forms/ScanFocus.h"

#include "platform/forms/Feedback.h"
#include "platform/forms/Form.h"
#include "platform/forms/ModalHost.h"
#include "platform/forms/StringGrid.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialog>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSpinBox>
#include <QTextEdit>
#include <QTimer>
#include <QVariant>

#include <algorithm>
#include <stdexcept>
#include <functional>
#include <optional>
#include <utility>

namespace {

bool isModifierKey(int key) {
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta ||
           key == Qt::Key_AltGr || key == Qt::Key_CapsLock;
}

// A key that corrects what is typed: a scanner set up to clear the field
// sends one too.
bool editsTyping(int key) {
    return key == Qt::Key_Backspace || key == Qt::Key_Delete || key == Qt::Key_Left || key == Qt::Key_Right ||
           key == Qt::Key_Home || key == Qt::Key_End;
}

// The control a key aimed at a scroll area's viewport is for.
QWidget* controlOf(QWidget* w) {
    if (auto* area = qobject_cast<QAbstractScrollArea*>(w ? w->parentWidget() : nullptr); area && area->viewport() == w)
        return area;
    return w;
}

bool takesTyping(const QWidget* w);

// The control or one it is part of (the memo of a scroll bar, the grid of a
// cell's editor) takes typing.
bool insideTyping(QWidget* w) {
    for (; w && !w->isWindow(); w = w->parentWidget())
        if (takesTyping(controlOf(w))) return true;
    return false;
}

bool takesTyping(const QWidget* w) {
    if (!w || !w->isEnabled()) return false;
    if (auto* e = qobject_cast<const QLineEdit*>(w)) return !e->isReadOnly();
    if (auto* t = qobject_cast<const QPlainTextEdit*>(w)) return !t->isReadOnly();
    if (auto* t = qobject_cast<const QTextEdit*>(w)) return !t->isReadOnly();
    if (auto* s = qobject_cast<const QAbstractSpinBox*>(w)) return !s->isReadOnly();
    // A drop-down's edit takes typing; a plain drop-down and a list take
    // none: arrows and the mouse choose.
    if (auto* c = qobject_cast<const QComboBox*>(w)) return c->isEditable();
    if (auto* g = qobject_cast<const StringGrid*>(w)) return g->typingEdits();
    return false;
}

// The grid whose cell a key aimed at `target` types into (the grid, or the
// editor of the cell being typed over), or nullptr.
StringGrid* gridTypedInto(QWidget* target) {
    for (QWidget* w = target; w && !w->isWindow(); w = w->parentWidget())
        if (auto* grid = qobject_cast<StringGrid*>(w))
            return (w == target ? grid->typingEdits() : grid->isEditing() && grid->editor() == target) ? grid : nullptr;
    return nullptr;
}

// The state object of kind T a widget keeps as a child (a guard, a chain,
// a figure's mark), or nullptr.
template <class T>
T* kept(const QWidget* widget) {
    if (!widget) return nullptr;
    return dynamic_cast<T*>(widget->findChild<QObject*>(QString::fromLatin1(T::name), Qt::FindDirectChildrenOnly));
}

// The state of one guarded box: whether characters were typed into it since
// it was shown or since the last Enter it refused.
class ScanGuard : public QObject {
public:
    static constexpr const char* name = "kavorScanGuard";

    explicit ScanGuard(QWidget* box) : QObject(box) {
        setObjectName(QString::fromLatin1(name));
        box->installEventFilter(this);
    }

    static ScanGuard* of(const QWidget* box) { return kept<ScanGuard>(box); }

    // True when the key is kept from the box.
    bool keeps(const QKeyEvent& e) {
        if (endsScan(e.key(), e.modifiers())) {
            if (!typed_) return false;
            typed_ = false;
            beep();
            return true;
        }
        if (!typesText(e)) return false;
        // A bare Space presses the focused button as it always did; after
        // other characters it is part of the code.
        if (e.text() == " " && !typed_) return false;
        typed_ = true;
        return true;
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show) typed_ = false;
        return false;
    }

private:
    bool typed_ = false;
};

// The kind given to a control, and the times it took the focus: an entry
// typed into it begins afresh each time. The focus coming back with its
// window (a box closed, a popup gone) is no new entry: the clerk's stays.
class FieldMark : public QObject {
public:
    static constexpr const char* name = "kavorFieldMark";

    FieldMark(QWidget* field, FieldKind kind) : QObject(field), kind_(std::move(kind)) {
        setObjectName(QString::fromLatin1(name));
        field->installEventFilter(this);
    }

    static FieldMark* of(const QWidget* field) { return kept<FieldMark>(field); }

    const FieldKind& kind() const { return kind_; }
    bool followed() const { return kind_.judged() || kind_.of == FieldKind::Code; }
    int focusCount() const { return focusCount_; }
    const std::string& refusal() const { return kind_.refusal; }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::FocusIn) return false;
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) ++focusCount_;
        return false;
    }

private:
    FieldKind kind_;
    int focusCount_ = 0;
};

// A key of an entry, as it was sent, to be sent again.
struct Key {
    int key;
    Qt::KeyboardModifiers modifiers;
    QString text;
    quint64 stamp;
    bool repeat;
};

std::vector<StampedKey> stampsOf(const std::vector<Key>& keys) {
    std::vector<StampedKey> out;
    out.reserve(keys.size());
    for (const Key& k : keys) out.push_back({k.key, k.stamp, k.repeat});
    return out;
}

// The next window up: the one a box was opened from.
QWidget* ownerOf(const QWidget* window) {
    QWidget* owner = window->parentWidget();
    return owner ? owner->window() : nullptr;
}

// Makes the window the one the keyboard types into: a window manager gives
// the focus back to no window when the boxes above it close.
void bringToFront(QWidget* window) {
    if (QApplication::activeWindow() != window) window->activateWindow();
}

// A refused scan's box; the control it was typed into (nullptr: gone) ready
// to retype when it takes typing.
void refuse(QWidget* control, const std::string& refusal) {
    refuseField(takesTyping(control) ? control : nullptr, [&] {
        beep();
        plainMessageBox(refusal);
    });
}

// The chain and scan fields of one form, kept as a child of it.
class ScanChain : public QObject {
public:
    static constexpr const char* name = "kavorScanChain";

    ScanChain(QWidget* form, const std::vector<QWidget*>& chain, const std::vector<QWidget*>& scanFields,
              const std::vector<QWidget*>& silentFields)
        : QObject(form), form_(form) {
        setObjectName(QString::fromLatin1(name));
        for (QWidget* w : chain) chain_.emplace_back(w);
        for (QWidget* w : scanFields.empty() ? chain : scanFields) scanFields_.emplace_back(w);
        for (QWidget* w : silentFields) silentFields_.emplace_back(w);
        boxTimer_.setSingleShot(true);
        boxTimer_.setInterval(static_cast<int>(scanPauseMs));
        connect(&boxTimer_, &QTimer::timeout, this, [this] { tellRefusal(); });
    }

    static ScanChain* of(const QWidget* window) { return kept<ScanChain>(window); }

    // The chain of the window, else of the nearest window above it that
    // names one: the screen whose command opened a box, or a box of that box.
    static ScanChain* ofWindowOrOwners(const QWidget* window) {
        for (const QWidget* w = window; w; w = ownerOf(w))
            if (ScanChain* chain = of(w)) return chain;
        return nullptr;
    }

    QWidget* form() const { return form_; }

    bool names(const QWidget* field) const {
        return std::any_of(scanFields_.begin(), scanFields_.end(),
                           [&](const QPointer<QWidget>& f) { return f == field; });
    }

    // A field of the chain that takes typing now holds the focus widget.
    bool openFieldHolds(QWidget* focus) const {
        if (!focus || !focus->isVisibleTo(form_) || !takesTyping(focus)) return false;
        return std::any_of(chain_.begin(), chain_.end(),
                           [&](const QPointer<QWidget>& f) { return f && (f == focus || f->isAncestorOf(focus)); });
    }

    QWidget* scanField() const {
        for (const QPointer<QWidget>& f : scanFields_)
            if (f && f->isVisibleTo(form_) && takesTyping(f)) return f;
        return nullptr;
    }

    // The open scan field, when it shows what a scan did: a judged
    // control's scan may be handed to it.
    QWidget* showingScanField() const {
        QWidget* field = scanField();
        const bool silent = std::any_of(silentFields_.begin(), silentFields_.end(),
                                        [&](const QPointer<QWidget>& f) { return f && f == field; });
        return silent ? nullptr : field;
    }

    // Focuses the scan field with its text selected, so that a scan replaces
    // it; the control that takes the keys now, or nullptr without a field.
    QWidget* focusScanField() const { return focusField(scanField()); }

    // A key no entry judged: to the scan field when it is aimed at what
    // takes no typing.
    bool route(QWidget* target, const QKeyEvent& key) {
        const bool sameScan =
            refusedAt_ && key.timestamp() >= *refusedAt_ && key.timestamp() - *refusedAt_ <= scanPauseMs;
        if (endsScan(key.key(), key.modifiers())) {
            // The end of a refused scan: the box shows now.
            if (!sameScan) return false;
            beep();
            tellRefusal();
            return true;
        }
        if (!typesText(key)) return false;
        QWidget* control = controlOf(target);
        if (takesTyping(control)) return false;
        // A bare Space presses a focused button, as it always did.
        if (key.text() == " " && qobject_cast<QAbstractButton*>(control)) return false;
        if (sameScan) {
            refusedAt_ = key.timestamp();
            if (boxDue_) boxTimer_.start();
            return true;
        }
        QWidget* to = focusScanField();
        if (!to) {
            // The box waits for the end of the scan: shown at once, it would
            // be blocked from the rest of the keys, and the scan's own Enter
            // would close it unseen.
            refusedAt_ = key.timestamp();
            beep();
            boxDue_ = true;
            boxTimer_.start();
            return true;
        }
        QKeyEvent again(QEvent::KeyPress, key.key(), key.modifiers(), key.text(), key.isAutoRepeat(), key.count());
        again.setTimestamp(key.timestamp());
        QApplication::sendEvent(to, &again);
        return true;
    }

    // Every key of a scan, the end too, to the scan field that shows what
    // it did, its window made the one typed into; refused with `refusal`
    // when none is open (any more).
    void handOn(const std::vector<Key>& keys, const std::string& refusal) {
        QWidget* field = showingScanField();
        if (!field) {
            refuse(nullptr, refusal);
            return;
        }
        bringToFront(form_);
        QWidget* to = focusField(field);
        for (const Key& sent : keys) {
            QKeyEvent again(QEvent::KeyPress, sent.key, sent.modifiers, sent.text);
            again.setTimestamp(sent.stamp);
            QApplication::sendEvent(to, &again);
        }
    }

    // A scan a box of the screen's command took, handed on once the command
    // has ended.
    void hold(const std::vector<Key>& keys, const std::string& refusal) {
        held_.insert(held_.end(), keys.begin(), keys.end());
        heldRefusal_ = refusal;
    }

    void sendHeld() {
        if (held_.empty()) return;
        std::vector<Key> keys = std::exchange(held_, {});
        // Its screen closed meanwhile: the scan went nowhere, and is told so.
        if (form_->isVisible())
            handOn(keys, heldRefusal_);
        else
            beep();
    }

private:
    QWidget* focusField(QWidget* field) const {
        if (!field) return nullptr;
        focusToRetype(field);
        QWidget* focus = form_->focusWidget();
        return focus ? focus : field;
    }

    // The refused scan has ended (its end, or a pause in the keys).
    void tellRefusal() {
        boxTimer_.stop();
        refusedAt_.reset();
        if (!boxDue_) return;
        boxDue_ = false;
        plainMessageBox(noScanFieldText);
    }

    QWidget* form_;
    std::vector<QPointer<QWidget>> chain_;
    std::vector<QPointer<QWidget>> scanFields_;
    std::vector<QPointer<QWidget>> silentFields_;
    std::optional<quint64> refusedAt_;  // the last key of a refused scan
    std::vector<Key> held_;             // a scan a box took, for the scan field once the command ends
    std::string heldRefusal_;
    bool boxDue_ = false;
    QTimer boxTimer_;
};

// The control whose open list or calendar a key aimed at `target` is in (a
// drop-down, a date picker), or nullptr.
QWidget* popupOwner(QWidget* target) {
    const QWidget* popup = target ? target->window() : nullptr;
    if (!popup || popup->windowType() != Qt::Popup) return nullptr;
    QWidget* owner = popup->parentWidget();
    return qobject_cast<QComboBox*>(owner) || qobject_cast<QDateTimeEdit*>(owner) ? owner : nullptr;
}

// What a control shows, to be given back after a scan typed into it: its
// text as a person reads it, and what the program reads (a date, a value, an
// index, a list's current item and selection, and the edits of its box that
// the list writes its entry into: a file chooser's name).
struct Shown {
    QString text;
    QVariant value;
    QItemSelection selection;
    std::vector<std::pair<QPointer<QLineEdit>, QString>> boxEdits;
};

std::vector<std::pair<QPointer<QLineEdit>, QString>> editsOfBox(const QWidget* list) {
    std::vector<std::pair<QPointer<QLineEdit>, QString>> out;
    for (QLineEdit* edit : list->window()->findChildren<QLineEdit*>())
        if (edit->window() == list->window()) out.emplace_back(edit, edit->text());
    return out;
}

Shown shownIn(QWidget* control) {
    if (auto* edit = qobject_cast<QLineEdit*>(control)) return {edit->text(), {}, {}, {}};
    if (auto* date = qobject_cast<QDateTimeEdit*>(control)) return {date->text(), date->dateTime(), {}, {}};
    if (auto* spin = qobject_cast<QSpinBox*>(control)) return {spin->text(), spin->value(), {}, {}};
    if (auto* combo = qobject_cast<QComboBox*>(control))
        return {combo->currentText(), combo->currentIndex(), {}, {}};
    if (auto* view = qobject_cast<QAbstractItemView*>(control)) {
        const QModelIndex current = view->currentIndex();
        const QItemSelectionModel* chosen = view->selectionModel();
        return {current.data().toString(), QVariant::fromValue(QPersistentModelIndex(current)),
                chosen ? chosen->selection() : QItemSelection(), editsOfBox(view)};
    }
    return {};
}

// A scan's first consequence: the control shows again what it showed before
// the entry, as if no key of it had come (a drop-down's list closed).
void giveBack(QWidget* control, const Shown& before) {
    if (auto* grid = qobject_cast<StringGrid*>(control)) {
        grid->cancelEdit();
    } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        edit->setText(before.text);
    } else if (auto* date = qobject_cast<QDateTimeEdit*>(control)) {
        if (QCalendarWidget* calendar = date->calendarWidget(); calendar && calendar->isVisible())
            calendar->window()->close();
        date->setDateTime(before.value.toDateTime());
    } else if (auto* spin = qobject_cast<QSpinBox*>(control)) {
        spin->setValue(before.value.toInt());
    } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
        if (combo->view()->isVisible()) combo->hidePopup();
        combo->setCurrentIndex(before.value.toInt());
        if (combo->isEditable()) combo->setEditText(before.text);
    } else if (auto* view = qobject_cast<QAbstractItemView*>(control)) {
        const auto current = before.value.value<QPersistentModelIndex>();
        if (QItemSelectionModel* chosen = view->selectionModel()) {
            chosen->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
            chosen->select(before.selection, QItemSelectionModel::ClearAndSelect);
        }
        for (const auto& [edit, text] : before.boxEdits)
            if (edit && edit->text() != text) edit->setText(text);
    }
}

// The box of a scan typed into the control that has nowhere to go.
std::string refusalOf(const QWidget* control) {
    const FieldMark* mark = FieldMark::of(control);
    return mark ? mark->refusal() : std::string(noScanFieldText);
}

// Closes unanswered the boxes from `box` up to (not including) `screen`, as
// their cancel does.
void closeBoxesUpTo(QWidget* box, const QWidget* screen) {
    for (QWidget* w = box; w && w != screen; w = ownerOf(w)) {
        if (auto* form = dynamic_cast<Form*>(w))
            form->closeForm();
        else if (auto* dialog = qobject_cast<QDialog*>(w))
            dialog->reject();
    }
}

// What a scan typed into a judged control does, stated once. It is given
// back: the control shows again what it showed before. Then it goes whole
// to the scan field of the control's window, or of the nearest window above
// it, when that field shows what it did: handed on at once from the window
// itself; from a box, every box up to that window closes unanswered and the
// scan is held until the command that opened the first of them has ended.
// With no such field it is refused with the control's own box.
void actOnScan(QWidget* control, const Shown& before, const std::vector<Key>& keys) {
    giveBack(control, before);
    const std::string refusal = refusalOf(control);
    ScanChain* chain = ScanChain::ofWindowOrOwners(control->window());
    if (!chain || !chain->showingScanField()) {
        refuse(control, refusal);
        return;
    }
    if (control->window() == chain->form()) {
        chain->handOn(keys, refusal);
        return;
    }
    chain->hold(keys, refusal);
    closeBoxesUpTo(control->window(), chain->form());
    auto* screen = dynamic_cast<Form*>(chain->form());
    if (!screen || !screen->runningHandler()) chain->sendHeld();
}

// The control whose entry a key aimed at `target` types into, when entries
// there are followed: a figure or a code field that takes typing, or a
// list's cell on a screen that names its chain (`cells`).
QWidget* followedControl(QWidget* target, bool cells) {
    if (StringGrid* grid = cells ? gridTypedInto(target) : nullptr) return grid;
    const FieldMark* mark = FieldMark::of(target);
    return mark && mark->followed() && takesTyping(target) ? target : nullptr;
}

bool isSpace(const Key& k) { return k.text == QStringLiteral(" "); }

// The entry being typed into a followed control, or aimed at a control that
// takes no typing: one at a time in the whole program, judged as a whole
// when the key that ends it comes, however late.
class Entries {
public:
    Entries() {
        spaceTimer_.setSingleShot(true);
        spaceTimer_.setInterval(static_cast<int>(scanPauseMs));
        QObject::connect(&spaceTimer_, &QTimer::timeout, [this] { endHeld(); });
    }

    KeyRoute key(QWidget* control, const QKeyEvent& key) {
        const int number = entryNumber(control);
        if (entry_.control != control || entry_.number != number || entry_.held) begin(control, number, false);
        const Key k{key.key(), key.modifiers(), key.text(), key.timestamp(), key.isAutoRepeat()};
        if (!endsScan(key.key(), key.modifiers())) {
            // A key that neither types nor corrects (a command's, a move)
            // ends the entry unjudged, as a person's: the command it starts
            // (a save) may refuse it.
            if (!typesText(key) && !editsTyping(key.key())) {
                endUnjudged(control, number);
                return {};
            }
            if (entry_.keys.empty()) entry_.before = shownBefore(control, number);
            entry_.keys.push_back(k);
            return {};
        }
        Entry typed = std::exchange(entry_, {});
        const FieldKind* kind = kindOf(control);  // none: a list's cells, judged as figures
        const bool code = kind && kind->of == FieldKind::Code;
        auto* grid = qobject_cast<StringGrid*>(control);
        const bool scan = !(grid && !grid->isEditing()) &&
                          isScan(stampsOf(typed.keys), k.stamp, code ? EntryInto::Code : EntryInto::Figure);
        // A code field's handler takes the code, by Enter or a scanner's Tab.
        if (code) return {false, scan};
        if (!scan) {
            // A person's: the control's handler takes it, or refuses it.
            if (!typed.keys.empty()) ended_ = {control, number, typed.before, shownIn(control).text, false};
            return {};
        }
        typed.keys.push_back(k);
        ended_ = {};
        actOnScan(control, typed.before, typed.keys);
        return {true, false};
    }

    // A key aimed at a control that takes no typing (a button, a tick box, a
    // drop-down or its open list, a list, a date picker's open calendar, a
    // read-only field, the window itself), in a window whose scan has no
    // chain to go along. Its typed keys never reach the control: they are an
    // entry judged at its end key as a figure's is. A person's end key then
    // does what it always did (Enter presses a push button, Tab walks on);
    // a bare Space, no key following it at a scanner's pace, is the
    // person's Space of the control (a press, a tick, its list opened).
    KeyRoute held(QWidget* control, QWidget* target, const QKeyEvent& key) {
        const int number = entryNumber(control);
        if (entry_.control != control || entry_.number != number || !entry_.held) begin(control, number, true);
        const Key k{key.key(), key.modifiers(), key.text(), key.timestamp(), key.isAutoRepeat()};
        if (endsScan(key.key(), key.modifiers())) {
            spaceTimer_.stop();
            Entry typed = std::exchange(entry_, {});
            if (typed.keys.empty()) return {};
            if (!isScan(stampsOf(typed.keys), k.stamp, EntryInto::Figure)) {
                if (typed.keys.size() == 1 && isSpace(typed.keys.front())) replaySpace(typed.target);
                return {};
            }
            typed.keys.push_back(k);
            actOnScan(control, typed.before, typed.keys);
            return {true, false};
        }
        if (!typesText(key)) {
            // A move, a command's key: the control's own, as always.
            endHeld();
            return {};
        }
        if (entry_.keys.empty()) {
            entry_.before = shownIn(control);
            entry_.target = target;
        }
        entry_.keys.push_back(k);
        if (entry_.keys.size() == 1 && isSpace(k))
            spaceTimer_.start();
        else
            spaceTimer_.stop();
        return {true, false};
    }

    // An entry aimed at what takes no typing ends unjudged (a click, a
    // pause after a bare Space, another key): a bare Space is the person's.
    void endHeld() {
        if (!entry_.held) return;
        spaceTimer_.stop();
        Entry typed = std::exchange(entry_, {});
        if (typed.keys.size() == 1 && isSpace(typed.keys.front())) replaySpace(typed.target);
    }

    // The person's entry that ended in the control was refused.
    void refused(QWidget* control) {
        // An entry a command's click refused before any key ended it.
        if (entry_.control == control && !entry_.held && !entry_.keys.empty()) endUnjudged(control, entry_.number);
        if (ended_.control != control) return;
        ended_.refused = true;
        ended_.number = entryNumber(control);  // refusing it may have focused it again
    }

    // The entry typed into the control ends as a person's without an end key.
    void endUnjudged(QWidget* control, int number) {
        if (!entry_.keys.empty()) ended_ = {control, number, entry_.before, shownIn(control).text, false};
        entry_ = {};
    }

    // A key aimed at anything else: the entry ends as a person's, and a
    // refused one before it is over.
    void forget() {
        endHeld();
        entry_ = {};
        ended_ = {};
    }

    // The Space held back from the control, sent to it as the person typed it.
    bool replaying() const { return replaying_; }
    // Keys aimed at what takes no typing wait for their end.
    bool holding() const { return entry_.held && !entry_.keys.empty(); }

    // Whether the key ends a scan aimed at the control that takes no typing.
    bool endsHeldScan(const QWidget* control, const QKeyEvent& key) const {
        return entry_.held && entry_.control == control && !entry_.keys.empty() &&
               endsScan(key.key(), key.modifiers()) &&
               isScan(stampsOf(entry_.keys), key.timestamp(), EntryInto::Figure);
    }

private:
    // The keys of the entry being typed, from its first.
    struct Entry {
        QPointer<QWidget> control;  // the grid, or the control
        int number = 0;             // which of its entries: the grid's editEntry(), the focus count
        Shown before;               // what the control showed before the first key
        std::vector<Key> keys;
        bool held = false;           // aimed at what takes no typing: its keys kept from it
        QPointer<QWidget> target;    // where its first key was aimed (an open list)
    };
    // A person's entry that ended in a judged control. When its handler
    // refused it (refuseField), while the control still shows it and no key
    // went elsewhere, what it showed before it is what a scan gives back.
    struct Ended {
        QPointer<QWidget> control;
        int number = 0;
        Shown before;
        QString shown;
        bool refused = false;
    };

    void begin(QWidget* control, int number, bool held) {
        endHeld();
        entry_ = {control, number, {}, {}, held, {}};
    }

    void replaySpace(QWidget* target) {
        if (!target || !target->isVisible() || !target->isEnabled()) return;
        replaying_ = true;
        for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent space(type, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
            QApplication::sendEvent(target, &space);
        }
        replaying_ = false;
    }

    static int entryNumber(QWidget* control) {
        if (auto* grid = qobject_cast<StringGrid*>(control)) return grid->editEntry();
        const FieldMark* mark = FieldMark::of(control);
        return mark ? mark->focusCount() : 0;
    }

    Shown shownBefore(QWidget* control, int number) const {
        Shown shown = shownIn(control);
        const bool refused = ended_.refused && ended_.control == control && ended_.number == number &&
                             ended_.shown == shown.text;
        return refused ? ended_.before : shown;
    }

    Entry entry_;
    Ended ended_;
    QTimer spaceTimer_;
    bool replaying_ = false;
};

Entries& entries() {
    static Entries all;
    return all;
}

}  // namespace

bool isScan(const std::vector<StampedKey>& keys, unsigned long long endStamp, EntryInto into) {
    if (keys.empty()) return false;
    auto gapAfter = [](unsigned long long from, unsigned long long to) {
        return to >= from ? static_cast<double>(to - from) : scanPaceMs;
    };
    std::vector<double> gaps;
    for (std::size_t i = 1; i < keys.size(); ++i) gaps.push_back(gapAfter(keys[i - 1].stamp, keys[i].stamp));
    // A held key's first repeat comes after the keyboard's delay (or it was
    // held before the entry began).
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (keys[i].repeat && (i == 0 || keys[i].key != keys[i - 1].key || gaps[i - 1] > scanPauseMs)) return false;
    if (static_cast<int>(keys.size()) < scannedKeys) {
        // Too few keys for a median: every gap, the one to the end key too,
        // below scanPaceMs; into a figure one of them at a scanner's own
        // pace as well.
        gaps.push_back(gapAfter(keys.back().stamp, endStamp));
        const bool paced = std::all_of(gaps.begin(), gaps.end(), [](double gap) { return gap < scanPaceMs; });
        return paced && (into == EntryInto::Code || *std::min_element(gaps.begin(), gaps.end()) < shortScanPaceMs);
    }
    std::sort(gaps.begin(), gaps.end());
    const std::size_t half = gaps.size() / 2;
    const double median = gaps.size() % 2 ? gaps[half] : (gaps[half - 1] + gaps[half]) / 2;
    return median < scanPaceMs;
}

bool typesText(const QKeyEvent& key) {
    if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    const QString text = key.text();
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isPrint(); });
}

void focusToRetype(QWidget* field) {
    field->setFocus(Qt::OtherFocusReason);
    QLineEdit* edit = qobject_cast<QLineEdit*>(field);
    if (auto* combo = qobject_cast<QComboBox*>(field)) edit = combo->lineEdit();
    if (edit) edit->selectAll();
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(field)) spin->selectAll();
}

namespace {
// Whether the kind is one the control can be: what a control takes is its
// type's as much as its maker's.
bool kindFits(const QWidget* control, FieldKind::Of of) {
    if (qobject_cast<const QAbstractButton*>(control)) return of == FieldKind::Command;
    if (of == FieldKind::Command) return false;
    if (qobject_cast<const QAbstractItemView*>(control)) return of == FieldKind::Choice || of == FieldKind::Display;
    if (auto* combo = qobject_cast<const QComboBox*>(control))
        return combo->isEditable() ? of != FieldKind::Choice && of != FieldKind::Display : of == FieldKind::Choice;
    if (qobject_cast<const QPlainTextEdit*>(control) || qobject_cast<const QTextEdit*>(control))
        return of == FieldKind::Text || of == FieldKind::Display;
    return of != FieldKind::Choice;
}
}  // namespace

void giveKind(QWidget* control, const FieldKind& kind) {
    if (!kindFits(control, kind.of))
        throw std::logic_error("a control of another kind");
    installKeyRouter();
    delete FieldMark::of(control);
    new FieldMark(control, kind);
}

const FieldKind* kindOf(const QWidget* control) {
    const FieldMark* mark = FieldMark::of(control);
    return mark ? &mark->kind() : nullptr;
}

bool cellsJudged(const QWidget* grid) {
    // A list's cells typed over (a due date) are judged on a screen that names its chain.
    auto* g = qobject_cast<const StringGrid*>(grid);
    return g && g->typingEdits() && ScanChain::of(g->window());
}

bool isScanField(const QWidget* field) {
    const ScanChain* chain = field ? ScanChain::of(field->window()) : nullptr;
    return chain && chain->names(field);
}

void setScanFields(QWidget* form, const std::vector<QWidget*>& chain, const std::vector<QWidget*>& scanFields,
                   const std::vector<QWidget*>& silentFields) {
    // A scan handed to a figure, a choice or a button would be handed on
    // again, to itself.
    for (const std::vector<QWidget*>* fields : {&scanFields, &silentFields})
        for (QWidget* field : fields->empty() && fields == &scanFields ? chain : *fields)
            if (const FieldKind* kind = kindOf(field); kind && (kind->judged() || kind->of == FieldKind::Command))
                throw std::logic_error("a judged control is no scan field");
    installKeyRouter();
    delete ScanChain::of(form);
    new ScanChain(form, chain, scanFields, silentFields);
}

void guardAgainstScans(QWidget* box) {
    installKeyRouter();
    if (!ScanGuard::of(box)) new ScanGuard(box);
}

KeyRoute routeScanKey(QWidget* target, const QKeyEvent& key) {
    if (!target || isModifierKey(key.key()) || entries().replaying()) return {};
    if (ScanGuard* guard = ScanGuard::of(target->window())) return {guard->keeps(key), false};
    // An open list or calendar is its control's.
    QWidget* owner = popupOwner(target);
    QWidget* control = owner ? owner : controlOf(target);
    ScanChain* chain = ScanChain::of(control->window());
    const FieldKind* kind = kindOf(control);
    KeyRoute route;
    if (QWidget* typed = owner ? nullptr : followedControl(target, chain != nullptr)) {
        route = entries().key(typed, key);
        if (route.taken) return route;
    } else if (owner || (kind && kind->of == FieldKind::Choice) || (!chain && !insideTyping(target))) {
        // A choice's keys, anywhere, and those aimed at what takes no typing
        // where no chain takes them at once.
        return entries().held(control, target, key);
    } else {
        entries().forget();
    }
    route.taken = chain && chain->route(target, key);
    return route;
}

bool keysHeld() { return entries().holding(); }

bool scanTakesKey(QWidget* target, const QKeyEvent& key) {
    if (!target || entries().replaying()) return false;
    QWidget* owner = popupOwner(target);
    return entries().endsHeldScan(owner ? owner : controlOf(target), key);
}

void refuseField(QWidget* field, const std::function<void()>& showBox) {
    if (showBox) showBox();
    if (!field) return;
    bool cell = false;
    for (QWidget* w = field->parentWidget(); w && !cell; w = w->parentWidget())
        if (auto* grid = qobject_cast<StringGrid*>(w); grid && grid->editor() == field) {
            grid->restartEdit();
            cell = true;
        }
    if (!cell && field->isVisible() && field->isEnabled()) focusToRetype(field);
    entries().refused(field);
}

void sendHeldScan(QWidget* form) {
    if (ScanChain* chain = ScanChain::of(form)) chain->sendHeld();
}

void focusAfterClick(QWidget* clicked) {
    // No scan clicks: the entry aimed at what takes no typing is a person's.
    entries().endHeld();
    ScanChain* chain = clicked ? ScanChain::of(clicked->window()) : nullptr;
    if (!chain || insideTyping(clicked)) return;
    QWidget* focus = clicked->window()->focusWidget();
    if (focus && insideTyping(focus) && !chain->openFieldHolds(focus)) chain->focusScanField();
}

void focusForCommand(Form* form, QWidget* clicked) {
    ScanChain* chain = ScanChain::of(form);
    if (!chain) return;
    QWidget* focus = form->focusWidget();
    // A click into typing: the clerk goes on typing there. Decided on the
    // clicked control alone: a label clicked while the memo holds the focus
    // is no click into the memo.
    if (QWidget* control = controlOf(clicked); control && takesTyping(control) && focus &&
                                               (focus == control || control->isAncestorOf(focus)))
        return;
    if (!chain->openFieldHolds(focus)) chain->focusScanField();
}

bool focusScanField(QWidget* form) {
    ScanChain* chain = ScanChain::of(form);
    return chain && chain->focusScanField();
}
