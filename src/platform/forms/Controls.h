#pragma once
// The controls of the shop's forms. Texts cross as UTF-8 std::string; each
// control still is the Qt widget it derives from.
//
// Change events: give handlers to the form so they run guarded:
//   form.on(edit, &Edit::textChanged, [..] {...});        every change, the program's too
//   form.on(combo, &ComboBox::userChanged, [..] {...});   only a choice the user makes
//   form.on(picker, &DatePicker::userChanged, [..] {...});
#include "platform/forms/Colors.h"
#include "platform/forms/FieldKind.h"
#include "platform/forms/TypedNumber.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>

#include <string>
#include <vector>

// A one-line edit of any kind but a choice (FieldKind.h); a display is
// read-only from the start.
class Edit : public QLineEdit {
    Q_OBJECT

public:
    Edit(QWidget* parent, FieldKind kind);

    FieldKind::Of kind() const { return kind_; }

    std::string text() const { return QLineEdit::text().toStdString(); }
    QString qText() const { return QLineEdit::text(); }
    // The program's own texts are upper-cased like typed ones; the byte limit
    // only stops typing.
    void setText(const std::string& text);
    void setText(const char* text) { setText(std::string(text)); }
    void setText(const QString& text) { setText(text.toStdString()); }

    // ASCII letters become capitals as they are typed; nothing else changes.
    void setUpperCase(bool upper);
    bool upperCase() const { return upperCase_; }
    // Full-width letters, digits and signs become ASCII as they are typed
    // (asciiForms): for barcodes and codes, never for names.
    void setAsciiForms(bool on);
    bool asciiFormsOn() const { return asciiForms_; }
    // The longest text in CP950 bytes (0 = no limit); a cut never splits a character.
    void setMaxBytes(int bytes);
    int maxBytes() const { return maxBytes_; }
    // True while the program sets the text (the typing limit does not apply).
    bool settingText() const { return settingText_; }
    // CP950 length of the text the program last set.
    std::size_t programLength() const { return programLength_; }
    // Each typed character is shown as "*".
    void setPasswordChar(bool on);

    // Background and text colours (stored colour numbers, Colors.h).
    void setColor(TColor color);
    TColor color() const { return color_; }
    void setFontColor(TColor color);
    TColor fontColor() const { return fontColor_; }

private:
    std::string fit(const std::string& text) const;
    void applyColors();
    bool upperCase_ = false;
    bool asciiForms_ = false;
    bool settingText_ = false;
    std::size_t programLength_ = 0;
    int maxBytes_ = 0;
    TColor color_ = clWindow;
    TColor fontColor_ = clWindowText;
    FieldKind::Of kind_;
};

// A caption; clickable through Form::onClick.
class Label : public QLabel {
    Q_OBJECT

public:
    explicit Label(const std::string& text = {}, QWidget* parent = nullptr);
    std::string text() const { return QLabel::text().toStdString(); }
    void setText(const std::string& text) { QLabel::setText(QString::fromStdString(text)); }
    void setText(const char* text) { setText(std::string(text)); }
    void setText(const QString& text) { QLabel::setText(text); }

    void setFontColor(TColor color);
    TColor fontColor() const { return fontColor_; }
    void setColor(TColor color);
    void setBold(bool bold);
    void setPointSize(int points);

private:
    void applyColors();
    TColor fontColor_ = clWindowText;
    TColor color_ = clNone;
};

// A drop-down list. Only a choice the user makes emits userChanged, at once:
// by arrows, Page Up/Down, Home/End, the mouse or Enter in its open list;
// typed keys never reach a plain one (ScanFocus.h). The program's
// setItemIndex, addItem and clearItems emit nothing. Made as a choice it is
// a plain drop-down; made as a figure, a code or a text it is editable and
// its edit takes that kind.
class ComboBox : public QComboBox {
    Q_OBJECT

public:
    ComboBox(QWidget* parent, FieldKind kind);

    FieldKind::Of kind() const { return kind_; }

    // -1 when nothing is chosen.
    int itemIndex() const { return currentIndex(); }
    void setItemIndex(int index);
    // Keeps the chosen entry (none stays none).
    void addItem(const std::string& text);
    void clearItems();
    std::string item(int index) const { return itemText(index).toStdString(); }
    std::vector<std::string> items() const;
    // The text of the chosen entry ("" when none), or the typed text when editable.
    std::string text() const { return currentText().toStdString(); }
    // The entry with that text, or -1.
    int indexOf(const std::string& text) const { return findText(QString::fromStdString(text), Qt::MatchExactly); }

signals:
    void userChanged();

private:
    FieldKind::Of kind_;
};

// A date picker: shows and edits the date only, while the value is a full
// date and time (days since 1899-12-30, the fraction the time of day) whose
// time of day stays as the program set it. A figure: a scan typed into it
// never becomes its date.
class DatePicker : public QDateEdit {
    Q_OBJECT

public:
    explicit DatePicker(QWidget* parent = nullptr);

    double stamp() const;
    void setStamp(double stamp);

signals:
    // The user changed the date.
    void userChanged();

private:
    double timeOfDay_ = 0.0;
    bool programChange_ = false;
};

// A whole number chosen with arrows or typed. A figure, as a date picker is.
class SpinBox : public QSpinBox {
    Q_OBJECT

public:
    explicit SpinBox(QWidget* parent = nullptr);
};

// A list of items with tick boxes; its current item is a choice.
class CheckListBox : public QListWidget {
    Q_OBJECT

public:
    explicit CheckListBox(QWidget* parent = nullptr);
    void addItem(const std::string& text);
    void clearItems() { clear(); }
    std::string item(int index) const;
    bool checked(int index) const;
    void setChecked(int index, bool checked);
};

// A list of lines whose current entry is a choice.
class ListBox : public QListWidget {
    Q_OBJECT

public:
    explicit ListBox(QWidget* parent = nullptr);
};

// A text of several lines: a text (a note, an address) or a display (a
// guide), read-only from the start.
class Memo : public QPlainTextEdit {
    Q_OBJECT

public:
    Memo(QWidget* parent, FieldKind kind);
};

// The buttons are commands (FieldKind.h): pressed, ticked or chosen by a
// click or Space, never by a scan's keys.
class PushButton : public QPushButton {
    Q_OBJECT

public:
    explicit PushButton(QWidget* parent = nullptr);
    explicit PushButton(const QString& text, QWidget* parent = nullptr);
};

class ToolButton : public QToolButton {
    Q_OBJECT

public:
    explicit ToolButton(QWidget* parent = nullptr);
};

class CheckBox : public QCheckBox {
    Q_OBJECT

public:
    explicit CheckBox(QWidget* parent = nullptr);
    explicit CheckBox(const QString& text, QWidget* parent = nullptr);
};

class RadioButton : public QRadioButton {
    Q_OBJECT

public:
    explicit RadioButton(QWidget* parent = nullptr);
    explicit RadioButton(const QString& text, QWidget* parent = nullptr);
};

// A status bar of panels, each with its width in pixels (the last one stretches).
class StatusBar : public QFrame {
    Q_OBJECT

public:
    explicit StatusBar(QWidget* parent = nullptr);
    void addPanel(int width);
    // Keeps the bar, at its height, along the bottom edge of a parent that
    // places its controls by hand, whatever size the window takes (maximised).
    void alignBottom();
    int panelCount() const { return static_cast<int>(panels_.size()); }
    void setPanelText(int index, const std::string& text);
    std::string panelText(int index) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeAtBottom();
    std::vector<QLabel*> panels_;
};

// A progress bar with a position and a step.
class ProgressBar : public QProgressBar {
    Q_OBJECT

public:
    explicit ProgressBar(QWidget* parent = nullptr);
    int position() const { return value(); }
    void setPosition(int position) { setValue(position); }
    void setStep(int step) { step_ = step; }
    // Advances by the step, wrapping to the minimum past the maximum.
    void stepIt();

private:
    int step_ = 10;
};
