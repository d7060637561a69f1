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
//   command wrote the entries it took show the file (entriesCancelled).

class Form;

// The rule for the dialogs above, applied at each end after its tell, and as
// a dialog's close query refuses (it may have met the cancel): the innermost
// dialog first; one running a handler closes as that handler ends.
void closeDialogsOfCancelledCommand();
