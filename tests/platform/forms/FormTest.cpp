#include "platform/db/EventGuard.h"
#include "platform/db/EventHooks.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/forms/StringGrid.h"
#include "platform/text/Convert.h"
#include "platform/db/Exception.h"
#include "support/FormDriver.h"
#include "support/ModalScript.h"

#include <gtest/gtest.h>
#include <gtest/gtest-spi.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>
#include <tuple>
#include <utility>
#include <stdexcept>
#include <vector>

namespace {

// A small screen: two edits, a grid, two actions with buttons.
class DemoForm : public Form {
public:
    explicit DemoForm(QWidget* owner = nullptr) : Form(owner) {
        setCaption("示範");
        auto* layout = new QVBoxLayout(this);
        first = new Edit(this, FieldKind::Text);
        second = new Edit(this, FieldKind::Text);
        grid = new StringGrid(this);
        saveButton = new QPushButton(this);
        closeButton = new QPushButton(this);
        for (QWidget* w : std::initializer_list<QWidget*>{first, second, grid, saveButton, closeButton})
            layout->addWidget(w);
        saveAction = addAction("儲存F9", Qt::Key_F9, [this] { ++saves; });
        saveAction->bind(saveButton);
        closeAction = addAction("退出F12", Qt::Key_F12, [this] { setModalResult(mrCancel); });
        closeAction->bind(closeButton);
    }

    bool FormCloseQuery() override {
        ++queries;
        return allowClose;
    }
    void FormShow() override { ++shows; }
    void FormFirstShow() override { ++firstShows; }

    Edit* first;
    Edit* second;
    StringGrid* grid;
    QPushButton* saveButton;
    QPushButton* closeButton;
    Action* saveAction;
    Action* closeAction;
    int saves = 0;
    int queries = 0;
    int shows = 0;
    int firstShows = 0;
    bool allowClose = true;
};

// Counts the handlers the event guard sees, and how they ended.
struct GuardProbe : dbEventParticipant {
    GuardProbe() { dbRegisterEventParticipant(this); }
    ~GuardProbe() override { dbUnregisterEventParticipant(this); }
    void eventBegun(int) override { ++begun; }
    void eventEnded(int, bool failed) override { failed ? ++failures : ++successes; }
    int begun = 0, successes = 0, failures = 0;
};

TEST(FormActions, FunctionKeyReachesEnabledActionWhateverHasTheFocus) {
    DemoForm f;
    pressKey(f.first, Qt::Key_F9);
    pressKey(f.grid, Qt::Key_F9);
    EXPECT_EQ(f.saves, 2);

    f.saveButton->hide();  // a hidden button does not hide its action's key
    pressKey(f.second, Qt::Key_F9);
    EXPECT_EQ(f.saves, 3);

    f.saveAction->setEnabled(false);
    EXPECT_FALSE(f.saveButton->isEnabled());
    pressKey(f.first, Qt::Key_F9);
    EXPECT_EQ(f.saves, 3);
    EXPECT_EQ(f.first->text(), "");  // the key of a disabled action does nothing at all

    pressKey(f.first, Qt::Key_F9, Qt::ShiftModifier);  // another key
    EXPECT_EQ(f.saves, 3);

    // A message box over the form is not the form: its keys stay there.
    f.saveAction->setEnabled(true);
    QMessageBox box(&f);
    pressKey(&box, Qt::Key_F9);
    EXPECT_EQ(f.saves, 3);
}

TEST(FormActions, EnterOnAFocusedButtonPressesIt) {
    DemoForm f;
    f.show();
    pressKey(f.saveButton, Qt::Key_Return);
    EXPECT_EQ(f.saves, 1);
}

TEST(FormActions, ButtonRunsActionAndShowsItsCaption) {
    DemoForm f;
    EXPECT_EQ(f.saveButton->text().toStdString(), "儲存F9");
    EXPECT_TRUE(clickButton(f.saveButton));
    EXPECT_EQ(f.saves, 1);
    f.saveAction->setCaption("存F9");
    EXPECT_EQ(f.saveButton->text().toStdString(), "存F9");
    f.saveAction->setEnabled(false);
    EXPECT_FALSE(clickButton(f.saveButton));
    EXPECT_EQ(f.saves, 1);
}

TEST(FormKeys, HandlerSeesEnterTabUpDownFirstAndSaysWhetherConsumed) {
    DemoForm f;
    f.show();
    std::vector<int> seen;
    f.onKey(f.first, [&](const KeyPress& k) {
        seen.push_back(k.key);
        if (k.isEnter()) {
            f.second->setFocus();
            return true;
        }
        return k.key == Qt::Key_Up;  // Up consumed, Tab and Down passed on
    });
    f.first->setFocus();
    pressKey(f.first, Qt::Key_Return);
    EXPECT_EQ(f.focusWidget(), f.second);

    pressKey(f.first, Qt::Key_Tab);  // not consumed: Qt moves the focus on
    EXPECT_EQ(f.focusWidget(), f.second);
    pressKey(f.first, Qt::Key_Up);
    pressKey(f.first, Qt::Key_Down);
    EXPECT_EQ(seen, (std::vector<int>{Qt::Key_Return, Qt::Key_Tab, Qt::Key_Up, Qt::Key_Down}));

    // Typed characters reach the handler too; a consumed one is not typed.
    f.onKey(f.second, [](const KeyPress& k) { return !(k.text >= "0" && k.text <= "9"); });
    typeInto(f.second, "a1b2");
    EXPECT_EQ(f.second->text(), "12");
}

TEST(FormKeys, ConsumedTabKeepsTheFocus) {
    DemoForm f;
    f.show();
    f.onKey(f.first, [](const KeyPress& k) { return k.isTab(); });
    pressKey(f.first, Qt::Key_Tab);
    EXPECT_EQ(f.focusWidget(), f.first);
}

// An error that ends a field's key changes nothing: Qt does not act on the
// key either, and the field is ready for the value again, focused with its
// text selected; a grid cell being edited shows its text from before the edit.
TEST(FormKeys, AFieldWhoseKeyFailedIsReadyToTypeAgain) {
    DemoForm f;
    f.resize(400, 400);
    f.grid->setEditable(true);
    f.grid->setCell(1, 1, "5");
    f.show();
    ModalScript script;
    f.onKey(f.first, [&](const KeyPress& k) {
        if (k.isTab()) (void)strToInt(f.first->text());
        return false;
    });
    script.expectError("'x' 不是有效的整數.");
    typeInto(f.first, "x");
    pressKey(f.first, Qt::Key_Tab);
    script.verifyAllShown();
    EXPECT_EQ(f.focusWidget(), f.first);
    EXPECT_EQ(f.first->selectedText().toStdString(), "x");

    std::vector<int> applied;
    f.onKey(f.grid, [&](const KeyPress& k) {
        if (k.isEnter()) applied.push_back(strToInt(f.grid->cell(1, 1)));
        return false;
    });
    f.grid->moveTo(1, 1);
    script.expectError("'7y' 不是有效的整數.");
    typeInto(f.grid, "7y");
    pressKey(f.grid, Qt::Key_Return);
    script.verifyAllShown();
    EXPECT_EQ(f.grid->cell(1, 1), "5");
    ASSERT_TRUE(f.grid->isEditing());
    EXPECT_EQ(f.grid->editor()->selectedText().toStdString(), "5");
    typeKeys(&f, "8");
    pressKey(&f, Qt::Key_Return);
    EXPECT_EQ(applied, std::vector<int>{8});
    EXPECT_FALSE(f.grid->isEditing());
}

// A command that fails never leaves the focus on no control: back where it
// was, or, where that can take it no more, on the first in Tab order.
TEST(FormKeys, ACommandThatFailsLeavesTheFocusOnAControl) {
    const std::vector<std::tuple<std::string, std::function<void(DemoForm&)>, int>> cases{
        {"focus cleared", [](DemoForm& f) { f.second->clearFocus(); }, 2},
        {"focus cleared, its field disabled",
         [](DemoForm& f) {
             f.second->clearFocus();
             f.second->setEnabled(false);
         },
         1},
    };
    for (const auto& [name, change, expected] : cases) {
        DemoForm f;
        f.show();
        ModalScript script;
        f.addAction("測試F5", Qt::Key_F5, [&f, change = change] {
            change(f);
            throw std::runtime_error("失敗");
        });
        f.second->setFocus();
        script.expectError("失敗.");
        pressKey(&f, Qt::Key_F5);
        script.verifyAllShown();
        EXPECT_EQ(f.focusWidget(), expected == 1 ? static_cast<QWidget*>(f.first) : f.second) << name;
    }
}

TEST(FormKeys, GridKeysGoToItsHandlerAndItsOwnMoves) {
    DemoForm f;
    f.grid->setRowCount(4);
    f.grid->setRowSelect(true);
    f.show();
    int enters = 0;
    f.onKey(f.grid, [&](const KeyPress& k) {
        if (k.isEnter()) ++enters;
        return k.isEnter();
    });
    pressKey(f.grid, Qt::Key_Down);
    EXPECT_EQ(f.grid->row(), 2);
    pressKey(f.grid, Qt::Key_Return);
    EXPECT_EQ(enters, 1);
    pressKey(f.grid, Qt::Key_F9);
    EXPECT_EQ(f.saves, 1);
}

TEST(FormModal, ScriptedShowRunsHooksAndReturnsTheResult) {
    DemoForm f;
    ModalScript script;
    script.expectForm<DemoForm>([](DemoForm& d) {
        EXPECT_TRUE(d.isVisible());
        pressKey(d.first, Qt::Key_F12);  // the form closes itself
    });
    script.expectForm<DemoForm>([](DemoForm&) { return mrOk; });
    EXPECT_EQ(f.ShowModal(), mrCancel);
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(f.ShowModal(), mrOk);
    script.verifyAllShown();
    EXPECT_EQ(f.firstShows, 1);
    EXPECT_EQ(f.shows, 2);
    EXPECT_EQ(f.queries, 2);
}

TEST(FormModal, CloseQueryCanRefuseAndTheResultGoesBackToNone) {
    DemoForm f;
    ModalScript script;
    script.expectForm<DemoForm>([](DemoForm& d) {
        d.allowClose = false;
        pressKey(d.first, Qt::Key_F12);
        EXPECT_TRUE(d.isShowingModal());
        EXPECT_EQ(d.modalResult(), mrNone);
        d.allowClose = true;
        d.closeForm();  // closing a modal form is a cancel
    });
    EXPECT_EQ(f.ShowModal(), mrCancel);
    EXPECT_EQ(f.queries, 2);
}

TEST(FormModal, ResultEndsTheShowOnlyAfterTheHandlerReturns) {
    DemoForm f;
    bool ranOn = false;
    f.saveAction->setHandler([&] {
        f.setModalResult(mrOk);
        ranOn = f.isShowingModal();  // still showing: the close comes after the handler
    });
    ModalScript script;
    script.expectForm<DemoForm>([](DemoForm& d) { pressKey(d.first, Qt::Key_F9); });
    EXPECT_EQ(f.ShowModal(), mrOk);
    EXPECT_TRUE(ranOn);
}

TEST(FormModal, WindowCloseBoxIsACancelThatAsksTheQuery) {
    DemoForm f;
    ModalScript script;
    script.expectForm<DemoForm>([](DemoForm& d) { d.close(); });
    EXPECT_EQ(f.ShowModal(), mrCancel);
    EXPECT_EQ(f.queries, 1);
}

// The program's own modal loop (no script): a key pressed while it runs ends
// it, and so does a result set by the show hook before the loop has started.
TEST(FormModal, RealModalLoopEndsWithTheResult) {
    ModalHandler* scripted = setModalHandler(nullptr);
    {
        DemoForm f;
        QTimer::singleShot(0, &f, [&] { pressKey(f.first, Qt::Key_F12); });
        QTimer::singleShot(5000, &f, [&] {
            ADD_FAILURE() << "the modal loop did not end";
            f.hide();
        });
        EXPECT_EQ(f.ShowModal(), mrCancel);
        EXPECT_FALSE(f.isVisible());
    }
    {
        struct ClosesAtOnce : DemoForm {
            void FormShow() override { setModalResult(mrOk); }
        } f;
        QTimer::singleShot(5000, &f, [&] {
            ADD_FAILURE() << "the modal loop did not end";
            f.hide();
        });
        EXPECT_EQ(f.ShowModal(), mrOk);
    }
    setModalHandler(scripted);
}

TEST(FormModal, MaximisesOnlyOnAnExactly800By600Screen) {
    EXPECT_TRUE(Form::isSmallScreen(QSize(800, 600)));
    for (QSize other : {QSize(800, 800), QSize(1024, 768), QSize(640, 480), QSize(600, 800)})
        EXPECT_FALSE(Form::isSmallScreen(other));
    // The offscreen test screen is 800 x 800.
    DemoForm f;
    f.maximiseOnSmallScreen();
    EXPECT_EQ(bool(f.windowState() & Qt::WindowMaximized), Form::isSmallScreen());
}

TEST(FormErrors, AStoreThatCannotEndTheHandlerIsShown) {
    struct Failing : dbEventParticipant {
        Failing() { dbRegisterEventParticipant(this); }
        ~Failing() override { dbUnregisterEventParticipant(this); }
        void eventBegun(int) override {}
        void eventEnded(int, bool) override {
            throw dbException(dbException::FileError, "Cannot end a handler's savepoint: disk I/O error", 10,
                              "disk I/O error");
        }
    } failing;
    DemoForm f;
    f.saveAction->setHandler([] {});
    ModalScript script;
    script.expectError("資料庫錯誤.\ndisk I/O error.");
    EXPECT_FALSE(f.saveAction->execute());
    script.verifyAllShown();
    EXPECT_EQ(dbEventDepth(), 0);
}

// A store whose engine cancels the open transaction on demand.
struct CancellingStore : dbEventParticipant {
    CancellingStore() { dbRegisterEventParticipant(this); }
    ~CancellingStore() override { dbUnregisterEventParticipant(this); }
    void eventBegun(int) override {}
    void eventEnded(int, bool) override {}
    bool transactionCancelled() const override { return cancelled; }
    bool holdsEntries() const override { return entries; }
    void endCancelledTransaction() override {
        cancelled = false;
        ++rollbacks;
        rolledBackAtDepth = dbEventDepth();
    }
    [[noreturn]] void cancel(bool tookEarlier, bool tookScreens) {
        cancelled = true;
        entries = false;
        dbNoteCancel(tookEarlier, tookScreens);
        throw dbException(dbException::FileError, "COMMIT: database or disk is full", 13, "磁碟已滿");
    }
    // A write: pending until a commit, refused after a cancel.
    void write() {
        if (cancelled) {
            ++refusedWrites;
            throw dbException(dbException::TransactionCancelled, "cancelled", 0, dbLostEntriesReason);
        }
        entries = true;
    }
    bool cancelled = false;
    bool entries = false;
    int refusedWrites = 0;
    int rollbacks = 0;
    int rolledBackAtDepth = -1;
};

// Counts its calls, and the store's rollbacks it saw.
class CancelCountingForm : public DemoForm {
public:
    explicit CancelCountingForm(const CancellingStore& s) : store(s) {}
    void entriesCancelled() override {
        ++cancelsShown;
        rollbacksSeen = store.rollbacks;
        DemoForm::entriesCancelled();
    }
    const CancellingStore& store;
    int cancelsShown = 0;
    int rollbacksSeen = -1;
};

// A screen is shown by the main menu from inside the menu's handler, which
// hosts it and runs on while it is open: its commands run one level deeper.
void asTheMenuShowsIt(const std::function<void()>& screenOpen) {
    ASSERT_TRUE(runEventHandler([&] {
        dbHostScreens();
        screenOpen();
    }));
}

// The engine cancels the transaction inside a dialog opened by a screen's
// command, with the screen's entries: the clerk is told once, with the
// reason; the dialog closes as its cancel does; the command's write
// afterwards is refused without a second box; the transaction is rolled back
// once the command has ended (not under it, and not only when the menu's
// handler ends); then the screen shows the file again. The same for a cancel
// in a close handler. A handler that swallowed the failure still tells it.
TEST(FormErrors, ATransactionTheEngineCancelledIsToldOnceAndEndedOnceTheScreensCommandHasEnded) {
    CancellingStore store;
    asTheMenuShowsIt([&] {
        CancelCountingForm screen(store);
        CancelCountingForm dialog(store);
        screen.saveAction->setHandler([&] { store.write(); });  // a scan, say
        EXPECT_TRUE(screen.saveAction->execute());
        int dialogResult = mrNone;
        bool writeRefused = false;
        screen.saveAction->setHandler([&] {
            dialogResult = dialog.ShowModal();
            EXPECT_EQ(store.rollbacks, 0) << "rolled back under the command that opened the dialog";
            try {
                store.write();
            } catch (const dbException&) {
                writeRefused = true;
                throw;
            }
        });
        dialog.saveAction->setHandler([&] { store.cancel(true, true); });
        ModalScript script;
        script.expectForm<CancelCountingForm>([](CancelCountingForm& d) { pressKey(d.first, Qt::Key_F9); });
        script.expectError("資料庫錯誤.\n磁碟已滿.\n未儲存的資料已經取消, 請重新輸入.");
        EXPECT_FALSE(screen.saveAction->execute());
        script.verifyAllShown();
        EXPECT_EQ(dialogResult, mrCancel);
        EXPECT_TRUE(writeRefused);
        EXPECT_EQ(dialog.cancelsShown, 1);
        EXPECT_EQ(screen.cancelsShown, 1);
        EXPECT_EQ(screen.rollbacksSeen, 1) << "the screen showed the file before the rollback";
        EXPECT_EQ(store.rollbacks, 1);
        EXPECT_EQ(store.rolledBackAtDepth, 1);

        // Later handlers tell nothing more.
        screen.saveAction->setHandler([&] { store.write(); });
        EXPECT_TRUE(screen.saveAction->execute());
        EXPECT_EQ(screen.cancelsShown, 1);

        screen.saveAction->setHandler([&] {
            try {
                store.cancel(true, true);
            } catch (const dbException&) {
            }
        });
        script.expectError("資料庫錯誤.\n未儲存的資料已經取消, 請重新輸入.");
        EXPECT_TRUE(screen.saveAction->execute());
        script.verifyAllShown();
        EXPECT_EQ(screen.cancelsShown, 2);
        EXPECT_EQ(store.rollbacks, 2);

        // A cancel while the screen closes: it stays open, showing the file.
        struct ClosingScreen : CancelCountingForm {
            using CancelCountingForm::CancelCountingForm;
            bool FormCloseQuery() override {
                if (queries++ == 0) const_cast<CancellingStore&>(store).cancel(true, true);
                return true;
            }
        } closing(store);
        closing.saveAction->setHandler([&] { store.write(); });
        script.expectForm<ClosingScreen>([&](ClosingScreen& f) {
            pressKey(f.first, Qt::Key_F9);
            pressKey(f.first, Qt::Key_F12);
            EXPECT_EQ(store.rollbacks, 3);
            EXPECT_TRUE(f.isShowingModal());
            pressKey(f.first, Qt::Key_F12);
        });
        script.expectError("資料庫錯誤.\n磁碟已滿.\n未儲存的資料已經取消, 請重新輸入.");
        EXPECT_EQ(closing.ShowModal(), mrCancel);
        script.verifyAllShown();
        EXPECT_EQ(store.rollbacks, 3);
        EXPECT_EQ(store.rolledBackAtDepth, 1);
        EXPECT_EQ(closing.cancelsShown, 1);
    });
    EXPECT_EQ(dbEventDepth(), 0);
}

// Every dialog of a command that has a cancel closes as its cancel does, as
// soon as none of its handlers runs: one whose key met it as the key's
// handler ends; one the command shows once its cancel has been told at its
// show, before the clerk can act in it; one whose close query or FormClose
// met it as that ends. Its show gives Cancel, the clerk sees the cancel's one
// box, and none of its own handlers that would write runs after the cancel:
// its show hook, close query and FormClose here each write.
TEST(FormErrors, EveryDialogOfACommandThatHasACancelClosesWithCancelWritingNothingMore) {
    const std::string lost = "資料庫錯誤.\n磁碟已滿.\n未儲存的資料已經取消, 請重新輸入.";
    enum class Met { ByItsKey, BeforeItsShow, ByItsCloseQuery, ByItsCloseQueryQuietly, ByItsFormClose };
    struct Dialog : CancelCountingForm {
        using CancelCountingForm::CancelCountingForm;
        CancellingStore& writes() { return const_cast<CancellingStore&>(store); }
        void FormShow() override {
            ++shows;
            writes().write();
        }
        bool FormCloseQuery() override {
            if (queries++ == 0 && met == Met::ByItsCloseQueryQuietly) {
                // It met the cancel, kept the error to itself and lets the dialog close.
                try {
                    writes().cancel(true, true);
                } catch (const dbException&) {
                }
                return true;
            }
            if (queries == 1 && met == Met::ByItsCloseQuery) writes().cancel(true, true);
            writes().write();
            return true;
        }
        void FormClose() override {
            if (closes++ == 0 && met == Met::ByItsFormClose) writes().cancel(true, true);
            writes().write();
        }
        Met met = Met::ByItsKey;
        int closes = 0;
    };
    const struct Case {
        const char* name;
        Met met;
        int shows, queries, closes, answers;  // its hooks run, and its answers to the cancel
    } cases[] = {
        {"its key met it", Met::ByItsKey, 1, 0, 0, 1},
        {"shown after the tell", Met::BeforeItsShow, 0, 0, 0, 1},
        {"its close query met it", Met::ByItsCloseQuery, 1, 1, 0, 1},
        {"its close query met it and let it close", Met::ByItsCloseQueryQuietly, 1, 1, 0, 1},
        {"its FormClose met it", Met::ByItsFormClose, 1, 1, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CancellingStore store;
        asTheMenuShowsIt([&] {
            CancelCountingForm screen(store);
            CancelCountingForm metIt(store);
            Dialog dialog(store);
            dialog.met = c.met;
            metIt.saveAction->setHandler([&] { store.cancel(true, true); });
            dialog.saveAction->setHandler([&] {
                if (c.met == Met::ByItsKey) store.cancel(true, true);
                store.write();
            });
            int result = mrNone;
            screen.saveAction->setHandler([&] {
                if (c.met == Met::BeforeItsShow) metIt.ShowModal();
                result = dialog.ShowModal();
            });
            ModalScript script;
            switch (c.met) {
                case Met::ByItsKey:
                    script.expectForm<Dialog>([](Dialog& d) { pressKey(d.first, Qt::Key_F9); });
                    script.expectError(lost);
                    break;
                case Met::BeforeItsShow:
                    script.expectForm<CancelCountingForm>([](CancelCountingForm& d) { pressKey(d.first, Qt::Key_F9); });
                    script.expectError(lost);
                    script.expectForm<Dialog>([](Dialog& d) {
                        pressKey(d.first, Qt::Key_F9);
                        return mrOk;
                    });
                    break;
                case Met::ByItsCloseQuery:
                case Met::ByItsFormClose:
                    script.expectForm<Dialog>([](Dialog&) { return mrOk; });
                    script.expectError(lost);
                    break;
                case Met::ByItsCloseQueryQuietly:
                    // The box cannot name the reason the query kept.
                    script.expectForm<Dialog>([](Dialog&) { return mrOk; });
                    script.expectError("資料庫錯誤.\n未儲存的資料已經取消, 請重新輸入.");
                    break;
            }
            EXPECT_TRUE(screen.saveAction->execute());
            script.verifyAllShown();
            EXPECT_EQ(result, mrCancel);
            EXPECT_EQ(std::tuple(dialog.shows, dialog.queries, dialog.closes, dialog.cancelsShown),
                      std::tuple(c.shows, c.queries, c.closes, c.answers));
            EXPECT_EQ(store.refusedWrites, 0);
            EXPECT_FALSE(store.entries);
            EXPECT_EQ(store.rollbacks, 1);
        });
    }
    EXPECT_EQ(dbEventDepth(), 0);
}

// Who shows the file again after a cancel: a dialog of the command that met
// it closes, whether its handler or its paint met it; the screen whose
// commands wrote the entries it took shows the file once the command has
// ended and the transaction is rolled back, never for a cancel that took
// only the command's own, and only then when the screen's own handler run
// inside its command (a list's row handler, a signal of its control) met it;
// a cancel met between commands (outside any handler, at the host's depth)
// refuses the next command's write with a box and ends with it, or ends as a
// paint's failure is told, and the screen that wrote the entries shows the
// file, not another form shown beside it that ran a command since.
TEST(FormErrors, TheScreenThatHeldTheEntriesACancelTookShowsTheFile) {
    enum class Where { Command, BetweenCommands, ScreensOwnHandler, DialogsPaint, PaintBesideTheScreen };
    const std::string lost = "資料庫錯誤.\n磁碟已滿.\n未儲存的資料已經取消, 請重新輸入.";
    struct Case {
        const char* name;
        bool screenWroteBefore;
        bool tookScreens;
        Where where;
        std::vector<std::string> boxes;
        int screenShows;
    } cases[] = {
        {"the command's own entries", false, false, Where::Command, {"資料庫錯誤.\n磁碟已滿."}, 0},
        {"entries of the screen's earlier commands", true, true, Where::Command, {lost}, 1},
        {"met between the screen's commands", true, true, Where::BetweenCommands,
         {"資料庫錯誤.\n未儲存的資料已經取消, 請重新輸入."}, 1},
        {"met by the screen's own handler inside its command", true, true, Where::ScreensOwnHandler, {lost}, 1},
        {"met by a paint of the command's dialog", true, true, Where::DialogsPaint, {lost}, 1},
        {"met by a paint of a form shown beside the screen", true, true, Where::PaintBesideTheScreen, {lost}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CancellingStore store;
        asTheMenuShowsIt([&] {
            CancelCountingForm screen(store);
            CancelCountingForm other(store);  // the command's dialog, or a form beside the screen
            // A grid whose first paint meets the cancel; the store's failure is told after the paint.
            auto paintMeetsTheCancel = [&](StringGrid* grid) {
                bool met = false;
                grid->setRowCount(3);
                grid->setCellSource([&, met](int, int) mutable -> std::string {
                    if (!std::exchange(met, true)) store.cancel(c.tookScreens, c.tookScreens);
                    return "";
                });
                grid->viewport()->grab();
                QApplication::processEvents();
            };
            if (c.screenWroteBefore) {
                screen.saveAction->setHandler([&] { store.write(); });
                EXPECT_TRUE(screen.saveAction->execute());
            }
            ModalScript script;
            int dialogResult = mrNone;
            if (c.where == Where::DialogsPaint)
                script.expectForm<CancelCountingForm>([&](CancelCountingForm& d) { paintMeetsTheCancel(d.grid); });
            for (const std::string& box : c.boxes) script.expectError(box);
            switch (c.where) {
                case Where::Command:
                    screen.saveAction->setHandler([&] {
                        store.write();
                        store.cancel(c.tookScreens, c.tookScreens);
                    });
                    break;
                case Where::BetweenCommands:
                    try {
                        store.cancel(c.tookScreens, c.tookScreens);
                    } catch (const dbException&) {
                    }
                    screen.saveAction->setHandler([&] { store.write(); });
                    break;
                case Where::ScreensOwnHandler:
                    screen.saveAction->setHandler([&] {
                        store.write();
                        screen.dispatch([&] { store.cancel(c.tookScreens, c.tookScreens); });
                        store.write();
                    });
                    break;
                case Where::DialogsPaint:
                    screen.saveAction->setHandler([&] {
                        dialogResult = other.ShowModal();
                        store.write();
                    });
                    break;
                case Where::PaintBesideTheScreen:
                    other.show();
                    EXPECT_TRUE(other.saveAction->execute());  // a command of its own while the entries are pending
                    paintMeetsTheCancel(other.grid);
                    break;
            }
            if (c.where != Where::PaintBesideTheScreen) {
                EXPECT_FALSE(screen.saveAction->execute());
            }
            script.verifyAllShown();
            EXPECT_FALSE(store.cancelled);
            EXPECT_EQ(store.rollbacks, 1);
            EXPECT_EQ(store.rolledBackAtDepth, 1);
            EXPECT_EQ(screen.cancelsShown, c.screenShows);
            if (c.screenShows) {
                EXPECT_EQ(screen.rollbacksSeen, 1) << "the screen showed the file before the rollback";
            }
            if (c.where == Where::DialogsPaint) {
                EXPECT_EQ(dialogResult, mrCancel);
                EXPECT_EQ(other.cancelsShown, 1);
            } else {
                EXPECT_EQ(other.cancelsShown, 0);
            }
        });
    }
}

// A cancel met between commands (a paint) whose rollback then fails: the
// failure is told in the cancel's one box, never thrown into Qt's loop, and
// the screen that wrote the entries shows the file.
TEST(FormErrors, ARollbackThatFailsAsACancelIsSettledBetweenCommandsIsTold) {
    struct FailingRollback : CancellingStore {
        void endCancelledTransaction() override {
            CancellingStore::endCancelledTransaction();
            throw dbException(dbException::FileError, "ROLLBACK: disk I/O error", 10, "輸入/輸出錯誤");
        }
    } store;
    asTheMenuShowsIt([&] {
        CancelCountingForm screen(store);
        screen.show();
        screen.saveAction->setHandler([&] { store.write(); });
        EXPECT_TRUE(screen.saveAction->execute());
        bool met = false;
        screen.grid->setRowCount(3);
        screen.grid->setCellSource([&](int, int) -> std::string {
            if (!std::exchange(met, true)) store.cancel(true, true);
            return "";
        });
        ModalScript script;
        script.expectError("資料庫錯誤.\n輸入/輸出錯誤.\n未儲存的資料已經取消, 請重新輸入.");
        screen.grid->viewport()->grab();
        EXPECT_NO_THROW(QApplication::processEvents());
        script.verifyAllShown();
        EXPECT_FALSE(store.cancelled);
        EXPECT_EQ(screen.cancelsShown, 1);
    });
    EXPECT_EQ(dbEventDepth(), 0);
}

// A screen whose answer to a cancel fails (a read back of the file) shows
// again knowing that what it shows is unread, and a command that would store
// what it shows is refused with a box, storing nothing, until it shows what
// it read.
TEST(FormErrors, AScreenWhoseReadBackFailedStoresNothingItShowsUntilItReadsAgain) {
    struct Screen : CancelCountingForm {
        using CancelCountingForm::CancelCountingForm;
        void entriesCancelled() override {
            CancelCountingForm::entriesCancelled();
            throw dbException(dbException::FileError, "Cannot read Member: disk I/O error", 10, "輸入/輸出錯誤");
        }
        void showCurrentAgain() override { unreadAtShowAgain.push_back(shownUnread()); }
        std::vector<bool> unreadAtShowAgain;
    };
    CancellingStore store;
    asTheMenuShowsIt([&] {
        Screen screen(store);
        screen.saveAction->setHandler([&] { store.write(); });
        EXPECT_TRUE(screen.saveAction->execute());
        screen.saveAction->setHandler([&] { store.cancel(true, true); });
        ModalScript script;
        script.expectError("資料庫錯誤.\n磁碟已滿.\n未儲存的資料已經取消, 請重新輸入.");
        script.expectError("資料庫錯誤.\n輸入/輸出錯誤.");
        EXPECT_FALSE(screen.saveAction->execute());
        script.verifyAllShown();
        EXPECT_EQ(screen.cancelsShown, 1);
        // Asked after its answer, and after the command that met the cancel.
        EXPECT_EQ(screen.unreadAtShowAgain, (std::vector<bool>{true, true}));

        screen.saveAction->setHandler([&] {
            screen.refuseIfUnread();
            store.write();
        });
        script.expectError(unreadRecordMessage);
        EXPECT_FALSE(screen.saveAction->execute());
        script.verifyAllShown();
        EXPECT_FALSE(store.entries);
        screen.shownAsRead();
        EXPECT_TRUE(screen.saveAction->execute());
        EXPECT_TRUE(store.entries);
    });
    EXPECT_EQ(dbEventDepth(), 0);
}

// A failure told later (a paint's) whose cancel the end of a handler told
// meanwhile, a command's write it refused, is not told again: one box.
TEST(FormErrors, AFailureToldLaterWhoseCancelWasToldMeanwhileIsNotToldAgain) {
    CancellingStore store;
    asTheMenuShowsIt([&] {
        CancelCountingForm screen(store);
        screen.show();
        screen.saveAction->setHandler([&] { store.write(); });
        EXPECT_TRUE(screen.saveAction->execute());
        bool met = false;
        screen.grid->setRowCount(3);
        screen.grid->setCellSource([&](int, int) -> std::string {
            if (!std::exchange(met, true)) store.cancel(true, true);
            return "";
        });
        ModalScript script;
        script.expectError("資料庫錯誤.\n未儲存的資料已經取消, 請重新輸入.");
        screen.grid->viewport()->grab();
        EXPECT_FALSE(screen.saveAction->execute());
        QApplication::processEvents();
        script.verifyAllShown();
        EXPECT_EQ(store.rollbacks, 1);
        EXPECT_EQ(screen.cancelsShown, 1);
    });
    EXPECT_EQ(dbEventDepth(), 0);
}

// A write refused by a cancel told before its handler began is told: the
// command went on after the cancel's box (the screen's own handler run inside
// it here), and nothing of it was stored. One that began before the tell is
// told no more (above).
TEST(FormErrors, AWriteRefusedByACancelToldBeforeItsHandlerBeganIsTold) {
    CancellingStore store;
    asTheMenuShowsIt([&] {
        CancelCountingForm screen(store);
        CancelCountingForm dialog(store);
        dialog.saveAction->setHandler([&] { store.cancel(true, true); });
        bool refused = false;
        screen.saveAction->setHandler([&] {
            dialog.ShowModal();
            refused = !screen.dispatch([&] { store.write(); });
        });
        ModalScript script;
        script.expectForm<CancelCountingForm>([](CancelCountingForm& d) { pressKey(d.first, Qt::Key_F9); });
        script.expectError("資料庫錯誤.\n磁碟已滿.\n未儲存的資料已經取消, 請重新輸入.");
        script.expectError("資料庫錯誤.\n未儲存的資料已經取消, 請重新輸入.");
        EXPECT_TRUE(screen.saveAction->execute());
        script.verifyAllShown();
        EXPECT_TRUE(refused);
        EXPECT_FALSE(store.entries);
        EXPECT_EQ(store.rollbacks, 1);
    });
    EXPECT_EQ(dbEventDepth(), 0);
}

TEST(FormErrors, ExceptionEndsTheHandlerInAFailedScopeAndIsShown) {
    struct Case {
        std::function<void()> raise;
        std::string shown;
    };
    std::vector<Case> cases = {
        {[] { strToInt("12a"); }, "'12a' 不是有效的整數."},
        {[] { strToFloat(""); }, "'' 不是有效的數值."},
        // The engine's message is for the log; the user reads the system's reason, when there is one.
        {[] { throw dbException(dbException::AssertionFailed, "no current record"); }, "資料庫錯誤."},
        {[] { throw dbException(dbException::FileError); }, "資料庫錯誤."},
        {[] { throw dbException(dbException::FileError, "Cannot insert into LendHistory: database or disk is full", 13,
                                "database or disk is full"); },
         "資料庫錯誤.\ndatabase or disk is full."},
        {[] { throw 42; }, "未知的錯誤."},
        {[] { throw std::runtime_error("已存在!"); }, "已存在!"},  // '!' sorts before '.'
        {[] { throw std::runtime_error("資料錯誤"); }, "資料錯誤."},
    };
    for (const auto& c : cases) {
        DemoForm f;
        GuardProbe probe;
        bool after = false;
        f.saveAction->setHandler([&] {
            c.raise();
            after = true;
        });
        ModalScript script;
        script.expectError(c.shown);
        EXPECT_FALSE(f.saveAction->execute());
        script.verifyAllShown();
        EXPECT_FALSE(after);
        EXPECT_EQ(probe.failures, 1);
        EXPECT_EQ(probe.successes, 0);
    }
}

// A command that failed, in a handler it ran as well, asks the form once, as
// its outermost handler has ended, to show again what it acts for; the field
// whose key failed is then ready for the number again. A command that did
// not fail asks nothing.
TEST(FormErrors, AFailedCommandAsksTheFormOnceToShowAgainWhatItActsFor) {
    struct RecordForm : DemoForm {
        std::vector<int> asked;  // the handler depth at each ask
        void showCurrentAgain() override {
            asked.push_back(dbEventDepth());
            first->setText("7");
        }
    } f;
    f.show();
    ModalScript script;
    f.saveAction->execute();
    EXPECT_TRUE(f.asked.empty());

    script.expectError("內層.");
    f.saveAction->setHandler([&f] {
        f.dispatch([] { throw std::runtime_error("內層"); });
        f.second->setText("outer ran on");
    });
    f.saveAction->execute();
    EXPECT_EQ(f.asked, std::vector<int>{0});
    EXPECT_EQ(f.second->text(), "outer ran on");

    script.expectError("讀取失敗.");
    f.onKey(f.first, [](const KeyPress& k) {
        if (!k.isEnter()) return false;
        throw std::runtime_error("讀取失敗");
    });
    typeInto(f.first, "9");
    pressKey(f.first, Qt::Key_Return);
    script.verifyAllShown();
    EXPECT_EQ(f.asked, (std::vector<int>{0, 0}));
    EXPECT_EQ(f.first->text(), "7");
    EXPECT_EQ(f.first->selectedText().toStdString(), "7");
}

// Showing again what a failed command acted for sets controls only; should
// it fail all the same, it is told after the command's box, never thrown
// into Qt's loop.
TEST(FormErrors, AShowAgainThatFailsIsTold) {
    struct RecordForm : DemoForm {
        void showCurrentAgain() override {
            throw dbException(dbException::FileError, "Cannot read Member: disk I/O error", 10, "輸入/輸出錯誤");
        }
    } f;
    f.show();
    f.saveAction->setHandler([] { throw std::runtime_error("讀取失敗"); });
    ModalScript script;
    script.expectError("讀取失敗.");
    script.expectError("資料庫錯誤.\n輸入/輸出錯誤.");
    EXPECT_NO_THROW(pressKey(f.first, Qt::Key_F9));
    script.verifyAllShown();
    EXPECT_EQ(dbEventDepth(), 0);
}

TEST(FormErrors, EveryDispatchedHandlerRunsInsideAnEventScope) {
    DemoForm f;
    f.show();
    GuardProbe probe;
    f.onKey(f.first, [](const KeyPress&) { return false; });
    f.onClick(f.second, [] {});
    pressKey(f.first, Qt::Key_A);  // key handler
    pressKey(f.first, Qt::Key_F9);  // action
    clickWidget(f.second);         // click
    EXPECT_EQ(probe.begun, 3);
    EXPECT_EQ(probe.successes, 3);
}

// The failures a piece of test code reports, without failing this test.
std::vector<std::string> failuresOf(const std::function<void()>& code) {
    ::testing::TestPartResultArray results;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
        code();
    }
    std::vector<std::string> out;
    for (int i = 0; i < results.size(); ++i) out.push_back(results.GetTestPartResult(i).message());
    return out;
}

// A scanner's code and Enter or Tab typed into a standard box answer nothing; the
// clerk's own Enter still does. "N" and " " would press No and the focused
// button if they reached the box.
TEST(ScanGuard, AScanAnswersNoStandardBoxButABareEnterDoes) {
    struct Case {
        const char* text;
        std::function<bool()> show;
        bool yes;
    };
    const std::vector<Case> cases = {
        {"列印失敗.", [] { plainMessageBox("列印失敗."); return false; }, false},
        {"繼續嗎?", [] { return confirmYesNo("繼續嗎?"); }, true},
        {"資料庫錯誤.", [] { showExceptionMessage("資料庫錯誤."); return false; }, false},
    };
    for (const auto& c : cases) {
        ModalScript script;
        script.expectKeys(c.text, [](QWidget& box) {
            expectScanRefused(box, "N 12");
            expectScanRefused(box, "4711");
            expectScanRefused(box, "4711", Qt::Key_Tab);  // a scanner set to end with Tab
            pressKey(&box, Qt::Key_Return);
        });
        EXPECT_EQ(c.show(), c.yes) << c.text;
        script.verifyAllShown();
    }
}

TEST(ScanGuard, TheProgramsOwnLoopKeepsTheBoxOpenToo) {
    ModalHandler* scripted = setModalHandler(nullptr);
    QObject context;
    bool openAfterScan = false;
    QTimer::singleShot(0, &context, [&] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box) return;
        typeInto(box, "A123");
        pressKey(box, Qt::Key_Return);
        openAfterScan = box->isVisible();
        pressKey(box, Qt::Key_Return);
    });
    QTimer::singleShot(5000, &context, [] {
        ADD_FAILURE() << "the box did not close";
        if (QWidget* box = QApplication::activeModalWidget()) box->hide();
    });
    EXPECT_TRUE(confirmYesNo("繼續嗎?"));
    EXPECT_TRUE(openAfterScan);
    setModalHandler(scripted);
}

TEST(ModalScriptGuard, UnscriptedAndOutOfOrderShowsFailInsteadOfBlocking) {
    EXPECT_NONFATAL_FAILURE(plainMessageBox("裝置錯誤"), "modal show without a ModalScript: plain message box \"裝置錯誤\"");
    {
        DemoForm f;
        EXPECT_NONFATAL_FAILURE(EXPECT_EQ(f.ShowModal(), mrCancel), "modal show without a ModalScript");
    }
    // A show out of order fails and is answered No; the step it did not
    // match still waits, so a dialog that comes too early is told apart from
    // one that never comes.
    auto failures = failuresOf([] {
        ModalScript script;
        script.expectMessage("甲.");
        EXPECT_FALSE(confirmYesNo("乙?"));
        script.verifyAllShown();
    });
    ASSERT_EQ(failures.size(), 2u);
    EXPECT_NE(failures[0].find("modal show out of script: confirmation box \"乙?\"\n  expected: message box \"甲.\""),
              std::string::npos);
    EXPECT_NE(failures[1].find("expected but never shown: message box \"甲.\""), std::string::npos);
    EXPECT_NONFATAL_FAILURE(
        {
            ModalScript script;
            script.expectPlainMessage("甲.");
        },
        "expected but never shown: plain message box \"甲.\"");
}

TEST(ModalScriptGuard, RecordsWhatWasShownAndAnswersChoosers) {
    ModalScript script;
    script.expectPlainMessage("找不到檔案: x")
        .expectConfirm("繼續嗎?", true)
        .expectSaveFile("/tmp/out.csv",
                        [](const FileDialogRequest& r) {
                            EXPECT_EQ(r.filter, "Comma 分隔檔案|*.csv|Excel File|*.xls");
                            EXPECT_EQ(r.defaultExt, "csv");
                        })
        .expectOpenFile(std::nullopt)
        .expectShellOpen("mailto:a@b.tw")
        .expectShellOpen(ModalScript::fileUrl("help/index.htm"));
    plainMessageBox("找不到檔案: x");
    EXPECT_TRUE(confirmYesNo("繼續嗎?"));
    FileDialogRequest save;
    save.save = true;
    save.filter = "Comma 分隔檔案|*.csv|Excel File|*.xls";
    save.defaultExt = "csv";
    auto chosen = chooseFile(save);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->fileName, "/tmp/out.csv");
    EXPECT_FALSE(chooseFile(FileDialogRequest{}));
    EXPECT_TRUE(shellOpenUrl("mailto", "a@b.tw"));
    EXPECT_TRUE(shellOpenFile("help/index.htm"));
    script.verifyAllShown();
    ASSERT_EQ(script.shown().size(), 6u);
    EXPECT_EQ(script.shownTexts()[0], "找不到檔案: x");
}

}  // namespace
