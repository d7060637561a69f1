#pragma once
// The main menu: the shop's name and the large buttons of every part of the
// program. It is the one window between start-up and shutdown; every screen
// it opens is modal, created with the menu as owner and deleted after it
// closes.
//
//   TKavBookstoreForm menu;
//   if (int code = menu.startUp()) return code;   // a failed step: exit code 1
//   menu.show();                                  // first-show check (setup wizard)
//   ... the event loop runs until the menu's closing sequence emits closed()
#include "app/CounterHandOver.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"

#include <QToolButton>

#include <string>

class TKavBookstoreForm : public Form {
    Q_OBJECT

public:
    // The menu's layout; the start-up sequence is startUp().
    explicit TKavBookstoreForm(QWidget* owner = nullptr);

    // The start-up sequence: edition guard, old data file, start folder, the
    // database, the settings record with its upgrade and daily backup, the
    // action rules and the lending-only layout. 0 when the menu may be shown;
    // otherwise the process's exit code (1), after the step's message.
    int startUp();

    // Enables each action by the data: catalogue with a rental category,
    // members with a member category, lending with both; returns, holds and
    // reports follow lending, and so do stock-in and sales when withSales.
    void applyActionRules(bool withSales);
    // Lending only: no stock-in or sales; help and shelf moving close the gap.
    void applyLendingOnlyLayout();

    // ----- the actions' handlers ------------------------------------------------
    void lendBookExecute();
    void returnBookExecute();
    void holdBookExecute();
    void reportExecute();
    void bookstoreExecute();
    void memberExecute();
    void systemExecute();
    void backupActionExecute();
    void inActionExecute();
    void outActionExecute();
    void enterActionExecute();
    void helpActionExecute();
    void exitButtonExecute();

    // The counters' remembered cash-only tick.
    bool cashOnly = false;

    Label* registerName;

    Action* lendBook;
    Action* returnBook;
    Action* holdBook;
    Action* report;
    Action* bookstore;
    Action* member;
    Action* system;
    Action* backupAction;
    Action* inAction;
    Action* outAction;
    Action* enterAction;
    Action* helpAction;
    Action* exitButton;

    QToolButton* BitBtn2;  // lending
    QToolButton* BitBtn1;  // returns
    QToolButton* BitBtn3;  // holds
    QToolButton* BitBtn4;  // reports
    QToolButton* BitBtn5;  // catalogue
    QToolButton* BitBtn6;  // members
    QToolButton* BitBtn7;  // settings
    QToolButton* backupButton;
    QToolButton* inButton;
    QToolButton* outButton;
    QToolButton* enterHouse;
    QToolButton* helpButton;
    QToolButton* BitBtn8;  // exit

signals:
    // The closing sequence has run: the program may end.
    void closed();

protected:
    void FormShow() override;
    bool FormCloseQuery() override;
    void FormClose() override;

private:
    // False while the menu backup runs: the actions then do nothing.
    bool idle() const;
    // Shows one counter of the hand-over loop; its modal result.
    int showCounter(CounterKind kind, bool& isCash);
    // The first-run setup wizard.
    void runSetupWizard();
    // Start-up from the open database on; throws what the engine throws.
    void startWithDatabase();
    void dailyBackup();
    bool closedDown_ = false;
};
