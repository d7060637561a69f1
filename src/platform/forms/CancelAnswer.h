#pragma once
// How the end of an event handler is told, and the forms layer's answer to a
// transaction the engine cancelled (a full disk, an I/O error). The event
// guard owns the cancel and its record (platform/db/EventGuard.h): whether
// the clerk has been told, whose entries it took. Every handler's end
// (runEventHandler, Form.h), and a failure told later (tellFailureLater),
// reads the guard's report once its scope has ended, and:
// - tells its failure, and the cancel when the clerk has not been told of it
//   yet: once, with the reason that what was entered is gone when it took
//   more than the failing handler's own writes;
// - closes every dialog of a screen command that has a cancel (a form the
//   command shows modally), whenever it was shown: each calls
//   entriesCancelled once, as soon as none of its handlers runs, and its
//   show ends with Cancel; its own handlers that could write (its show
//   hooks when shown after the cancel, its close query, FormClose) are not
//   run, since their writes could only be refused;
// - when its end ended the cancel (rolled back), has the screen whose
//   command wrote the entries it took show the file (showFileAfterCancel).

class Form;

// The rule for the dialogs above, applied at each end after its tell, and as
// a dialog's close query refuses (it may have met the cancel): the innermost
// dialog first; one running a handler closes as that handler ends.
void closeDialogsOfCancelledCommand();

// The screen named in the cancel's record shows the file: its answer
// (entriesCancelled) runs as a handler of its own. Should it fail (a read
// after the rollback, or the rollback's failure met again), what the screen
// shows is unread (Form::shownUnread), and its show-again, asked as that
// handler ends, shows nothing it could store.
void showFileAfterCancel(Form& screen);
