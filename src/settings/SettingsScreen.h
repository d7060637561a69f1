#pragma once
// The settings screen and its first-run variant share one frame: the tabs,
// the commands, the status-bar prompts, help and the close. TSystemForm
// shows every tab; TSetupForm, the wizard, the rental and member categories
// with a guide text beside them (its other tabs stay hidden).
//
// Each tab is a page class (SettingsPages.h) with its load and what the
// close writes: RentalPage.cpp (rental categories, day tables; the save's
// rule in CategoryRules.h), MemberPage.cpp (member categories) and
// PricePage.cpp (prices, points), BackupPage.cpp, ClearPage.cpp,
// DevicePages.cpp (password, receipt, drawer, display).
#include "settings/BackupFile.h"
#include "settings/SettingsPages.h"

#include "common/NumberEntry.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Keeps a screen from taking commands while the archive component pumps
// the message loop.
struct ScreenDisabled {
    QWidget* screen;
    explicit ScreenDisabled(QWidget* w) : screen(w) { screen->setEnabled(false); }
    ~ScreenDisabled() { screen->setEnabled(true); }
    ScreenDisabled(const ScreenDisabled&) = delete;
    ScreenDisabled& operator=(const ScreenDisabled&) = delete;
};

class SettingsScreen : public Form {
    Q_OBJECT

public:
    // What a tab holds; the two screens order their tabs differently.
    enum Page { pageRental, pageMember, pageBackup, pageClear, pagePrice, pagePassword,
                pageReceipt, pageDrawer, pageDisplay, pageInvoice };

    ~SettingsScreen() override;

    bool isWizard() const { return wizard_; }
    // The lending-only edition when the screen was made.
    bool isLendingOnlyScreen() const { return lendingOnly_; }

    // Fills every tab from the database; writes nothing.
    void loadSettings();

    // The start folder, base of the data file for backup and restore; set by
    // the opener right after construction.
    std::string startFolder;
    // The archive the running backup writes; empty when none runs.
    std::string archivePath;

    // The content of the tab at an index, and the index of a content (-1: none).
    Page pageAt(int index) const { return pages_.at(static_cast<std::size_t>(index)); }
    int indexOf(Page page) const;
    // The current tab's content.
    Page currentPage() const { return pageAt(PageControl1->currentIndex()); }
    // The guide text of the wizard.
    std::string helpText() const { return help->toPlainText().toStdString(); }
    // Status-bar panel 0.
    std::string prompt() const { return StatusBar1->panelText(0); }

    // A tab's page as the screen and its users reach it: reaching it builds
    // it. Only the rental tab is built with the screen; the others are built
    // when first shown or reached, so a screen opened for one tab (the
    // wizard, the hidden screen of the automatic backups) builds no more.
    template <class P>
    class PageRef {
    public:
        PageRef& operator=(P* page) {
            page_ = page;
            return *this;
        }
        P* get() const {
            if (page_) page_->ensureBuilt();
            return page_;
        }
        P* operator->() const { return get(); }
        operator P*() const { return get(); }
        // Whether it has been built; builds nothing.
        bool built() const { return page_ && page_->built(); }

    private:
        P* page_ = nullptr;
    };

    // ----- the tabs (the wizard has no receipt and no display page) ------------
    PageRef<RentalPage> rental;
    PageRef<MemberPage> members;
    PageRef<BackupPage> backups;
    PageRef<ClearPage> clearing;
    PageRef<PricePage> prices;
    PageRef<PasswordPage> password;
    PageRef<ReceiptPage> receipt;
    PageRef<DrawerPage> drawer;
    PageRef<DisplayPage> display;

    // ----- frame --------------------------------------------------------------
    QTabWidget* PageControl1;
    StatusBar* StatusBar1;
    QPlainTextEdit* help;  // the wizard's guide text
    QPushButton* helpButton;
    QPushButton* printButton;
    QPushButton* closeButton;

    Action* insertAction;
    Action* deleteAction;
    Action* updateAction;
    Action* saveAction;
    Action* resetAction;
    Action* printAction;
    Action* helpAction;
    Action* closeAction;
    Action* clearAllAction;  // the settings screen only; nullptr in the wizard

    // The archive component of backup and restore.
    TBackupFile BackupFile1;
    // The file list handed to Backup.
    std::vector<std::string> fileList;

    // ----- handlers ------------------------------------------------------------
    void PageControl1Change();
    void helpActionExecute();
    void closeActionExecute();
    void insertActionExecute();
    void deleteActionExecute();
    void updateActionExecute();
    void printActionExecute();
    void BackupFile1Progress(TBackupFile& sender, const std::string& fileName, int percent, bool& cont);
    void BackupFile1NeedDisk(TBackupFile& sender, std::uint16_t diskId, bool& cont);

    // ----- for the pages -----------------------------------------------------------
    void setPrompt(const std::string& text);
    void setHelp(const std::string& text);
    // Shows or hides every tab but the rental one (the settings screen only).
    void showOtherTabs(bool visible);
    // Makes the page's tab the current one without the user's tab-change handling.
    void showPage(QWidget* page);
    // A page just built: its fields into the tab order where building it
    // with the screen would have put them, and its loading caught up.
    void pageBuilt(SettingsPage& page);
    // A built page whose filling failed, filled again.
    void fillAgain(SettingsPage& page);
    // The focus moves on along the tab order.
    void focusNextField() { focusNextChild(); }

    // Runs a backup of the data file into `path` with the volume size set
    // by the caller; the screen is disabled meanwhile. True on success.
    bool runBackup(const std::string& path);
    // True (after telling the user) when `path` is the data file itself.
    bool refuseDataFileTarget(const std::string& path);
    std::string dataFilePath() const;

protected:
    SettingsScreen(QWidget* owner, bool wizard);

    void FormShow() override;
    void FormClose() override;
    void entriesCancelled() override;
    void showCurrentAgain() override;

    // Sets the current tab without the user's tab-change handling.
    void setCurrentTab(int index);

private:
    void buildFrame();
    // The page of a tab (nullptr: none), built or not.
    SettingsPage* pageWidget(int index) const;
    // Whether the screen's keys for a page act on it, as a click on its
    // buttons would: not while its filling has failed (it is disabled, its
    // list shows nothing read), until a fill succeeds as its tab is shown
    // again. A page not built yet is built and filled by the command.
    bool keysReach(Page page) const;
    // What loadSettings and the first show put into a page.
    void fillPage(Page page);
    void placeInTabOrder(SettingsPage& page);

    bool wizard_;
    bool lendingOnly_;
    std::vector<Page> pages_;
    bool programTabChange_ = false;
    // loadSettings has run; the settings record it read (none: no record).
    bool loaded_ = false;
    std::optional<Config> settings_;
    bool shown_ = false;
};

template <class Int>
std::optional<Int> SettingsPage::storedInt(Edit* edit) {
    const TypedNumber n = checkTypedInt<Int>(edit->text());
    if (n) return static_cast<Int>(n.value);
    screen.showPage(this);
    refuseTypedNumber(edit, n.message, &screen);
    return std::nullopt;
}
