#pragma once
// The member picker: lists the members that match a category, a name, an
// identity card number and a telephone, prints the list, and hands the
// chosen member back.
//
// A screen that only needs a member chosen (a counter, the holds screen):
//
//   if (auto chosen = TSearchMemberForm::choose(this)) {
//       memberId->setText(intToText(chosen->id));   // then the field's Enter handling
//       ...
//   }
//
// The member screen opens the full picker, whose panel also offers the
// import and the bulk points change; both commit the open transaction and
// close the picker with mrYes:
//
//   TSearchMemberForm picker(this);
//   switch (picker.ShowModal()) {
//       case mrOk: show(picker.members.currentId()); break;   // members stands on it
//       case mrYes: firstActionExecute(); break;
//   }
#include "data/Cursors.h"
#include "data/Records.h"
#include "members/MemberSearch.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/forms/ModalHost.h"
#include "platform/forms/StringGrid.h"

#include <QPushButton>

#include <optional>
#include <string>

struct MemberChoice {
    dbReference<Member> member;
    int4 id = 0;
};

class TSearchMemberForm : public Form {
    Q_OBJECT

public:
    enum class Mode {
        Full,        // the member screen: import and points offered
        ChooseOnly,  // every other caller: nothing here may commit its transaction
    };

    explicit TSearchMemberForm(QWidget* owner = nullptr, Mode mode = Mode::Full);
    ~TSearchMemberForm() override;

    // Shows a choose-only picker; the chosen member, or nothing.
    static std::optional<MemberChoice> choose(QWidget* owner);

    // The listed members in grid order; after OK it stands on the chosen one.
    kavorCursor<Member> members;

    Label* hkidLabel;
    Edit* hkid;  // upper case
    Label* homeTelLabel;
    Edit* homeTel;
    Label* nameLabel;
    Edit* name;
    Label* categoryLabel;
    ComboBox* category;  // "所有" then every member category's name
    StringGrid* grid;
    StatusBar* StatusBar1;
    QWidget* Panel2;
    ProgressBar* ProgressBar1;
    FileDialogRequest OpenDialog2;
    FileDialogRequest SaveDialog2;

    Action* helpAction;    // "說明 F1"
    Action* exportAction;  // "輸出 F3"
    Action* importAction;  // "輸入 F4"
    Action* markAction;    // "值分更改 F6"
    Action* printAction;   // "列印 F9"
    Action* closeAction;   // "退出 F12"
    QPushButton* helpButton;
    QPushButton* exportButton;
    QPushButton* importButton;
    QPushButton* markButton;
    QPushButton* printButton;
    QPushButton* closeButton;

    Mode mode() const { return mode_; }

    // The filter fields as they stand.
    MemberFilter read() const;
    // Selects the members of the filter (table order) into the grid.
    void runFilter();
    // The text of a cell as drawn and printed.
    std::string cellText(int col, int row);

    // Chooses the selected row (double click, Enter or Tab in the grid).
    void gridDblClick();
    void categoryChange();

    void helpActionExecute();
    void closeActionExecute();
    void printActionExecute();
    void exportActionExecute();
    void importActionExecute();
    void markActionExecute();

private:
    bool hkidKeyDown(const KeyPress& key);
    bool homeTelKeyDown(const KeyPress& key);
    bool nameKeyDown(const KeyPress& key);
    bool categoryKeyDown(const KeyPress& key);
    bool gridKeyDown(const KeyPress& key);

    // Import and points commit: only the full picker offers them.
    bool writesOffered() const { return mode_ == Mode::Full; }
    void showCount(int count);
    // The grid back to its heading row, before a commit resets the cursor.
    void emptyGrid();
    void showProgress(long long done, long long total);
    void endProgress();

    Mode mode_;
};
