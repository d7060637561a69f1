#pragma once
// The settings screen and its first-run variant share one frame: the tabs,
// the rental and member categories, backup and restore, clearing, prices,
// password and devices. TSystemForm shows every tab; TSetupForm, the wizard,
// only the rental and member categories with a guide text beside them.
//
// Files: SettingsScreen.cpp (frame, loading, tabs, commands, close),
// SettingsScreenCategories.cpp (rental categories and day tables),
// SettingsScreenMembers.cpp (member categories, prices, points),
// SettingsScreenBackup.cpp, SettingsScreenClearing.cpp,
// SettingsScreenDevices.cpp (password, receipt, drawer, display).
#include "settings/BackupFile.h"
#include "settings/RadioGroup.h"

#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/forms/StringGrid.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>

#include <cstdint>
#include <string>
#include <vector>

class TUpdatePriceForm;

class SettingsScreen : public Form {
    Q_OBJECT

public:
    // What a tab holds; the two screens order their tabs differently.
    enum Page { pageRental, pageMember, pageBackup, pageClear, pagePrice, pagePassword,
                pageReceipt, pageDrawer, pageDisplay, pageInvoice };
    // The rental-category edit in progress.
    enum EditState { editNone, editInserting, editUpdating };

    ~SettingsScreen() override;

    bool isWizard() const { return wizard_; }

    // Fills every tab from the database; writes nothing.
    void loadSettings();

    // The start folder, base of the data file for backup and restore; set by
    // the opener right after construction.
    std::string startFolder;
    // The price overview has been built since loadSettings.
    bool priceRangesShown = false;
    // The archive the running backup writes; empty when none runs.
    std::string archivePath;

    EditState editState() const { return editState_; }
    // The content of the tab at an index, and the index of a content (-1: none).
    Page pageAt(int index) const { return pages_.at(static_cast<std::size_t>(index)); }
    int indexOf(Page page) const;
    // The current tab's content.
    Page currentPage() const { return pageAt(PageControl1->currentIndex()); }
    // The guide text of the wizard.
    std::string helpText() const { return help->toPlainText().toStdString(); }
    // Status-bar panel 0.
    std::string prompt() const { return StatusBar1->panelText(0); }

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

    // ----- tab 租期: rental categories ---------------------------------------
    ComboBox* category;
    Edit* categoryEdit;
    Edit* position;
    Edit* deposit;
    Edit* price;
    Edit* coupon;
    Edit* punish;
    Edit* punishCoupon;
    QWidget* salePanel;
    Edit* purchase;
    Edit* sale;
    Edit* newDay;
    QCheckBox* useNewSetup;
    QCheckBox* allCount;
    QGroupBox* newSetup;
    Edit* newDeposit;
    Edit* newPrice;
    Edit* newCoupon;
    Edit* newPunish;
    Edit* newPunishCoupon;
    Edit* newRemainDay;
    QWidget* dayPanel;
    Edit* min;
    Edit* max;
    Edit* day;
    Edit* discountP;
    StringGrid* StringGrid1;
    QPushButton* resetButton;
    QPushButton* pInsert;
    QPushButton* pDelete;
    QPushButton* pSave;
    QPushButton* pUpdate;

    // ----- tab 會員: member categories -----------------------------------------
    QListWidget* member;
    QPushButton* mInsert;
    QPushButton* mDelete;
    QPushButton* mUpdate;
    Edit* expireCoupon;

    // ----- tab 備份 --------------------------------------------------------------
    QPushButton* backup;
    QPushButton* restore;
    ProgressBar* ProgressBar1;
    QCheckBox* everyday;
    QCheckBox* everytime;
    QSpinBox* remainDay;
    QPushButton* saveBackup;
    TBackupFile BackupFile1;
    // The file list handed to Backup.
    std::vector<std::string> fileList;

    // ----- tab 清除 --------------------------------------------------------------
    DatePicker* historyDate;
    Edit* removeTotal;
    Edit* remainTotal;
    Edit* removeCouponTotal;
    Edit* remainCouponTotal;
    Label* removeSaleText;
    Label* remainSaleText;
    Edit* removeSale;
    Edit* remainSale;
    QPushButton* removeHistoryButton;
    Edit* totalRemove;
    QPushButton* clearRemove;

    // ----- tab 款項 --------------------------------------------------------------
    StringGrid* depositList;
    StringGrid* priceList;
    StringGrid* punishList;
    QPushButton* selectUpdate;
    Edit* lendMark;
    Label* saleMarkLabel;
    Edit* saleMark;
    Label* saleMarkPercentage;
    QGroupBox* discountGroup;
    Edit* discount;
    // Every price update screen opened; they live as long as this screen.
    std::vector<TUpdatePriceForm*> updatePriceForms;

    // ----- tab 密碼 --------------------------------------------------------------
    Edit* oldPassword;
    Edit* newPassword;
    Edit* confirmPassword;
    CheckListBox* passwordCheckList;
    QPushButton* BitBtn1;

    // ----- tab 收據 --------------------------------------------------------------
    QCheckBox* printReceipt;
    QCheckBox* returnPrint;
    QCheckBox* salePrint;
    QRadioButton* pos;
    QRadioButton* a4;
    QPushButton* posButton;
    QPushButton* a4Button;

    // ----- tab 收銀機 and 顯示器 ------------------------------------------------
    RadioGroup* cashier_port;
    QWidget* cashPanel;
    ComboBox* printer;
    QPushButton* openButton;
    RadioGroup* display_port;
    QPushButton* displayButton;

    // ----- handlers ------------------------------------------------------------
    // Frame.
    void PageControl1Change();
    void helpActionExecute();
    void closeActionExecute();
    void insertActionExecute();
    void deleteActionExecute();
    void updateActionExecute();

    // Rental categories.
    void categoryChange();
    void insertCategory();
    void updateCategory();
    void deleteCategory();
    void saveActionExecute();
    void resetActionExecute();
    void useNewSetupClick();

    // Member categories, prices and points.
    void insertMemberCategory();
    void updateMemberCategory();
    void deleteMemberCategory();
    void showPriceRanges();
    void selectUpdateClick();

    // Backup and restore.
    void backupClick();
    void restoreClick();
    void saveBackupClick();
    void BackupFile1Progress(TBackupFile& sender, const std::string& fileName, int percent, bool& cont);
    void BackupFile1NeedDisk(TBackupFile& sender, std::uint16_t diskId, bool& cont);

    // Clearing.
    void historyDateChange();
    void removeHistoryButtonClick();
    void clearRemoveClick();
    void clearAllActionExecute();

    // Password and devices.
    void changePasswordClick();
    void cashier_portClick();
    void openButtonClick();
    void displayButtonClick();
    void posButtonClick();
    void a4ButtonClick();
    void printActionExecute();

protected:
    SettingsScreen(QWidget* owner, bool wizard);

    void FormShow() override;
    void FormClose() override;

    // Sets the current tab without the user's tab-change handling.
    void setCurrentTab(int index);
    void setPrompt(const std::string& text);
    void setHelp(const std::string& text);
    // Shows or hides every tab but the rental one (the settings screen only).
    void showOtherTabs(bool visible);

    // The Config record's values into the controls.
    void loadConfig();

    // Ends a rental-category edit without saving (rollback).
    void cancelCategoryEdit();
    // The fields of the rental-category form that this screen has.
    std::vector<QWidget*> categoryFields() const;
    void enableCategoryFields(bool enabled);
    void resetDayRow();
    void fillCategoryCombo(int chosen);
    // The member list's line of a category.
    static std::string memberLine(const std::string& name, int expireDay, double enterPrice, double continuePrice);
    void fillMemberList();

    // Runs a backup of the data file into `path` with the volume size set
    // by the caller; the screen is disabled meanwhile. True on success.
    bool runBackup(const std::string& path);
    // True (after telling the user) when `path` is the data file itself.
    bool refuseDataFileTarget(const std::string& path);
    std::string dataFilePath() const;

private:
    void buildFrame();
    void buildRentalTab(QWidget* page);
    void buildMemberTab(QWidget* page);
    void buildBackupTab(QWidget* page);
    void buildClearTab(QWidget* page);
    void buildPriceTab(QWidget* page);
    void buildPasswordTab(QWidget* page);
    void buildReceiptTab(QWidget* page);
    void buildDrawerTab(QWidget* page);
    void buildDisplayTab(QWidget* page);
    void bindCategoryKeys();

    // Enter in the rental-category fields.
    bool enterMoves(QWidget* next, const std::string& prompt, const std::string& guide = {});
    bool positionKeyDown();
    bool newDayKeyDown();
    bool newRemainDayKeyPress();
    bool maxKeyDown();
    bool dayKeyDown();
    bool discountPKeyDown();

    bool wizard_;
    std::vector<Page> pages_;
    EditState editState_ = editNone;
    bool programTabChange_ = false;
};
