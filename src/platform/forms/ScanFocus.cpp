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
// scan as a whole, whatever its slower gaps are: pauses inside it (a busy
// USB hub) do not make it a person's while fewer than half of its gaps are
// slow. In doubt it is a scan: a scan shows what it did (a line, or a box),
// a date or an amount taken changes the visit without a word.
constexpr double scanPaceMs = 90;
// A key this close after a refused one belongs to the same refused scan,
// whose box waits for a pause this long (an entry judged by its median has
// no such bound on its pauses). A held key repeats only after the
// keyboard's delay, which is longer: a key X took for a repeat this close
// after the key it repeats is a scanner's second one alike, stamped in the
// same batch as the first one's release.
constexpr quint64 scanPauseMs = 100;
// Fewer keys than this are no code.
constexpr int scannedKeys = 3;
static_assert(scannedKeys >= 2, "the median is of the gaps between keys: a code has at least one");
static_assert(scanPaceMs < scanPauseMs, "a pause that ends a refused scan is longer than a scan's pace");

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

// Marks a field a clerk types a figure into (judgeTypedEntries), with its
// own refusal of a wrong number, and counts the times it took the focus: an
// entry typed into it begins afresh each time. The focus coming back with its
// window (a box closed, a popup gone) is no new entry: the clerk's stays.
class TypedField : public QObject {
public:
    static constexpr const char* name = "kavorTypedField";

    TypedField(QWidget* field, std::string refusal) : QObject(field), refusal_(std::move(refusal)) {
        setObjectName(QString::fromLatin1(name));
        field->installEventFilter(this);
    }

    static TypedField* of(const QWidget* field) { return kept<TypedField>(field); }

    int focusCount() const { return focusCount_; }
    const std::string& refusal() const { return refusal_; }
    void setRefusal(std::string refusal) { refusal_ = std::move(refusal); }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::FocusIn) return false;
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) ++focusCount_;
        return false;
    }

private:
    std::string refusal_;
    int focusCount_ = 0;
};

// A key of an entry, as it was sent.
struct Key {
    int key;
    Qt::KeyboardModifiers modifiers;
    QString text;
    quint64 stamp;
    bool repeat;  // X took it for a repeat of the key before
};

// The next window up: the one a box was opened from.
QWidget* ownerOf(const QWidget* window) {
    QWidget* owner = window->parentWidget();
    return owner ? owner->window() : nullptr;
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

    // A scan a box of the screen's command took, for the scan field once the
    // command has ended.
    void hold(const std::vector<Key>& keys) { held_.insert(held_.end(), keys.begin(), keys.end()); }

    // Sends on the scan a box of the screen's command took, now that the
    // command has ended.
    void sendHeld() {
        if (held_.empty()) return;
        std::vector<Key> keys = std::exchange(held_, {});
        if (form_->isVisible()) sendToScanField(keys);
    }

private:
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
    std::vector<Key> held_;  // a scan a box took, for the scan field once the command ends
    bool boxDue_ = false;
    QTimer boxTimer_;
};

// The grid whose cell, or the figure's field, a key aimed at `target` types
// into; nullptr for anything else. A list's cells are judged on a screen
// that names its chain, a figure in any window.
QWidget* typedInto(QWidget* target, bool cells) {
    if (StringGrid* grid = cells ? gridTypedInto(target) : nullptr) return grid;
    auto* edit = qobject_cast<QLineEdit*>(target);
    return edit && TypedField::of(edit) && takesTyping(edit) ? edit : nullptr;
}

// The entry being typed into a list's cell or a figure's field: one at a
// time in the whole program. It is judged as a whole when the key that ends
// it comes, however late: faster than a person types it is a scan, never the
// cell's date or the field's figure. The cell or field is given back its
// text from before and every key goes to the scan field of its window, or of
// the nearest window above it that names one, as it was sent, the end too
// (every box between closes unanswered first); with none open the scan is
// refused with the figure's own box. A person's entry stays.
class EntryJudge {
public:
    // True when the key was taken.
    bool judged(QWidget* field, const QKeyEvent& key) {
        const int number = entryNumber(field);
        if (entry_.field != field || entry_.number != number) entry_ = {field, number, {}, {}};
        const Key k{key.key(), key.modifiers(), key.text(), key.timestamp(), key.isAutoRepeat()};
        if (!endsScan(key.key(), key.modifiers())) {
            // A key that neither types nor corrects (a command's, a move)
            // ends the entry unjudged.
            if (!typesText(key) && !editsTyping(key.key())) {
                forget();
                return false;
            }
            if (entry_.keys.empty()) entry_.before = textBefore(field, number);
            entry_.keys.push_back(k);
            return false;
        }
        Entry typed = std::exchange(entry_, {});
        auto* grid = qobject_cast<StringGrid*>(field);
        if ((grid && !grid->isEditing()) || !isScan(typed.keys)) {
            // A person's: the field's handler takes it, or refuses it.
            if (auto* edit = qobject_cast<QLineEdit*>(field); edit && !typed.keys.empty())
                ended_ = {field, number, typed.before, edit->text(), false};
            return false;
        }
        typed.keys.push_back(k);
        ended_ = {};
        if (grid) {
            grid->cancelEdit();
        } else {
            static_cast<QLineEdit*>(field)->setText(typed.before);
        }
        ScanChain* chain = ScanChain::ofWindowOrOwners(field->window());
        if (!chain || !chain->scanField()) {
            refuse(field);
            return true;
        }
        if (field->window() == chain->form()) {
            chain->sendToScanField(typed.keys);
            return true;
        }
        // A box opened by a command of the screen (or by a box of it): every
        // box up to the screen closes unanswered, and the scan follows once
        // the command has ended.
        chain->hold(typed.keys);
        for (QWidget* w = field->window(); w && w != chain->form(); w = ownerOf(w))
            if (auto* box = dynamic_cast<Form*>(w)) box->closeForm();
        auto* screen = dynamic_cast<Form*>(chain->form());
        if (!screen || !screen->runningHandler()) chain->sendHeld();
        return true;
    }

    // The handler of a person's entry's end has run: it refused the entry
    // when it left the focus in the field; moving it on, it took it.
    void handled(QWidget* field) {
        if (ended_.field != field) return;
        if (field->window()->focusWidget() == field)
            ended_.refused = true;
        else
            ended_ = {};
    }

    // A key aimed at anything else: the entry ends, and a refused one before
    // it is over.
    void forget() {
        entry_ = {};
        ended_ = {};
    }

private:
    // The keys of the entry being typed, from its first.
    struct Entry {
        QPointer<QWidget> field;  // the grid, or the field
        int number = 0;           // which of its entries: the grid's editEntry(), the field's focus count
        QString before;           // the field's text before the first key
        std::vector<Key> keys;
    };
    // A person's entry that ended in a figure's field. When its handler
    // refused it, while the field still shows it and no key went elsewhere,
    // the text from before it is what a scan gives back.
    struct Ended {
        QPointer<QWidget> field;
        int number = 0;
        QString before;
        QString shown;
        bool refused = false;  // the field's handler left the focus in it
    };

    static int entryNumber(QWidget* field) {
        if (auto* grid = qobject_cast<StringGrid*>(field)) return grid->editEntry();
        return TypedField::of(field)->focusCount();
    }

    // The field's text before an entry begins: the text from before a
    // person's entry its handler refused, which the field still shows.
    QString textBefore(QWidget* field, int number) const {
        auto* edit = qobject_cast<QLineEdit*>(field);
        if (!edit) return {};
        const QString shown = edit->text();
        const bool refused =
            ended_.refused && ended_.field == field && ended_.number == number && ended_.shown == shown;
        return refused ? ended_.before : shown;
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

    // A scan with no scan field open: a figure's own refusal of a wrong
    // number, the field showing what it showed before and ready to retype.
    static void refuse(QWidget* field) {
        beep();
        const TypedField* figure = TypedField::of(field);
        plainMessageBox(figure ? figure->refusal() : std::string(noScanFieldText));
        if (figure && field->isVisible()) focusToRetype(field);
    }

    Entry entry_;
    Ended ended_;
};

EntryJudge& entryJudge() {
    static EntryJudge judge;
    return judge;
}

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
    if (!target || isModifierKey(key.key())) return false;
    if (ScanGuard* guard = ScanGuard::of(target->window())) return guard->keeps(key);
    ScanChain* chain = ScanChain::of(target->window());
    if (QWidget* typed = typedInto(target, chain != nullptr)) {
        if (entryJudge().judged(typed, key)) return true;
    } else {
        entryJudge().forget();
    }
    return chain && chain->route(target, key);
}

void judgeTypedEntries(const std::vector<TypedFigure>& figures) {
    installKeyRouter();
    for (const TypedFigure& figure : figures) {
        if (TypedField* field = TypedField::of(figure.field))
            field->setRefusal(figure.refusal);
        else
            new TypedField(figure.field, figure.refusal);
    }
}

void figureKeyHandled(QWidget* target) { entryJudge().handled(target); }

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
