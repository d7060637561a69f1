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
#include <utility>

namespace {

// How a scan is told from a person's typing, by the X server's key times.
// A scanner sends a key every few milliseconds, up to about 65 with a delay
// set between characters, and a busy machine stretches some of its gaps to
// 85; a person types a figure or a date 100 ms a key or slower. An entry
// whose median gap between keys is below this bound, between the two, is a
// scan as a whole: one pause inside it (a busy USB hub) does not make it a
// person's. In doubt it is a scan: a scan shows what it did (a line, or a
// box), a date or an amount taken changes the visit without a word.
constexpr double scanPaceMs = 90;
// A pause inside a scan stays within this; a key this close after a refused
// one belongs to the same scan. A held key repeats only after the keyboard's
// delay, which is longer: a key X took for a repeat this close after the key
// it repeats is a scanner's second one alike, stamped in the same batch as
// the first one's release.
constexpr quint64 scanPauseMs = 100;
// Fewer keys than this are no code.
constexpr int scannedKeys = 3;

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
        if (e.key() == Qt::Key_Return || e.key() == Qt::Key_Enter) {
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

// Marks a field a clerk types a figure into (judgeTypedEntries) and counts
// the times it took the focus: an entry typed into it begins afresh each time.
class TypedField : public QObject {
public:
    static constexpr const char* name = "kavorTypedField";

    explicit TypedField(QWidget* field) : QObject(field) {
        setObjectName(QString::fromLatin1(name));
        field->installEventFilter(this);
    }

    static TypedField* of(const QWidget* field) { return kept<TypedField>(field); }

    int focusCount() const { return focusCount_; }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::FocusIn) ++focusCount_;
        return false;
    }

private:
    int focusCount_ = 0;
};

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
        boxTimer_.setInterval(static_cast<int>(scanPauseMs));
        connect(&boxTimer_, &QTimer::timeout, this, [this] { tellRefusal(); });
    }

    static ScanChain* of(const QWidget* window) { return kept<ScanChain>(window); }

    // The chain of the screen that opened a box, or nullptr.
    static ScanChain* ofOwner(const QWidget* box) {
        const QWidget* owner = box->parentWidget();
        return owner ? of(owner->window()) : nullptr;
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
        if (QWidget* field = typedInto(target)) {
            if (judged(field, key)) return true;
            // A box's field: the screen's other rules are not the box's.
            if (field->window() != form_) return false;
        } else {
            entry_ = {};
        }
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

    // Sends on the scan a box of the screen's command took, now that the
    // command has ended.
    void sendHeld() {
        if (held_.empty()) return;
        std::vector<Key> keys = std::exchange(held_, {});
        if (form_->isVisible()) sendToScanField(keys);
    }

private:
    struct Key {
        int key;
        Qt::KeyboardModifiers modifiers;
        QString text;
        quint64 stamp;
        bool repeat;  // X took it for a repeat of the key before
    };
    // The keys of the entry being typed into a list's cell or a figure's
    // field, from its first.
    struct Entry {
        QPointer<QWidget> field;  // the grid, or the field
        int number = 0;           // which of its entries: the grid's editEntry(), the field's focus count
        QString before;           // the field's text before the first key
        std::vector<Key> keys;
    };

    // The grid whose cell, or the figure's field, a key aimed at `target`
    // types into; nullptr for anything else.
    static QWidget* typedInto(QWidget* target) {
        if (StringGrid* grid = gridTypedInto(target)) return grid;
        auto* edit = qobject_cast<QLineEdit*>(target);
        return edit && TypedField::of(edit) && takesTyping(edit) ? edit : nullptr;
    }

    static int entryNumber(QWidget* field) {
        if (auto* grid = qobject_cast<StringGrid*>(field)) return grid->editEntry();
        return TypedField::of(field)->focusCount();
    }

    // An entry typed into a cell or a figure's field is judged as a whole
    // when the key that ends it comes, however late: faster than a person
    // types it is a scan, never the cell's date or the field's figure: the
    // cell or field is given back its text from before and every key goes
    // to the scan field as it was sent, the end too. A person's entry stays.
    // A key that neither types nor corrects (a command's, a move) ends the
    // entry unjudged. True when the key was taken.
    bool judged(QWidget* field, const QKeyEvent& key) {
        const int number = entryNumber(field);
        if (entry_.field != field || entry_.number != number) entry_ = {field, number, {}, {}};
        const Key k{key.key(), key.modifiers(), key.text(), key.timestamp(), key.isAutoRepeat()};
        if (!endsScan(key.key(), key.modifiers())) {
            if (!typesText(key) && !editsTyping(key.key())) {
                entry_ = {};
                return false;
            }
            if (entry_.keys.empty())
                if (auto* edit = qobject_cast<QLineEdit*>(field)) entry_.before = edit->text();
            entry_.keys.push_back(k);
            return false;
        }
        Entry typed = std::exchange(entry_, {});
        auto* grid = qobject_cast<StringGrid*>(field);
        if ((grid && !grid->isEditing()) || !isScan(typed.keys)) return false;
        typed.keys.push_back(k);
        if (grid) {
            grid->cancelEdit();
        } else {
            static_cast<QLineEdit*>(field)->setText(typed.before);
        }
        if (field->window() == form_) {
            sendToScanField(typed.keys);
            return true;
        }
        // A box opened by a command of the screen: it closes unanswered, and
        // the scan follows once the command has ended.
        held_.insert(held_.end(), typed.keys.begin(), typed.keys.end());
        if (Form* box = formOf(field)) box->closeForm();
        auto* screen = dynamic_cast<Form*>(form_);
        if (!screen || !screen->runningHandler()) sendHeld();
        return true;
    }

    void sendToScanField(const std::vector<Key>& keys) {
        QWidget* to = focusScanField();
        if (!to) {
            beep();
            plainMessageBox(noScanFieldText);
            return;
        }
        for (const Key& sent : keys) {
            QKeyEvent again(QEvent::KeyPress, sent.key, sent.modifiers, sent.text);
            again.setTimestamp(sent.stamp);
            QApplication::sendEvent(to, &again);
        }
    }

    // Enough keys, the median gap between them faster than a person's (a
    // stamp going back counts as a person's gap), and no key held down: a
    // held key's first repeat comes after the keyboard's delay (or it was held
    // before the entry began).
    static bool isScan(const std::vector<Key>& keys) {
        if (static_cast<int>(keys.size()) < scannedKeys) return false;
        std::vector<double> gaps;
        for (std::size_t i = 1; i < keys.size(); ++i)
            gaps.push_back(keys[i].stamp >= keys[i - 1].stamp ? static_cast<double>(keys[i].stamp - keys[i - 1].stamp)
                                                              : scanPaceMs);
        for (std::size_t i = 0; i < keys.size(); ++i)
            if (keys[i].repeat && (i == 0 || keys[i].key != keys[i - 1].key || gaps[i - 1] > scanPauseMs))
                return false;
        std::sort(gaps.begin(), gaps.end());
        const std::size_t half = gaps.size() / 2;
        const double median = gaps.size() % 2 ? gaps[half] : (gaps[half - 1] + gaps[half]) / 2;
        return median < scanPaceMs;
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
    std::optional<quint64> refusedAt_;  // the last key of a refused scan
    Entry entry_;
    std::vector<Key> held_;  // a scan a box took, for the scan field once the command ends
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

void guardAgainstScans(QWidget* box) {
    installKeyRouter();
    if (!ScanGuard::of(box)) new ScanGuard(box);
}

bool routeScanKey(QWidget* target, const QKeyEvent& key) {
    if (!target) return false;
    if (ScanGuard* guard = ScanGuard::of(target->window())) return guard->keeps(key);
    ScanChain* chain = ScanChain::of(target->window());
    // A figure's field in a box the screen opened judges its entries for it.
    if (!chain && TypedField::of(target)) chain = ScanChain::ofOwner(target->window());
    return chain && chain->route(target, key);
}

void judgeTypedEntries(const std::vector<QWidget*>& fields) {
    installKeyRouter();
    for (QWidget* field : fields)
        if (!TypedField::of(field)) new TypedField(field);
}

void sendHeldScan(QWidget* form) {
    if (ScanChain* chain = ScanChain::of(form)) chain->sendHeld();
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
