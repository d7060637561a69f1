#pragma once
// The tabs of the settings screens, one class each: its controls, its load
// from the settings record and what the screen's close writes from it.
// The pages run their handlers as events of the screen that holds them.
#include "settings/CategoryRules.h"
#include "settings/RadioGroup.h"

#include "data/Records.h"
#include "platform/forms/Controls.h"
#include "platform/forms/StringGrid.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QWidget>

#include <optional>
#include <string>
#include <vector>

class SettingsScreen;
class TUpdatePriceForm;

class SettingsPage : public QWidget {
public:
    explicit SettingsPage(SettingsScreen& screen);

    // Makes the controls, once. A page is built when it is first shown or
    // first reached (SettingsScreen::PageRef), and then filled as the
    // screen's loading would have filled it; a page whose filling failed is
    // filled again as it is next reached.
    void ensureBuilt();
    bool built() const { return built_; }

    // The settings record's values into the controls.
    virtual void load(const Config&) {}
    // The controls' values into the record the close writes. A number that
    // does not fit refuses the close: false after its message.
    virtual bool save(Config&) { return true; }

protected:
    virtual void build() = 0;
    bool wizard() const;
    // The edition as the screen was made: a page built later hides the same.
    bool lendingOnly() const;
    // The integer typed into a field stored as Int; nullopt after the page
    // has come up and the refusal has been shown.
    template <class Int>
    std::optional<Int> storedInt(Edit* edit);

    SettingsScreen& screen;

private:
    bool built_ = false;
    // Filling it from the file failed: it is disabled until filled.
    bool fillFailed_ = false;

    friend class SettingsScreen;
};

// The wizard's 發票 tab: only its save button; nothing reads or serves it.
class InvoicePage : public SettingsPage {
public:
    using SettingsPage::SettingsPage;
    void build() override;
};

// 租期: the rental categories, their day tables and new-goods rules.
class RentalPage : public SettingsPage {
public:
    enum class Mode {
        Browsing,   // the chosen category shown read-only
        Inserting,  // a new category is typed (F6)
        Updating,   // the chosen category is changed (F8)
    };

    using SettingsPage::SettingsPage;
    void build() override;

    Mode mode() const { return mode_; }
    // The typed fields and day rows.
    CategoryInput read() const;

    // The category list (entry 0 chosen) or, without categories, the tab
    // shut but for insert; true when there is a category.
    bool loadCategories();
    // Shows the chosen category (the combo box's change).
    void categoryChange();
    void insertCategory();
    void updateCategory();
    void deleteCategory();
    void saveCategory();
    void resetDayTable();
    void useNewSetupClick();
    // Ends an insert or update without saving (rollback).
    void cancelEdit();
    // Back to browsing the categories as the file holds them.
    void showStoredCategories();
    // What the page showed could not be read back after a cancel (the
    // screen's shownUnread): browsing no category, none of its fields shown,
    // reading nothing; 更改 and 刪除 offered so that they say why they are
    // refused.
    void showUnread();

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

private:
    // Which commands, fields and panels the mode enables or shows.
    void setMode(Mode mode);
    // The fields of the category form this screen has.
    std::vector<QWidget*> fields() const;
    void fillCategoryCombo(int chosen);
    void resetDayRow();
    void bindKeys();
    bool enterMoves(QWidget* next, const std::string& prompt, const std::string& guide = {});
    bool positionKeyDown();
    bool newDayKeyDown();
    bool newRemainDayKeyPress();
    bool maxKeyDown();
    bool dayKeyDown();
    // The amount typed into one of the category's amount fields, judged as
    // the save takes it (and shown so); false after its refusal. A text that
    // is no number raises the conversion error.
    bool amountEntered(Edit* field);
    bool discountPKeyDown();

    Mode mode_ = Mode::Browsing;
};

// 會員: the member categories and the coupon validity.
class MemberPage : public SettingsPage {
public:
    using SettingsPage::SettingsPage;
    void build() override;
    void load(const Config& c) override;
    bool save(Config& c) override;

    void fillMemberList();
    void insertMemberCategory();
    void updateMemberCategory();
    void deleteMemberCategory();
    // The member list's line of a category.
    static std::string memberLine(const std::string& name, int expireDay, double enterPrice, double continuePrice);

    QListWidget* member;
    QPushButton* mInsert;
    QPushButton* mDelete;
    QPushButton* mUpdate;
    Edit* expireCoupon;
};

// 備份: manual backup and restore, and the automatic backups' settings.
class BackupPage : public SettingsPage {
public:
    using SettingsPage::SettingsPage;
    void build() override;
    void load(const Config& c) override;

    void backupClick();
    void restoreClick();
    void saveBackupClick();

    QPushButton* backup;
    QPushButton* restore;
    ProgressBar* ProgressBar1;
    QCheckBox* everyday;
    QCheckBox* everytime;
    SpinBox* remainDay;
    QPushButton* saveBackup;
};

// 清除: clearing old records and removed copies.
class ClearPage : public SettingsPage {
public:
    using SettingsPage::SettingsPage;
    void build() override;
    // The date a year back, the removed copies, and the counts.
    void loadCounts();

    void historyDateChange();
    void removeHistoryButtonClick();
    void clearRemoveClick();
    void clearAll();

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
};

// 款項: the price overview, the bulk price update and the points rates.
class PricePage : public SettingsPage {
public:
    using SettingsPage::SettingsPage;
    void build() override;
    void load(const Config& c) override;
    bool save(Config& c) override;

    void showPriceRanges();
    void selectUpdateClick();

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
    // The price overview has been built since the settings were loaded.
    bool priceRangesShown = false;
};

// 密碼: the password and the functions it guards.
class PasswordPage : public SettingsPage {
public:
    using SettingsPage::SettingsPage;
    void build() override;
    void load(const Config& c) override;
    void changePasswordClick();

    Edit* oldPassword;
    Edit* newPassword;
    Edit* confirmPassword;
    CheckListBox* passwordCheckList;
    QPushButton* BitBtn1;
};

// 收據: printing receipts and the receipt layouts.
class ReceiptPage : public SettingsPage {
public:
    using SettingsPage::SettingsPage;
    void build() override;
    void load(const Config& c) override;
    bool save(Config& c) override;

    // The layout screens of the two receipts.
    void posButtonClick();
    void a4ButtonClick();

    QCheckBox* printReceipt;
    QCheckBox* returnPrint;
    QCheckBox* salePrint;
    QRadioButton* pos;
    QRadioButton* a4;
    QPushButton* posButton;
    QPushButton* a4Button;
};

// 收銀機: the cash drawer's port and printer.
class DrawerPage : public SettingsPage {
public:
    using SettingsPage::SettingsPage;
    void build() override;
    void load(const Config& c) override;
    bool save(Config& c) override;

    void cashier_portClick();
    void openButtonClick();

    RadioGroup* cashier_port;
    QWidget* cashPanel;
    ComboBox* printer;
    QPushButton* openButton;
};

// 顯示器: the pole display's port.
class DisplayPage : public SettingsPage {
public:
    using SettingsPage::SettingsPage;
    void build() override;
    void load(const Config& c) override;
    bool save(Config& c) override;

    void displayButtonClick();

    RadioGroup* display_port;
    QPushButton* displayButton;
};
