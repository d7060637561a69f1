#pragma once
// A disk that fills up on purpose. While a FullDisk lives, the data file is
// reopened through a file layer of its own; once `fill()` is called every
// write to the data file or its journal fails as on a full disk.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

class ModalScript;
class QWidget;

// The file layer alone, for a store the test opens itself: while it lives,
// every file SQLite opens goes through it, and once `fill()` is called every
// write fails as on a full disk.
class FullDiskLayer {
public:
    FullDiskLayer();
    ~FullDiskLayer();
    FullDiskLayer(const FullDiskLayer&) = delete;
    FullDiskLayer& operator=(const FullDiskLayer&) = delete;

    void fill();
    // Past the next `passing` reads of a page that is not in the store's
    // cache, `count` reads fail as on a failing disk (every one when negative).
    void failReads(int count = -1, int passing = 0);
    // The reads that failed since failReads.
    int readsFailed() const;
    // Writes and reads work again.
    void mend();

    // Fails a command's reads one at a time, the first in the first run, the
    // second in the next, and so on until a run makes no read that fails.
    // Each run: `arrange` with reads working, then `command`, which calls
    // `failRead` where the command starts (the store's box is then expected
    // in `script`, after what the command expected in it before). After each
    // run that met the failure, `unchanged` checks what it left as it was.
    // The number of runs that met it; the last run is left for the caller to check.
    using FailingCommand = std::function<void(ModalScript& script, const std::function<void()>& failRead)>;
    int failEachRead(const std::function<void()>& arrange, const FailingCommand& command,
                     const std::function<void()>& unchanged);
};

// While it lives, the test runs inside a handler that is still running, as
// the main menu's is while a screen it opened is shown: the screen's
// commands run one level deeper, as in the program.
class FullDisk {
public:
    // Commits what is pending, reopens the test's database "Kavor" and
    // begins the menu's handler.
    FullDisk();
    ~FullDisk();
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    void fill();
    // Space again.
    void makeRoom();
    // The next read of the data file fails as on a failing disk (an I/O
    // error); the store's cache lets go of every page it can first, and from
    // then on selections keep no rows, so that the next read goes to the disk.
    // With `passing`, that many reads work first: a test fails each read of a
    // command in turn.
    void failNextRead(int passing = 0);
    // The same for the next `count` reads (every one when negative), past
    // the next `passing` reads; 0: reads work again.
    void failReads(int count, int passing = 0);
    // Whether the read set to fail was made (a command may end before it).
    bool readFailed() const;
    // Writes and reads work again.
    void mend();

    // Runs `command` with its next `count` reads failing (every one when
    // negative), expecting the store's box alone; reads work again after it.
    void failReadsOf(const std::function<void()>& command, int count = 1);

    // Fails a command's reads one at a time, the first in the first run, the
    // second in the next, and so on until a run makes no read that fails.
    // Each run: `arrange` with reads working, then `command`, which calls
    // `failRead` where the command starts (the store's box is then expected
    // in `script`, after what the command expected in it before). After each
    // run that met the failure, `unchanged` checks what it left as it was.
    // The number of runs that met it; the last run is left for the caller to check.
    using FailingCommand = std::function<void(ModalScript& script, const std::function<void()>& failRead)>;
    int failEachRead(const std::function<void()>& arrange, const FailingCommand& command,
                     const std::function<void()>& unchanged);
    // failEachRead over a delete: F7 pressed on the screen asks `question`,
    // and its reads fail in turn from the clerk's yes on. After each run that
    // met the failure, `kept` checks the screen while the record stands (the
    // delete was not committed), `gone` once `isGone`. Expects runs of both
    // kinds, and the record gone after the last run.
    void failEachReadOfDelete(const std::function<QWidget*()>& screen, const std::string& question,
                              const std::function<void()>& arrange, const std::function<bool()>& isGone,
                              const std::function<void()>& kept, const std::function<void()>& gone);

    // Presses the key in `target` with the disk full, expecting the box that
    // says the engine cancelled what was entered, then makes room. True when
    // SQLite itself had ended the transaction as the box showed, so that a
    // test shows the cancel really happened.
    bool cancelByPressing(QWidget* target, int key);
    // The same, and every read fails from the clerk's answer to that box
    // on: the screen's read back of the file fails too, with the store's
    // box. Then reads work again.
    void cancelUnreadByPressing(QWidget* target, int key);
    // Presses the key in `target` with the disk full, expecting what `script`
    // expects first (a dialog the command opens) and then the store's error
    // alone, then makes room.
    void refuseByPressing(QWidget* target, int key, ModalScript& script);
    void refuseByPressing(QWidget* target, int key);

private:
    std::optional<FullDiskLayer> layer_;
    std::optional<std::size_t> keptRowsBefore_;
};
