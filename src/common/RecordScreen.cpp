#include "common/RecordScreen.h"

#include "platform/forms/Layout.h"

void RecordScreen::addNavigation(QRect where, QPoint first, int width, int height, int step) {
    navPanel = new QWidget(this);
    navPanel->setGeometry(where);
    QPoint at = first;
    for (QPushButton** b : {&pFirst, &pPrevious, &pNext, &pLast}) {
        *b = addButton(navPanel, at, width, height);
        at.rx() += step;
    }
}

int RecordScreen::addCommandButtons(QPoint at, int width, int height, int step) {
    for (QPushButton** b : {&pInsert, &pDelete, &pUpdate, &pSave, &pSearch}) {
        *b = addButton(this, at, width, height);
        at.rx() += step;
    }
    return at.x();
}

void RecordScreen::addRecordActions(HelpCommand help, QPushButton* helpButton, QPushButton* closeButton,
                                    const std::function<void()> (&handlers)[11]) {
    struct Command {
        Action* RecordScreen::*action;
        const char* caption;
        int key;
        QPushButton* RecordScreen::*button;
    };
    static const Command commands[] = {
        {&RecordScreen::firstAction, "首F2", Qt::Key_F2, &RecordScreen::pFirst},
        {&RecordScreen::prevAction, "上F3", Qt::Key_F3, &RecordScreen::pPrevious},
        {&RecordScreen::nextAction, "下F4", Qt::Key_F4, &RecordScreen::pNext},
        {&RecordScreen::lastAction, "尾F5", Qt::Key_F5, &RecordScreen::pLast},
        {&RecordScreen::insertAction, "新增F6", Qt::Key_F6, &RecordScreen::pInsert},
        {&RecordScreen::deleteAction, "刪除F7", Qt::Key_F7, &RecordScreen::pDelete},
        {&RecordScreen::updateAction, "更改F8", Qt::Key_F8, &RecordScreen::pUpdate},
        {&RecordScreen::saveAction, "儲存F9", Qt::Key_F9, &RecordScreen::pSave},
        {&RecordScreen::searchAction, "尋找F10", Qt::Key_F10, &RecordScreen::pSearch},
    };
    helpAction = addAction(help.caption, Qt::Key_F1, handlers[0]);
    if (helpButton) helpAction->bind(helpButton, help.buttonTakesCaption);
    // Delete, update and save act on the record shown: never on one the
    // screen could not read back (Form::shownUnread).
    auto onShown = [this](const std::function<void()>& handler) {
        return [this, handler] {
            refuseIfUnread();
            handler();
        };
    };
    int i = 1;
    for (const Command& c : commands) {
        const bool actsOnShown = c.action == &RecordScreen::deleteAction || c.action == &RecordScreen::updateAction ||
                                 c.action == &RecordScreen::saveAction;
        Action* a = addAction(c.caption, c.key, actsOnShown ? onShown(handlers[i]) : handlers[i]);
        ++i;
        this->*c.action = a;
        if (QPushButton* b = this->*c.button) a->bind(b);
    }
    closeAction = addAction("退出F12", Qt::Key_F12, handlers[10]);
    if (closeButton) closeAction->bind(closeButton);
}

void RecordScreen::showNavigationEnds(bool atFirst, bool atLast) {
    navPanel->show();
    firstAction->setEnabled(!atFirst);
    prevAction->setEnabled(!atFirst);
    nextAction->setEnabled(!atLast);
    lastAction->setEnabled(!atLast);
}

void RecordScreen::showNavigationWithoutRecord(bool anyRecords) {
    navPanel->setVisible(anyRecords);
    for (Action* a : {firstAction, prevAction, nextAction, lastAction}) a->setEnabled(true);
}

void RecordScreen::browseUnread() {
    showNavigationWithoutRecord(true);
    updateAction->setEnabled(true);
    for (Action* a : {deleteAction, saveAction}) a->setEnabled(false);
}

void RecordScreen::hideNavigation() {
    navPanel->hide();
    for (Action* a : {firstAction, prevAction, nextAction, lastAction}) a->setEnabled(false);
}
