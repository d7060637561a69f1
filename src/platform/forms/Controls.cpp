#include "platform/forms/Controls.h"

#include "platform/forms/ScanFocus.h"

#include "platform/text/Cp950.h"

#include <QCalendarWidget>
#include <QEvent>
#include <QHBoxLayout>
#include <QPointer>
#include <QValidator>

#include <cmath>
#include <stdexcept>

namespace {
// Applies an edit's typing rules to whatever the user types or pastes.
class EditRules : public QValidator {
public:
    explicit EditRules(Edit* edit) : QValidator(edit), edit_(edit) {}

    State validate(QString& input, int& pos) const override {
        std::string text = input.toStdString();
        std::string fixed = text;
        if (edit_->asciiFormsOn()) fixed = asciiForms(fixed);
        if (edit_->upperCase()) fixed = upperAscii(fixed);
        if (edit_->maxBytes() > 0 && !edit_->settingText()) {
            // Typing stops at the limit; a longer text the program put there stays.
            std::size_t allowed = std::max(static_cast<std::size_t>(edit_->maxBytes()), edit_->programLength());
            if (big5Length(fixed) > allowed) fixed = cutBig5(fixed, allowed);
        }
        if (fixed != text) {
            input = QString::fromStdString(fixed);
            pos = std::min(pos, static_cast<int>(input.size()));
        }
        return Acceptable;
    }

private:
    Edit* edit_;
};

constexpr int julianDayOfZero = 2415019;  // 1899-12-30
}  // namespace

// ----- Edit ------------------------------------------------------------------

Edit::Edit(QWidget* parent, FieldKind kind) : QLineEdit(parent), kind_(kind.of) {
    if (kind.of == FieldKind::Choice) throw std::logic_error("an edit is no choice");
    setValidator(new EditRules(this));
    if (kind.of == FieldKind::Display) setReadOnly(true);
    giveKind(this, kind);
}

// The byte limit is for typing only: a stored text longer than the limit is
// shown whole, so writing it back never cuts it.
std::string Edit::fit(const std::string& text) const {
    const std::string t = asciiForms_ ? asciiForms(text) : text;
    return upperCase_ ? upperAscii(t) : t;
}

void Edit::setText(const std::string& text) {
    settingText_ = true;
    std::string t = fit(text);
    programLength_ = big5Length(t);
    QLineEdit::setText(QString::fromStdString(t));
    settingText_ = false;
}

void Edit::setUpperCase(bool upper) {
    upperCase_ = upper;
    if (upper) setText(text());
}

void Edit::setAsciiForms(bool on) {
    asciiForms_ = on;
    if (on) setText(text());
}

void Edit::setMaxBytes(int bytes) { maxBytes_ = std::max(0, bytes); }

void Edit::setPasswordChar(bool on) {
    setEchoMode(on ? QLineEdit::Password : QLineEdit::Normal);
    setStyleSheet(on ? "QLineEdit { lineedit-password-character: 42; }" : QString());
}

void Edit::setColor(TColor color) {
    color_ = color;
    applyColors();
}

void Edit::setFontColor(TColor color) {
    fontColor_ = color;
    applyColors();
}

void Edit::applyColors() {
    QPalette pal = palette();
    pal.setColor(QPalette::Base, qColor(color_));
    pal.setColor(QPalette::Text, qColor(fontColor_));
    setPalette(pal);
}

// ----- Label -----------------------------------------------------------------

Label::Label(const std::string& text, QWidget* parent) : QLabel(QString::fromStdString(text), parent) {
    // Names and messages are shown as typed, never as markup.
    setTextFormat(Qt::PlainText);
}

void Label::setFontColor(TColor color) {
    fontColor_ = color;
    applyColors();
}

void Label::setColor(TColor color) {
    color_ = color;
    applyColors();
}

void Label::applyColors() {
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, qColor(fontColor_));
    if (color_ != clNone) pal.setColor(QPalette::Window, qColor(color_));
    setAutoFillBackground(color_ != clNone);
    setPalette(pal);
}

void Label::setBold(bool bold) {
    QFont f = font();
    f.setBold(bold);
    setFont(f);
}

void Label::setPointSize(int points) {
    QFont f = font();
    f.setPointSize(points);
    setFont(f);
}

// ----- ComboBox --------------------------------------------------------------

ComboBox::ComboBox(QWidget* parent, FieldKind kind) : QComboBox(parent), kind_(kind.of) {
    if (kind.of == FieldKind::Display) throw std::logic_error("a drop-down is no display");
    if (kind.of != FieldKind::Choice) setEditable(true);
    giveKind(this, kind);
    // The chosen entry is drawn in the button text colour; a list that is off
    // still shows it dark, unlike a command that is off.
    QPalette pal = palette();
    pal.setColor(QPalette::Disabled, QPalette::ButtonText, pal.color(QPalette::Active, QPalette::ButtonText));
    setPalette(pal);
    // Arrows, a click and Enter in its open list choose; typed keys never
    // reach it (ScanFocus.h).
    connect(this, &QComboBox::activated, this, [this](int) { emit userChanged(); });
}

void ComboBox::setItemIndex(int index) { setCurrentIndex(index < count() ? index : -1); }

void ComboBox::addItem(const std::string& text) {
    int chosen = currentIndex();
    QComboBox::addItem(QString::fromStdString(text));
    if (chosen < 0 && !isEditable()) setCurrentIndex(-1);
}

void ComboBox::clearItems() { clear(); }

std::vector<std::string> ComboBox::items() const {
    std::vector<std::string> out;
    for (int i = 0; i < count(); ++i) out.push_back(item(i));
    return out;
}

// ----- DatePicker ------------------------------------------------------------

DatePicker::DatePicker(QWidget* parent) : QDateEdit(parent) {
    setDisplayFormat("yyyy/MM/dd");
    setCalendarPopup(true);
    // Keys typed into the open calendar would become its date after a pause,
    // a scan's too: there a person moves by arrows or clicks.
    calendarWidget()->setDateEditEnabled(false);
    // A scan typed into it is given back, which signals the date shown before.
    connect(this, &QDateEdit::dateChanged, this, [this] {
        if (!programChange_) emit userChanged();
    });
    giveKind(this, FieldKind::Figure);
}

double DatePicker::stamp() const {
    return static_cast<double>(date().toJulianDay() - julianDayOfZero) + timeOfDay_;
}

void DatePicker::setStamp(double stamp) {
    double days = std::floor(stamp);
    timeOfDay_ = stamp - days;
    programChange_ = true;
    setDate(QDate::fromJulianDay(static_cast<qint64>(days) + julianDayOfZero));
    programChange_ = false;
}

// ----- SpinBox ---------------------------------------------------------------

SpinBox::SpinBox(QWidget* parent) : QSpinBox(parent) { giveKind(this, FieldKind::Figure); }

// ----- CheckListBox ----------------------------------------------------------

CheckListBox::CheckListBox(QWidget* parent) : QListWidget(parent) { giveKind(this, FieldKind::Choice); }

void CheckListBox::addItem(const std::string& text) {
    auto* it = new QListWidgetItem(QString::fromStdString(text), this);
    it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
    it->setCheckState(Qt::Unchecked);
}

std::string CheckListBox::item(int index) const {
    const QListWidgetItem* it = QListWidget::item(index);
    return it ? it->text().toStdString() : std::string();
}

bool CheckListBox::checked(int index) const {
    const QListWidgetItem* it = QListWidget::item(index);
    return it && it->checkState() == Qt::Checked;
}

void CheckListBox::setChecked(int index, bool checked) {
    if (QListWidgetItem* it = QListWidget::item(index)) it->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

// ----- ListBox, Memo ---------------------------------------------------------

ListBox::ListBox(QWidget* parent) : QListWidget(parent) { giveKind(this, FieldKind::Choice); }

Memo::Memo(QWidget* parent, FieldKind kind) : QPlainTextEdit(parent) {
    if (kind.of == FieldKind::Display) setReadOnly(true);
    giveKind(this, kind);
}

// ----- the buttons -----------------------------------------------------------

PushButton::PushButton(QWidget* parent) : QPushButton(parent) { giveKind(this, FieldKind::Command); }

PushButton::PushButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {
    giveKind(this, FieldKind::Command);
}

ToolButton::ToolButton(QWidget* parent) : QToolButton(parent) { giveKind(this, FieldKind::Command); }

CheckBox::CheckBox(QWidget* parent) : QCheckBox(parent) { giveKind(this, FieldKind::Command); }

CheckBox::CheckBox(const QString& text, QWidget* parent) : QCheckBox(text, parent) {
    giveKind(this, FieldKind::Command);
}

RadioButton::RadioButton(QWidget* parent) : QRadioButton(parent) { giveKind(this, FieldKind::Command); }

RadioButton::RadioButton(const QString& text, QWidget* parent) : QRadioButton(text, parent) {
    giveKind(this, FieldKind::Command);
}

// ----- StatusBar -------------------------------------------------------------

StatusBar::StatusBar(QWidget* parent) : QFrame(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(2);
    layout->addStretch(1);
}

void StatusBar::addPanel(int width) {
    auto* panel = new QLabel(this);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setMinimumWidth(width);
    auto* layout = static_cast<QHBoxLayout*>(this->layout());
    // Panels stand before the final stretch.
    layout->insertWidget(static_cast<int>(panels_.size()), panel);
    panels_.push_back(panel);
}

void StatusBar::alignBottom() {
    if (!parentWidget()) return;
    parentWidget()->installEventFilter(this);
    placeAtBottom();
}

void StatusBar::placeAtBottom() {
    const QWidget* holder = parentWidget();
    setGeometry(0, holder->height() - height(), holder->width(), height());
}

bool StatusBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) placeAtBottom();
    return QFrame::eventFilter(watched, event);
}

void StatusBar::setPanelText(int index, const std::string& text) {
    if (index >= 0 && index < panelCount()) panels_[index]->setText(QString::fromStdString(text));
}

std::string StatusBar::panelText(int index) const {
    return index >= 0 && index < panelCount() ? panels_[index]->text().toStdString() : std::string();
}

// ----- ProgressBar -----------------------------------------------------------

ProgressBar::ProgressBar(QWidget* parent) : QProgressBar(parent) {
    setRange(0, 100);
    setValue(0);
}

void ProgressBar::stepIt() {
    int next = value() + step_;
    setValue(next > maximum() ? minimum() : next);
}
