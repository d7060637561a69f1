#include "platform/forms/ScanFocus.h"

#include "platform/forms/Feedback.h"
#include "platform/forms/Form.h"
#include "platform/forms/ModalHost.h"
#include "platform/forms/StringGrid.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>
#include <optional>

namespace {

// A scanner types a whole code and its Enter well within this; a key this
// close after a refused one belongs to the same scan.
constexpr quint64 scanKeyGapMs = 100;
// A scanner's keys come a few milliseconds apart; a person's, even a fast
// typist's, seldom under 60, and never three in a row this close: that many
// keys this close together are a code being scanned.
constexpr quint64 scannerPaceMs = 30;
constexpr int scannedKeys = 3;

bool isModifierKey(int key) {
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta ||
           key == Qt::Key_AltGr || key == Qt::Key_CapsLock;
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
    // Typing picks an entry of a drop-down.
    if (qobject_cast<const QComboBox*>(w)) return true;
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

// The chain and scan fields of one form, kept as a child of it.
class ScanChain : public QObject {
public:
    static constexpr const char* name = "kavorScanChain";

    ScanChain(QWidget* form, const std::vector<QWidget*>& chain, const std::vector<QWidget*>& scanFields)
        : QObject(form), form_(form) {
        setObjectName(QString::fromLatin1(name));
        for (QWidget* w : chain) chain_.emplace_back(w);
        for (QWidget* w : scanFields.empty() ? chain : scanFields) scanFields_.emplace_back(w);
        boxTimer_.setSingleShot(true);
        boxTimer_.setInterval(static_cast<int>(scanKeyGapMs));
        connect(&boxTimer_, &QTimer::timeout, this, [this] { tellRefusal(); });
    }

    static ScanChain* of(const QWidget* window) {
        if (!window) return nullptr;
        QObject* child = window->findChild<QObject*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
        return dynamic_cast<ScanChain*>(child);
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

    // Focuses the scan field with its text selected, so that a scan replaces
    // it; the control that takes the keys now, or nullptr without a field.
    QWidget* focusScanField() const {
        QWidget* field = scanField();
        if (!field) return nullptr;
        focusToRetype(field);
        QWidget* focus = form_->focusWidget();
        return focus ? focus : field;
    }

    bool route(QWidget* target, const QKeyEvent& key) {
        if (isModifierKey(key.key())) return false;
        if (StringGrid* grid = gridTypedInto(target)) {
            if (scannedIntoCell(grid, key)) return true;
        } else {
            cellRun_ = {};
        }
        const bool sameScan =
            refusedAt_ && key.timestamp() >= *refusedAt_ && key.timestamp() - *refusedAt_ <= scanKeyGapMs;
        if (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) {
            // The Enter of a refused scan ends it: the box shows now.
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

private:
    // The keys last typed into a list's cell, each at a scanner's pace after
    // the one before.
    struct Key {
        int key;
        Qt::KeyboardModifiers modifiers;
        QString text;
        quint64 stamp;
    };
    struct CellRun {
        QPointer<StringGrid> grid;
        std::vector<Key> keys;
        quint64 last = 0;
    };

    // A code typed into a cell at a scanner's pace is a scan, never the
    // cell's value (a due date): when its Enter comes, however late, the
    // entry is given up and the code goes to the scan field, Enter and all.
    // A person's keys, further apart, stay in the cell. True when the key
    // was taken.
    bool scannedIntoCell(StringGrid* grid, const QKeyEvent& key) {
        if (typesText(key) && !key.isAutoRepeat()) {
            const bool sameRun = cellRun_.grid == grid && !cellRun_.keys.empty() &&
                                 key.timestamp() >= cellRun_.last && key.timestamp() - cellRun_.last <= scannerPaceMs;
            if (!sameRun) cellRun_ = {grid, {}, 0};
            cellRun_.keys.push_back({key.key(), key.modifiers(), key.text(), key.timestamp()});
            cellRun_.last = key.timestamp();
            return false;
        }
        const bool enter = key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
        const bool scanned = enter && cellRun_.grid == grid && static_cast<int>(cellRun_.keys.size()) >= scannedKeys &&
                             grid->isEditing();
        if (!scanned) {
            cellRun_ = {};
            return false;
        }
        std::vector<Key> code = std::move(cellRun_.keys);
        code.push_back({key.key(), key.modifiers(), key.text(), key.timestamp()});
        cellRun_ = {};
        grid->cancelEdit();
        QWidget* to = focusScanField();
        if (!to) {
            beep();
            plainMessageBox(noScanFieldText);
            return true;
        }
        for (const Key& k : code) {
            QKeyEvent again(QEvent::KeyPress, k.key, k.modifiers, k.text);
            again.setTimestamp(k.stamp);
            QApplication::sendEvent(to, &again);
        }
        return true;
    }

    // The refused scan has ended (its Enter, or a pause in the keys).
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
    std::optional<quint64> refusedAt_;  // the last key of a refused scan
    CellRun cellRun_;
    bool boxDue_ = false;
    QTimer boxTimer_;
};

}  // namespace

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
}

void setScanFields(QWidget* form, const std::vector<QWidget*>& chain, const std::vector<QWidget*>& scanFields) {
    delete ScanChain::of(form);
    new ScanChain(form, chain, scanFields);
}

bool routeStrayScanKey(QWidget* target, const QKeyEvent& key) {
    ScanChain* chain = target ? ScanChain::of(target->window()) : nullptr;
    return chain && chain->route(target, key);
}

void focusAfterClick(QWidget* clicked) {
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
