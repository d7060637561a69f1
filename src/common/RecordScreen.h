#pragma once
// The frame of a screen that keeps a table's records one at a time (the
// catalogue, the members, stock-in): F1 help, F2-F5 through the records in
// the screen's order, F6 new, F7 delete, F8 change, F9 save, F10 find and
// F12 close, each an action bound to its button, and the panel of the four
// moves, which shows where the shown record stands in the order.
//
//   addNavigation({10, 512, 360, 36}, {0, 2}, 84, 32, 88);
//   addCommandButtons({10, 556}, 70, 32, 72);
//   addRecordCommands(this, helpButton, closeButton);  // calls this->helpActionExecute(), ...
#include "platform/forms/Form.h"

#include <QPushButton>
#include <QRect>

class RecordScreen : public Form {
public:
    using Form::Form;

    QWidget* navPanel = nullptr;
    QPushButton* pFirst = nullptr;
    QPushButton* pPrevious = nullptr;
    QPushButton* pNext = nullptr;
    QPushButton* pLast = nullptr;
    QPushButton* pInsert = nullptr;
    QPushButton* pDelete = nullptr;
    QPushButton* pUpdate = nullptr;
    QPushButton* pSave = nullptr;
    QPushButton* pSearch = nullptr;

    Action* helpAction = nullptr;
    Action* firstAction = nullptr;   // "首F2"
    Action* prevAction = nullptr;    // "上F3"
    Action* nextAction = nullptr;    // "下F4"
    Action* lastAction = nullptr;    // "尾F5"
    Action* insertAction = nullptr;  // "新增F6"
    Action* deleteAction = nullptr;  // "刪除F7"
    Action* updateAction = nullptr;  // "更改F8"
    Action* saveAction = nullptr;    // "儲存F9"
    Action* searchAction = nullptr;  // "尋找F10"
    Action* closeAction = nullptr;   // "退出F12"

protected:
    // The panel of the four moves at `where`, its buttons from `first`,
    // `width` x `height`, `step` apart.
    void addNavigation(QRect where, QPoint first, int width, int height, int step);
    // The insert, delete, update, save and search buttons in a row from `at`;
    // the x after the row.
    int addCommandButtons(QPoint at, int width, int height, int step);

    struct HelpCommand {
        const char* caption = "說明F1";
        bool buttonTakesCaption = true;
    };
    // The eleven actions, each bound to its button, calling the screen's
    // handlers of the same names (helpActionExecute, firstActionExecute, ...).
    // Delete, update and save are refused while what the screen shows is
    // unread (Form::refuseIfUnread).
    template <class Screen>
    void addRecordCommands(Screen* s, QPushButton* helpButton, QPushButton* closeButton, HelpCommand help) {
        addRecordActions(
            help, helpButton, closeButton,
            {[s] { s->helpActionExecute(); }, [s] { s->firstActionExecute(); }, [s] { s->prevActionExecute(); },
             [s] { s->nextActionExecute(); }, [s] { s->lastActionExecute(); }, [s] { s->insertActionExecute(); },
             [s] { s->deleteActionExecute(); }, [s] { s->updateActionExecute(); }, [s] { s->saveActionExecute(); },
             [s] { s->searchActionExecute(); }, [s] { s->closeActionExecute(); }});
    }
    // An overload, not a default argument: HelpCommand's initialisers may only
    // be used once the class is complete.
    template <class Screen>
    void addRecordCommands(Screen* s, QPushButton* helpButton, QPushButton* closeButton) {
        addRecordCommands(s, helpButton, closeButton, HelpCommand{});
    }

    // Browsing: the panel shown, the moves past the ends of the order off.
    void showNavigationEnds(bool atFirst, bool atLast);
    // No record shown: the panel shows while there are records, every move on.
    void showNavigationWithoutRecord(bool anyRecords);
    // Editing: the panel hidden and its moves off.
    void hideNavigation();
    // Browsing no record after what the screen showed could not be read
    // back (Form::shownUnread; the screen has emptied its fields): every
    // move on, 更改 offered so that it says why it is refused, delete and
    // save off.
    void browseUnread();

private:
    void addRecordActions(HelpCommand help, QPushButton* helpButton, QPushButton* closeButton,
                          const std::function<void()> (&handlers)[11]);
};
