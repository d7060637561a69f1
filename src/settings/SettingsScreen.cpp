// The frame of the settings screens: construction, loading, tab changes,
// the routed commands, help and the close.
#include "settings/SettingsScreen.h"

#include "common/Dialogs.h"
#include "common/Globals.h"
#include "common/YesNoForm.h"
#include "data/Cursors.h"
#include "data/Records.h"
#include "platform/forms/Layout.h"
#include "platform/os/FreeSpace.h"
#include "printing/BarCodeForm.h"
#include "settings/BackupArchive.h"
#include "settings/ShopBackup.h"

#include <cstdio>
#include <filesystem>

namespace {

struct TabInfo {
    const char* caption;
    const char* prompt;  // nullptr: the status bar keeps its text
    const char* helpPage;
};

TabInfo tabInfo(SettingsScreen::Page page) {
    switch (page) {
    case SettingsScreen::pageRental: return {"租期", "這裡你可以設定租期.", "lendDate.htm"};
    case SettingsScreen::pageMember: return {"會員", "這裡你可以設定會員.", "memberCategory.htm"};
    case SettingsScreen::pageBackup: return {"備份", "這裡你可以執行備份和修復資料庫.", "backup.htm"};
    case SettingsScreen::pageClear:
        return {"清除", "請選擇租借日期, 然後按[執行清除], 所有日期前的租還記錄會被清除.", "clear.htm"};
    case SettingsScreen::pagePrice:
        return {"款項", "請按[選擇更改款項]扭制去選擇要更改的款項.", "updatePrice.htm"};
    case SettingsScreen::pagePassword: return {"密碼", "這裡你可以設定密碼.", "password.htm"};
    case SettingsScreen::pageReceipt: return {"收據", nullptr, "receipt.htm"};
    case SettingsScreen::pageDrawer: return {"收銀機", "這裡你可以設定收銀機.", "drawer.htm"};
    case SettingsScreen::pageDisplay: return {"顯示器", nullptr, "display.htm"};
    case SettingsScreen::pageInvoice: return {"發票", nullptr, nullptr};
    }
    return {"", nullptr, nullptr};
}

bool fileExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

}  // namespace

SettingsScreen::SettingsScreen(QWidget* owner, bool wizard)
    : Form(owner), wizard_(wizard), lendingOnly_(isLendingOnly()) {
    if (wizard_)
        pages_ = {pageRental, pageMember, pageBackup, pageClear, pagePrice, pagePassword, pageDrawer, pageInvoice};
    else
        pages_ = {pageRental, pageMember, pageBackup, pageClear, pagePrice,
                  pagePassword, pageReceipt, pageDrawer, pageDisplay};
    buildFrame();
    maximiseOnSmallScreen();

    if (wizard_) {
        for (int i = 2; i < PageControl1->count(); ++i) PageControl1->setTabVisible(i, false);
        setHelp("歡迎你試用卡沃的租借系統. 這裡會教你如何設定必須的資料, 你可以跟隨這說明安裝這系統.\n\n"
                "在左邊是[租期]的設定, 讓你設定租借貨品的類別, 例如漫畫, 小說, VCD, DVD 等. "
                "現在你可以按 [加入] 鈕制加入一個類別.");
    }

    BackupFile1.BackupTitle = "Backup Kavor";
    BackupFile1.CompressionLevel = TCompressionLevel::clFastest;
    BackupFile1.MaxSize = 0;
    BackupFile1.OnProgress = [this](TBackupFile& s, const std::string& f, int p, bool& c) {
        BackupFile1Progress(s, f, p, c);
    };
    BackupFile1.OnNeedDisk = [this](TBackupFile& s, std::uint16_t id, bool& c) { BackupFile1NeedDisk(s, id, c); };
    // The component's own errors come in its English words before our message.
    BackupFile1.OnError = [](TBackupFile&, int, const std::string& text) { plainMessageBox(text); };
}

SettingsScreen::~SettingsScreen() = default;

int SettingsScreen::indexOf(Page page) const {
    for (std::size_t i = 0; i < pages_.size(); ++i)
        if (pages_[i] == page) return static_cast<int>(i);
    return -1;
}

void SettingsScreen::buildFrame() {
    resize(800, 600);
    auto* note = addLabel(this, "最少要在 [租期] 和[會員]頁設定租借和會員, 才可以使用主目錄的所有功能.", {8, 482}, 784, 20);
    note->setFontColor(noteGray);
    help = new Memo(this, FieldKind::Display);
    help->setStyleSheet("background-color: #ffffe1;");  // the tooltip colour
    PageControl1 = new QTabWidget(this);
    if (wizard_) {
        PageControl1->setGeometry(8, 8, 540, 470);
        help->setGeometry(556, 30, 236, 448);
    } else {
        PageControl1->setGeometry(8, 8, 784, 470);
        help->hide();
    }

    // Empty pages first; each builds its controls when first shown or reached.
    for (Page page : pages_) {
        SettingsPage* w = nullptr;
        auto make = [&](auto& ref, auto* page) {
            ref = page;
            w = page;
        };
        switch (page) {
        case pageRental: make(rental, new RentalPage(*this)); break;
        case pageMember: make(members, new MemberPage(*this)); break;
        case pageBackup: make(backups, new BackupPage(*this)); break;
        case pageClear: make(clearing, new ClearPage(*this)); break;
        case pagePrice: make(prices, new PricePage(*this)); break;
        case pagePassword: make(password, new PasswordPage(*this)); break;
        case pageReceipt: make(receipt, new ReceiptPage(*this)); break;
        case pageDrawer: make(drawer, new DrawerPage(*this)); break;
        case pageDisplay: make(display, new DisplayPage(*this)); break;
        case pageInvoice: w = new InvoicePage(*this); break;
        }
        PageControl1->addTab(w, QString::fromUtf8(tabInfo(page).caption));
    }
    // The rental tab is the frame's own: its buttons carry the commands.
    rental.get();
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) {
        // Building or filling a page reads the file (the member categories,
        // the counts to clear): as one handler, so a failing read is told
        // once, never thrown through Qt, and ends the tab change.
        const bool byUser = !programTabChange_;
        dispatch([this, index, byUser] {
            if (SettingsPage* page = pageWidget(index)) page->ensureBuilt();
            if (byUser) PageControl1Change();
        });
    });

    helpButton = addButton(this, {8, 508}, 130, 34);
    printButton = addButton(this, {146, 508}, 150, 34);
    closeButton = addButton(this, {662, 508}, 130, 34);

    StatusBar1 = new StatusBar(this);
    StatusBar1->setGeometry(0, 574, 800, 24);
    StatusBar1->alignBottom();
    StatusBar1->addPanel(600);
    StatusBar1->addPanel(200);

    insertAction = addAction(wizard_ ? "加入 (F6)" : "插入 (F6)", Qt::Key_F6, [this] { insertActionExecute(); });
    deleteAction = addAction("刪除 (F7)", Qt::Key_F7, [this] { deleteActionExecute(); });
    updateAction = addAction("更改(F8)", Qt::Key_F8, [this] { updateActionExecute(); });
    saveAction = addAction("儲存(F9)", Qt::Key_F9, [this] { rental->saveCategory(); });
    resetAction = addAction("重新設定", Qt::Key_F5, [this] { rental->resetDayTable(); });
    // The caption names F11, but the key does nothing here.
    printAction = addAction("列印條碼 (F11)", 0, [this] { printActionExecute(); });
    helpAction = addAction("說明 (F1)", Qt::Key_F1, [this] { helpActionExecute(); });
    closeAction = addAction("退出 (F12)", Qt::Key_F12, [this] { closeActionExecute(); });
    clearAllAction = nullptr;
    if (!wizard_)
        clearAllAction =
            addAction("", (Qt::CTRL | Qt::ALT | Qt::Key_C).toCombined(), [this] {
                if (keysReach(pageClear)) clearing->clearAll();
            });

    insertAction->bind(rental->pInsert);
    deleteAction->bind(rental->pDelete);
    updateAction->bind(rental->pUpdate);
    saveAction->bind(rental->pSave);
    resetAction->bind(rental->resetButton);
    helpAction->bind(helpButton);
    printAction->bind(printButton);
    closeAction->bind(closeButton);
    if (wizard_) printButton->hide();
}

void SettingsScreen::setCurrentTab(int index) {
    programTabChange_ = true;
    PageControl1->setCurrentIndex(index);
    programTabChange_ = false;
}

void SettingsScreen::showPage(QWidget* page) { setCurrentTab(PageControl1->indexOf(page)); }

SettingsPage* SettingsScreen::pageWidget(int index) const {
    return dynamic_cast<SettingsPage*>(PageControl1->widget(index));
}

namespace {
// A field inside a compound one (a date picker's edit) moves with it.
bool insideCompound(const QWidget* w, const QWidget* page) {
    for (const QWidget* a = w->parentWidget(); a && a != page; a = a->parentWidget())
        if (const QWidget* proxy = a->focusProxy(); proxy && a->isAncestorOf(proxy)) return true;
    return false;
}
}  // namespace

void SettingsScreen::placeInTabOrder(SettingsPage& page) {
    const int index = PageControl1->indexOf(&page);
    if (index <= 0) return;
    // Made last, the page's fields came after the frame's buttons; they go
    // after the last field of the built pages before this one.
    QWidget* after = nullptr;
    std::vector<QWidget*> fields;
    for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        if (w->focusPolicy() == Qt::NoFocus) continue;
        if (page.isAncestorOf(w)) {
            if (!insideCompound(w, &page)) fields.push_back(w);
            continue;
        }
        for (int i = 0; i < index; ++i)
            if (pageWidget(i)->isAncestorOf(w)) after = w;
    }
    if (!after) return;
    for (QWidget* w : fields) {
        QWidget::setTabOrder(after, w);
        after = w;
    }
}

void SettingsScreen::pageBuilt(SettingsPage& page) {
    placeInTabOrder(page);
    const Page kind = pageAt(PageControl1->indexOf(&page));
    if (kind == pageMember) {
        insertAction->bind(members->mInsert);
        deleteAction->bind(members->mDelete);
        updateAction->bind(members->mUpdate);
    }
    if (loaded_) fillPage(kind);
    if (shown_ && kind == pageDrawer) drawer->cashier_portClick();
}

void SettingsPage::ensureBuilt() {
    if (built_) {
        if (fillFailed_) screen.fillAgain(*this);
        return;
    }
    built_ = true;
    // Controls made on a page already showing would stay hidden; shown again,
    // the page shows them as if it had been built with the screen, even when
    // filling them failed.
    const bool showing = isVisible();
    if (showing) hide();
    build();
    struct ShowAgain {
        QWidget* page;
        bool showing;
        ~ShowAgain() {
            if (showing) page->show();
        }
    } showAgain{this, showing};
    screen.pageBuilt(*this);
}

void InvoicePage::build() { addButton(this, {8, 8}, 100, 30, "儲存"); }

void SettingsScreen::setPrompt(const std::string& text) { StatusBar1->setPanelText(0, text); }

void SettingsScreen::setHelp(const std::string& text) { help->setPlainText(QString::fromStdString(text)); }

void SettingsScreen::showOtherTabs(bool visible) {
    if (wizard_) return;
    for (int i = 1; i < PageControl1->count(); ++i) PageControl1->setTabVisible(i, visible);
}

// ----- loading -----------------------------------------------------------------

void SettingsScreen::loadSettings() {
    // Kept for the pages built later: they show what was read now.
    dbCursor<Config> config;
    settings_.reset();
    if (config.select() > 0) settings_ = *config;
    loaded_ = true;

    const bool anyCategory = rental->loadCategories();
    for (int i = 1; i < PageControl1->count(); ++i)
        if (pageWidget(i)->built()) fillPage(pageAt(i));
    // A page not built yet is filled as the tab change builds it.
    setCurrentTab(anyCategory && !wizard_ ? indexOf(pageBackup) : 0);
    // The opening prompt is the rental tab's, whichever tab shows.
    setPrompt("請選擇類別或按[插入]鈕制.");
}

void SettingsScreen::fillPage(Page page) {
    SettingsPage* p = pageWidget(indexOf(page));
    p->fillFailed_ = false;  // reached below through its PageRef
    try {
        switch (page) {
        case pageMember: members->fillMemberList(); break;
        case pageClear: clearing->loadCounts(); break;
        case pagePrice: prices->priceRangesShown = false; break;
        default: break;
        }
        if (settings_) p->load(*settings_);
        // The counts for the date just set.
        if (page == pageClear) clearing->historyDateChange();
    } catch (...) {
        // Until a fill succeeds it takes no typing: what the clerk typed would
        // be filled over, or its defaults stored by the close. Reaching it
        // (its tab shown, a command, the close) fills it again first.
        p->fillFailed_ = true;
        p->setEnabled(false);
        throw;
    }
    p->setEnabled(true);
}

void SettingsScreen::fillAgain(SettingsPage& page) { fillPage(pageAt(PageControl1->indexOf(&page))); }

void SettingsScreen::FormShow() {
    shown_ = true;
    rental->categoryChange();
    if (drawer.built()) drawer->cashier_portClick();
}

// ----- tabs and commands ---------------------------------------------------------

void SettingsScreen::PageControl1Change() {
    Page page = currentPage();
    if (const char* p = tabInfo(page).prompt) setPrompt(p);
    // Member-category commands commit, so they stay off while a rental
    // category is half edited (the wizard keeps that tab reachable).
    if (page == pageMember && members->member->currentRow() >= 0 && rental->mode() == RentalPage::Mode::Browsing) {
        deleteAction->setEnabled(true);
        updateAction->setEnabled(true);
    }
    if (page == pageMember && wizard_) setHelp("這裡你可以設定會員類別. 現在你可以再按 [加入] 鈕.");
    if (page == pagePrice && !prices->priceRangesShown) {
        prices->showPriceRanges();
        prices->priceRangesShown = true;
    }
}

void SettingsScreen::helpActionExecute() {
    if (const char* page = tabInfo(currentPage()).helpPage) openHelpPage(page);
}

bool SettingsScreen::keysReach(Page page) const {
    const SettingsPage* p = pageWidget(indexOf(page));
    return p && !p->fillFailed_;
}

void SettingsScreen::insertActionExecute() {
    if (currentPage() == pageRental) rental->insertCategory();
    else if (keysReach(pageMember)) members->insertMemberCategory();
}

void SettingsScreen::deleteActionExecute() {
    if (currentPage() == pageRental) {
        refuseIfUnread();
        rental->deleteCategory();
    } else if (keysReach(pageMember)) members->deleteMemberCategory();
}

void SettingsScreen::updateActionExecute() {
    if (currentPage() == pageRental) {
        refuseIfUnread();
        rental->updateCategory();
    } else if (keysReach(pageMember)) members->updateMemberCategory();
}

void SettingsScreen::printActionExecute() {
    TBarCodeForm labels(this);
    labels.loadSettings("KavBarcode.cfg");
    labels.refreshClick();
    labels.ShowModal();
    // Kept however the screen was closed, so the numbering carries on.
    labels.saveSettings("KavBarcode.cfg");
}

void SettingsScreen::closeActionExecute() {
    if (rental->mode() != RentalPage::Mode::Browsing) {
        rental->cancelEdit();
        return;
    }
    if (wizard_) {
        // The wizard shows none of the settings the close would write.
        dbCursor<Config> config;
        if (config.select() > 0) database.commit();
    } else {
        dbCursor<Config> config(dbCursorForUpdate);
        if (config.select() > 0) {
            // Every page's values are read before anything is written; a
            // number that does not fit keeps the screen open. A page never
            // shown is built here, so it writes what it would have shown.
            Config c = *config;
            for (SettingsPage* p : std::initializer_list<SettingsPage*>{prices.get(), members.get(), receipt.get(),
                                                                        drawer.get(), display.get()})
                if (p && !p->save(c)) return;
            *config = c;
            config.update();
            database.commit();
        }
    }
    closeForm();
}

// Only a rental-category edit waits unsaved across commands: it goes back to
// the stored categories.
void SettingsScreen::entriesCancelled() {
    if (rental->mode() != RentalPage::Mode::Browsing) rental->showStoredCategories();
}

void SettingsScreen::showCurrentAgain() {
    if (shownUnread()) rental->showUnread();
}

void SettingsScreen::FormClose() {
    // Closed by the window's close box during a rental-category edit: the
    // edit is dropped, so no later commit can store a half-edited category.
    if (rental->mode() != RentalPage::Mode::Browsing) rental->cancelEdit();
}

// ----- backups -----------------------------------------------------------------------

std::string SettingsScreen::dataFilePath() const { return shopDataFile(startFolder); }

bool SettingsScreen::refuseDataFileTarget(const std::string& path) {
    // Writing the archive over the data file would destroy both.
    if (!isSameFile(path, dataFilePath())) return false;
    showMessageBox("備份失敗.", this);
    return true;
}

bool SettingsScreen::runBackup(const std::string& path) {
    ScreenDisabled disabled(this);
    fileList = {dataFilePath()};
    archivePath = path;
    bool ok = false;
    try {
        ok = BackupFile1.Backup(fileList, path);
    } catch (const std::exception&) {
        // Reported as a failed backup; the database must still be opened again.
    }
    archivePath.clear();
    return ok;
}

void SettingsScreen::BackupFile1Progress(TBackupFile&, const std::string&, int percent, bool&) {
    backups->ProgressBar1->setPosition(percent);
}

void SettingsScreen::BackupFile1NeedDisk(TBackupFile&, std::uint16_t diskId, bool& cont) {
    TYesNoForm dialog(this);
    dialog.msg->setText("請輸入磁碟片#" + std::to_string(diskId));
    dialog.NoButton->setText("取消");
    dialog.YesButton->setText("確定");
    if (dialog.ShowModal() != mrOk) {
        cont = false;
        return;
    }
    if (!archivePath.empty()) {
        std::string next = BackupArchive::volumePath(archivePath, diskId);
        if (fileExists(next)) std::remove(next.c_str());
        BackupFile1.MaxSize = volumeSizeFor(freeDiskBytes(archivePath));
    }
    cont = true;
}
