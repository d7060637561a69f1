// The member screen's three tabs: which one is active and the deletion of
// their rows while a member is changed.
#include "common/Dialogs.h"
#include "common/PasswordGate.h"
#include "data/Cursors.h"
#include "members/MemberForm.h"

#include <QTabWidget>

MemberTabPage* TMemberForm::activeTab() const { return qobject_cast<MemberTabPage*>(PageControl1->currentWidget()); }

void TMemberForm::PageControl1Change() {
    MemberTabPage* tab = activeTab();
    deleteHistoryAction->setEnabled(mode_ == Mode::Updating && tab && tab->dataRows() > 0);
}

void TMemberForm::deleteHistoryActionExecute() {
    if (passwordGate(this, passwordDelete) == PasswordAnswer::Refused) return;
    MemberTabPage* tab = activeTab();
    if (!currentMember.isNull() && tab) {
        const GridRect selected = tab->grid->selection();
        if (selected.top < 1) return;
        const int n = selected.bottom - selected.top + 1;
        if (askYesNo(tabDeleteQuestion(tab->tab, n), this)) {
            removeTabRows(currentMember, tab->tab, selected.top, selected.bottom);
            kavorCursor<Member> member;
            if (Member* m = member.at(currentMember)) tab->load(*m);
        }
    }
    PageControl1Change();
}
