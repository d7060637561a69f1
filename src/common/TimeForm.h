#pragma once
// The date period (with an optional count and category) of the lists and
// reports. Screens ask through askPeriod, which presets the dialog, shows
// it and returns what was chosen:
//
//   PeriodQuestion q;
//   q.prompt = "請輸入查詢時段:";
//   q.from = first; q.to = last;
//   q.withTotal = false;                       // no count, no category
//   std::optional<Period> p = askPeriod(q, this);
//   if (!p) return;                            // cancelled
//
// The form itself: msg, from and to, and in categoryPanel (hiding it also
// hides to, which keeps its value and still takes part in the check) total
// and category with their labels.
#include "data/DateTime.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"

#include <QPushButton>

#include <optional>
#include <string>
#include <vector>

struct PeriodQuestion {
    std::string prompt;  // empty: the dialog's own
    kavorTDateTime from = kavorTDateTime::now();
    kavorTDateTime to = kavorTDateTime::now();
    bool withTo = true;     // false hides to, the count and the category
    bool withTotal = true;  // the count "列出數量:"
    // The entries of the category list; none hides it.
    std::vector<std::string> categories;
    int category = -1;
};

struct Period {
    kavorTDateTime from;
    kavorTDateTime to;
    int total = 0;      // the typed count; 0 when it was not asked
    int category = -1;  // the chosen entry; -1 when none or not asked
    std::string categoryName;
};

// Nullopt when cancelled. A count that is no whole number raises the
// conversion error once the dialog has closed.
std::optional<Period> askPeriod(const PeriodQuestion& question, QWidget* owner);

class TTimeForm : public Form {
    Q_OBJECT

public:
    explicit TTimeForm(QWidget* owner = nullptr);

    Label* msg;  // preset "請輸入流行時段和列出數量:"
    DatePicker* from;  // "由:"
    QWidget* categoryPanel;
    DatePicker* to;  // "至:"
    Label* totalLabel;
    Edit* total;  // "列出數量:", preset "10"
    Label* categoryLabel;
    ComboBox* category;  // "類別:", empty until the caller fills it
    QPushButton* YesButton;
    QPushButton* NoButton;
    Action* YesAction;  // "確定 F10": OK when from is not later than to
    Action* NoAction;   // "取消 F12": Cancel
};
