#include "platform/forms/CancelAnswer.h"

#include "platform/db/EventGuard.h"
#include "platform/db/EventHooks.h"
#include "platform/db/Exception.h"
#include "platform/forms/Form.h"

#include <QApplication>
#include <QTimer>

#include <algorithm>
#include <exception>
#include <vector>

namespace {
// How a handler ended (or a failure caught outside any handler), as the clerk
// is told it. A cancel is told once, by the first end after it.
enum class HandlerEnd {
    Succeeded,               // nothing to tell
    Failed,                  // its error
    MetCancel,               // it failed on a loss not told yet: its error, with the reason that what
                             // was entered is gone when the cancel took more than its own writes
    UntoldCancel,            // a cancel not told yet that its error does not tell (the failure was
                             // caught, a write refused): the reason that what was entered is gone
    RefusedAfterToldCancel,  // a write refused by a cancel told while it ran: nothing more
    RefusedByEarlierCancel,  // a write refused by a cancel that came before it began: the refusal
};

// What a handler's end has to tell.
struct Failure {
    bool failed = false;
    // A write or commit the cancel refused.
    bool refused = false;
    // A cancel that came before the handler began and is not ended yet.
    bool cancelledBefore = false;
    std::string error;

    void fail(const std::exception_ptr& e) {
        failed = true;
        refused = false;
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& x) {
            error = exceptionDisplayText(x);
            const auto* db = dynamic_cast<const dbException*>(&x);
            refused = db && db->getErrCode() == dbException::TransactionCancelled;
        } catch (...) {
            error = "未知的錯誤.";
        }
    }
};

HandlerEnd endOf(const Failure& f) {
    if (dbLatestCancel().untold())
        return f.failed && !f.refused ? HandlerEnd::MetCancel : HandlerEnd::UntoldCancel;
    if (!f.failed) return HandlerEnd::Succeeded;
    if (!f.refused) return HandlerEnd::Failed;
    return f.cancelledBefore ? HandlerEnd::RefusedByEarlierCancel : HandlerEnd::RefusedAfterToldCancel;
}

void tell(const Failure& f) {
    const std::string lost = exceptionDisplayText(std::string(dbLostEntriesReason));
    switch (endOf(f)) {
        case HandlerEnd::Succeeded:
        case HandlerEnd::RefusedAfterToldCancel:
            return;
        case HandlerEnd::Failed:
        case HandlerEnd::RefusedByEarlierCancel:
            showExceptionMessage(f.error);
            return;
        case HandlerEnd::MetCancel: {
            const bool tookEarlier = dbLatestCancel().tookEarlierEntries;
            dbCancelTold();
            showExceptionMessage(tookEarlier ? f.error + "\n" + lost : f.error);
            return;
        }
        case HandlerEnd::UntoldCancel:
            dbCancelTold();
            showExceptionMessage("資料庫錯誤.\n" + lost);
            return;
    }
}

// The answer of every end, once its scope has ended: what `ended` reports
// that it ended, and what the failure leaves to tell.
void answer(Failure& f, const dbEnded& ended) {
    // What the store raised ending the cancel is told in place of the
    // failure that met it.
    if (ended.cancel && ended.failure) f.fail(ended.failure);
    tell(f);
    closeDialogsOfCancelledCommand();
    if (!ended.cancel) return;
    if (auto* screen = const_cast<Form*>(static_cast<const Form*>(dbLatestCancel().entriesOf)))
        showFileAfterCancel(*screen);
}
}  // namespace

// Nothing more of the command is stored: its dialogs close as their cancel
// does. Qt holds the windows; a form knows whether the command shows it.
void closeDialogsOfCancelledCommand() {
    if (!dbScreenCommandRuns() || !dbTransactionCancelled()) return;
    auto ofCommand = [](const Form* f) { return f->isShowingModal() && f->commandShowDepth_ > 0; };
    std::vector<QPointer<Form>> dialogs;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* f = qobject_cast<Form*>(w); f && ofCommand(f)) dialogs.emplace_back(f);
    std::sort(dialogs.begin(), dialogs.end(), [](const QPointer<Form>& a, const QPointer<Form>& b) {
        return a->commandShowDepth_ > b->commandShowDepth_;
    });
    for (const QPointer<Form>& dialog : dialogs) {
        // One running a handler closes as that handler ends.
        if (!dialog || !ofCommand(dialog) || dialog->busy_ > 0) continue;
        Form* f = dialog;
        // Once: it is no longer a dialog awaiting the cancel.
        f->commandShowDepth_ = 0;
        f->closeForCancel();
    }
}

void showFileAfterCancel(Form& screen) {
    screen.dispatch([&screen] {
        try {
            screen.entriesCancelled();
        } catch (...) {
            screen.shownUnread_ = true;
            throw;
        }
    });
}

bool runEventHandler(const std::function<void()>& handler) {
    Failure failure;
    failure.cancelledBefore = dbTransactionCancelled();
    dbEnded ended;
    try {
        // The scope ends before the message shows, so the handler's writes
        // are already undone while the user reads it.
        dbEventScope scope(&ended);
        try {
            handler();
            scope.succeeded();
        } catch (...) {
            failure.fail(std::current_exception());
        }
    } catch (const std::exception& e) {
        // The store could not end what the handler wrote.
        if (!failure.failed) failure.error = exceptionDisplayText(e);
        failure.failed = true;
    }
    answer(failure, ended);
    return !failure.failed;
}

void tellFailureLater(QObject* context, const std::string& error) {
    const bool cancelUntold = dbLatestCancel().untold();
    QTimer::singleShot(0, context, [error, cancelUntold] {
        Failure failure;
        // A handler's end that told the cancel this failure met meanwhile
        // said it all: cancels are told in turn, each before the next can come.
        failure.failed = !(cancelUntold && dbLatestCancel().told);
        failure.error = error;
        answer(failure, dbEndCancelBetweenCommands());
    });
}
