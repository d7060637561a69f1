#include "members/SearchMemberForm.h"

#include "common/Dialogs.h"
#include "common/Globals.h"
#include "common/ListGrid.h"
#include "common/PickerParts.h"
#include "common/Money.h"
#include "platform/forms/Feedback.h"
#include "printing/ListPrint.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

constexpr const char* fileFilter = "Excel File|*.xls";

}  // namespace

TSearchMemberForm::TSearchMemberForm(QWidget* owner, Mode mode) : Form(owner), mode_(mode) {
    setCaption("會員列表");
    resize(800, 600);

    hkidLabel = new Label("身份證號碼:", this);
    hkid = new Edit(this, FieldKind::Text);
    hkid->setUpperCase(true);
    homeTelLabel = new Label("住宅/手提電話:", this);
    homeTel = new Edit(this, FieldKind::Text);
    nameLabel = new Label("會員名稱:", this);
    name = new Edit(this, FieldKind::Text);
    categoryLabel = new Label("會員分類:", this);
    category = new ComboBox(this, FieldKind::Choice);
    category->setMinimumWidth(140);
    {
        QPalette grey = category->palette();
        grey.setColor(QPalette::Button, qColor(clSilver));
        grey.setColor(QPalette::Base, qColor(clSilver));
        category->setPalette(grey);
    }

    grid = new StringGrid(this);
    grid->setRowSelect(true);
    grid->setColSizing(true);

    StatusBar1 = addPickerStatusBar(this);
    Panel2 = new QWidget(this);
    ProgressBar1 = addPickerProgress(this);
    setDataFileRequests(OpenDialog2, SaveDialog2, fileFilter);

    addButtonRow(Panel2, {&helpButton, &exportButton, &importButton, &markButton, &printButton, &closeButton});
    layPicker(this,
              {widgetRow({hkidLabel, hkid, homeTelLabel, homeTel, nameLabel, name, categoryLabel, category})}, grid,
              ProgressBar1, Panel2, StatusBar1);

    addPickerCommands(this, {
        {&helpAction, helpButton, "說明 F1", Qt::Key_F1, [this] { helpActionExecute(); }},
        {&exportAction, exportButton, "輸出 F3", Qt::Key_F3, [this] { exportActionExecute(); }},
        {&importAction, importButton, "輸入 F4", Qt::Key_F4, [this] { importActionExecute(); }},
        {&markAction, markButton, "值分更改 F6", Qt::Key_F6, [this] { markActionExecute(); }},
        {&printAction, printButton, "列印 F9", Qt::Key_F9, [this] { printActionExecute(); }},
        {&closeAction, closeButton, "退出 F12", Qt::Key_F12, [this] { closeActionExecute(); }},
    });
    if (!writesOffered()) {
        importAction->setEnabled(false);
        markAction->setEnabled(false);
        importButton->hide();
        markButton->hide();
    }

    onKey(hkid, [this](const KeyPress& k) { return hkidKeyDown(k); });
    onKey(homeTel, [this](const KeyPress& k) { return homeTelKeyDown(k); });
    onKey(name, [this](const KeyPress& k) { return nameKeyDown(k); });
    onKey(category, [this](const KeyPress& k) { return categoryKeyDown(k); });
    onKey(grid, [this](const KeyPress& k) { return gridKeyDown(k); });
    on(category, &ComboBox::userChanged, [this] { categoryChange(); });
    grid->onDoubleClick([this] { gridDblClick(); });

    grid->setCellSource([this](int col, int row) { return cellText(col, row); });
    setListLook(grid, 5);

    maximiseOnSmallScreen();

    setUpGrid(grid, memberColumns, 0);

    dbQuery byNumber("order by id");
    showCount(members.select(byNumber));

    category->addItem("所有");
    {
        dbCursor<MemberCategory> categories;
        if (categories.select() > 0) {
            do category->addItem(categories->name);
            while (categories.next());
        }
    }
    category->setItemIndex(0);
}

TSearchMemberForm::~TSearchMemberForm() {
    // The grid may still paint while the form goes; the cursor must not be read then.
    grid->setCellSource({});
}

std::optional<MemberChoice> TSearchMemberForm::choose(QWidget* owner) {
    TSearchMemberForm picker(owner, Mode::ChooseOnly);
    if (picker.ShowModal() != mrOk) return std::nullopt;
    Member* m = picker.members.get();
    if (!m) return std::nullopt;
    return MemberChoice{picker.members.currentId(), m->id};
}

void TSearchMemberForm::showCount(int count) {
    grid->setRowCount(count + 1);
    if (count > 0) grid->setFixedRows(1);
    StatusBar1->setPanelText(0, "共" + intToText(count) + "資料.");
    grid->viewport()->update();
}

void TSearchMemberForm::emptyGrid() {
    grid->setRowCount(1);
    grid->viewport()->update();
}

// ----- filter ---------------------------------------------------------------------

MemberFilter TSearchMemberForm::read() const {
    MemberFilter f;
    if (category->itemIndex() > 0) f.category = category->text();
    f.name = name->text();
    f.hkid = hkid->text();
    f.tel = homeTel->text();
    return f;
}

void TSearchMemberForm::runFilter() {
    bool any = false;
    dbQuery q = memberFilterQuery(read(), any);
    showCount(any ? members.select(q) : members.select());
}

std::string TSearchMemberForm::cellText(int col, int row) {
    if (row == 0) return grid->cell(col, row);
    Member* m = members.at(row - 1);
    if (!m || col < 0 || col >= static_cast<int>(MemberCol::Count)) return {};
    return memberCellText(*m, static_cast<MemberCol>(col));
}

void TSearchMemberForm::categoryChange() { runFilter(); }

// ----- choosing -------------------------------------------------------------------

void TSearchMemberForm::gridDblClick() {
    if (grid->rowCount() <= 1) return;
    int row = grid->row();
    if (row < 1) return;
    // A member gone since it was listed cannot be handed back.
    if (!members.at(row - 1)) return;
    setModalResult(mrOk);
}

// ----- keys -----------------------------------------------------------------------
// Enter and Tab act alike. Tab is kept from Qt once the focus has been put
// where it belongs, or Qt's own move would take it one field further.

bool TSearchMemberForm::hkidKeyDown(const KeyPress& k) {
    if (k.isEnter() || k.isTab()) {
        homeTel->selectAll();
        homeTel->setFocus();
        runFilter();
        return k.isTab();
    }
    if (k.key == Qt::Key_Up) {
        name->selectAll();
        name->setFocus();
    }
    return false;
}

bool TSearchMemberForm::homeTelKeyDown(const KeyPress& k) {
    if (k.isEnter() || k.isTab()) {
        name->selectAll();
        name->setFocus();
        runFilter();
        return k.isTab();
    }
    if (k.key == Qt::Key_Up) {
        hkid->selectAll();
        hkid->setFocus();
    }
    return false;
}

bool TSearchMemberForm::nameKeyDown(const KeyPress& k) {
    if (k.isEnter() || k.isTab()) {
        runFilter();
        category->setFocus();
        return k.isTab();
    }
    if (k.key == Qt::Key_Up) {
        homeTel->selectAll();
        homeTel->setFocus();
    }
    return false;
}

bool TSearchMemberForm::categoryKeyDown(const KeyPress& k) {
    if (k.isEnter() || k.isTab()) {
        grid->setFocus();
        runFilter();
        return k.isTab();
    }
    return false;
}

bool TSearchMemberForm::gridKeyDown(const KeyPress& k) {
    if (k.isEnter() || k.isTab()) gridDblClick();
    return false;
}

// ----- help, close, print -----------------------------------------------------------

void TSearchMemberForm::helpActionExecute() { openHelpPage("searchMember.htm"); }

void TSearchMemberForm::closeActionExecute() { closeForm(); }

void TSearchMemberForm::printActionExecute() {
    selectAgainIfLost(members, grid->rowCount() - 1, [this] { runFilter(); });
    const std::string filter = memberFilterLine(read());
    previewListGrid(this, grid, [this](int c, int r) { return cellText(c, r); }, caption(), filter);
}

void TSearchMemberForm::showProgress(long long done, long long total) {
    showPickerProgress(ProgressBar1, done, total);
}

void TSearchMemberForm::endProgress() { ProgressBar1->hide(); }
