// What the staff read is Chinese: the errors that used to reach them in
// English, the sources' message calls, and Qt's calendars under the
// program's locale.
#include "ProgramSources.h"

#include "app/Application.h"
#include "app/Edition.h"
#include "catalogue/CatalogueRules.h"
#include "common/Devices.h"
#include "common/Money.h"
#include "counter/RentRules.h"
#include "data/DateTime.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/forms/ModalHost.h"
#include "platform/forms/QtTranslations.h"
#include "platform/text/Convert.h"
#include "printing/Barcode.h"
#include "printing/GridExport.h"
#include "support/ModalScript.h"
#include "support/ShopDatabase.h"

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QCalendarWidget>
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QAbstractProxyModel>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QMessageBox>
#include <QTableView>
#include <QToolButton>

#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// What the default exception display shows for what `raise` throws.
std::string shownError(const std::function<void()>& raise) {
    try {
        raise();
    } catch (const std::exception& e) {
        return exceptionDisplayText(e);
    }
    return "(nothing raised)";
}

using StaffTexts = ShopDatabaseTest;

}  // namespace

TEST_F(StaffTexts, TheErrorsThatReachedTheStaffInEnglishReadInChinese) {
    const kavorTDateTime now = makeDateTime(2026, 12, 14, 10, 0, 0);
    std::string exportError;
    ASSERT_FALSE(writeCommaSeparated(path("missing/list.csv"), {{"a"}}, exportError));
    const std::pair<std::string, std::string> cases[] = {
        {shownError([] { strToFloat("abc"); }), "'abc' 不是有效的數值."},
        {shownError([] { strToInt("5元"); }), "'5元' 不是有效的整數."},
        {shownError([] { parseDateTimeText("14/12/2026"); }), "'14/12/2026' 不是有效的日期."},
        // A date or time of no calendar names the text typed, not the parts read from it.
        {shownError([] { parseDateTimeText("2026/13/01"); }), "'2026/13/01' 不是有效的日期."},
        {shownError([] { parseDateTimeText("2026/12/14 25:00"); }), "'2026/12/14 25:00' 不是有效的日期."},
        {shownError([&] { parseDueListDate("31/02/2026", now); }), "'31/02/2026' 不是有效的日期."},
        {shownError([] { makeDateTime(2026, 13, 1, 0, 0, 0); }), "'2026/13/01' 不是有效的日期."},
        {shownError([] { makeDateTime(2026, 12, 14, 24, 0, 0); }), "'24:00:00' 不是有效的時間."},
        {shownError([] { CheckSumModulo10("12A"); }), "'A' 不是有效的整數."},
        {exportFailureText(exportError),
         "檔案輸出失敗.\n無法寫入檔案 " + path("missing/list.csv") + ": 找不到檔案或資料夾."},
    };
    for (const auto& [shown, expected] : cases) EXPECT_EQ(shown, expected);

    // A port that cannot be opened at start, when the pole display says hello.
    fs::create_symlink(folder / "unplugged", folder / "COM3");
    ModalScript script;
    script.expectPlainMessage("無法開啟連接埠 COM3.");
    EXPECT_FALSE(showOnDisplay(3, "0", 1));
    script.verifyAllShown();
}

TEST_F(StaffTexts, AFullDiskShowsTheSystemsReasonAndKeepsNothingOfTheHandler) {
    dbCursor<Config> config;
    config.select();
    database.commit();
    sqlite3* conn = database.connection();
    sqlite3_stmt* pages = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(conn, "PRAGMA page_count", -1, &pages, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(pages), SQLITE_ROW);
    const std::string limit = "PRAGMA max_page_count=" + std::to_string(sqlite3_column_int(pages, 0));
    sqlite3_finalize(pages);
    ASSERT_EQ(sqlite3_exec(conn, limit.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);

    testing::internal::CaptureStderr();
    ModalScript script;
    script.expectError("資料庫錯誤.\n磁碟已滿.");
    int written = 0;
    EXPECT_FALSE(runEventHandler([&] {
        for (; written < 100000; ++written) insert(LendHistory{});
    }));
    script.verifyAllShown();
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Cannot insert into LendHistory"), std::string::npos);
    EXPECT_GT(written, 0);
    EXPECT_EQ(count<LendHistory>(), 0);
}

TEST(Captions, BoxesWithoutACaptionOfTheirOwnAreTitledWithTheEdition) {
    const QString executable = QCoreApplication::applicationName();
    struct Case {
        int edition;
        const char* title;
    } cases[] = {{0, "租借銷售系統"}, {1, "租借管理系統"}};
    for (const auto& c : cases) {
        editionCode = c.edition;
        nameApplication();
        for (StandardBox kind : {StandardBox::Exception, StandardBox::Plain, StandardBox::Confirm})
            EXPECT_EQ(makeStandardBox(kind, "x")->windowTitle().toStdString(), c.title) << c.edition;
    }
    editionCode = 0;
    QGuiApplication::setApplicationDisplayName(executable);
}

TEST(ProgramLocale, CalendarsNameMonthsAndWeekdaysInChineseWhileTheProgramsOwnTextsStay) {
    useChineseLocale();
    const kavorTDateTime day = makeDateTime(2026, 12, 14, 0, 0, 0);
    DatePicker picker;
    picker.setStamp(day.stamp);
    QCalendarWidget* calendar = picker.calendarWidget();
    auto* month = calendar->findChild<QToolButton*>("qt_calendar_monthbutton");
    ASSERT_NE(month, nullptr);
    EXPECT_EQ(month->text().toStdString(), "12月");
    auto* days = calendar->findChild<QTableView*>("qt_calendar_calendarview");
    ASSERT_NE(days, nullptr);
    std::vector<std::string> weekdays;
    for (int c = 0; c < days->model()->columnCount(); ++c)
        weekdays.push_back(days->model()->data(days->model()->index(0, c)).toString().toStdString());
    EXPECT_EQ(weekdays, (std::vector<std::string>{"週日", "週一", "週二", "週三", "週四", "週五", "週六"}));

    // What the program writes itself reads as it always did.
    EXPECT_EQ(picker.text().toStdString(), "2026/12/14");
    EXPECT_EQ(formatDate(day), "2026/12/14");
    EXPECT_EQ(formatDayMonth(day), "14/12");
    EXPECT_EQ(amountText(1234.5), "1234.5");
    EXPECT_EQ(amountText(-2.5), "-2.5");
}

TEST_F(StaffTexts, TheFileDialogWritesDatesAsTheProgramDoes) {
    writeFile("list.csv", "x");
    const QString file = QString::fromStdString(path("list.csv"));
    QFile stamped(file);
    ASSERT_TRUE(stamped.open(QIODevice::ReadWrite));
    ASSERT_TRUE(stamped.setFileTime(QDateTime(QDate(2026, 12, 14), QTime(15, 4)), QFileDevice::FileModificationTime));
    stamped.close();

    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    showProgramDates(dialog);
    dialog.setDirectory(QString::fromStdString(folder.string()));
    auto* proxy = dialog.proxyModel();
    ASSERT_NE(proxy, nullptr);
    auto* files = qobject_cast<QFileSystemModel*>(proxy->sourceModel());
    ASSERT_NE(files, nullptr);
    // The folder is read on a thread of its own.
    const std::string expected = "2026/12/14 15:04";
    std::string shown;
    QElapsedTimer waited;
    waited.start();
    while (shown != expected && waited.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        shown = proxy->mapFromSource(files->index(file, 3)).data().toString().toStdString();
    }
    EXPECT_EQ(shown, expected);
}

// ----- the sources -----------------------------------------------------------

namespace {

// The string literals between the bracket at `open` and its match, escapes
// taken out.
std::vector<std::string> literalsOfCall(const std::string& s, std::size_t open) {
    std::vector<std::string> out;
    int depth = 0;
    for (std::size_t i = open; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '(') ++depth;
        if (c == ')' && --depth == 0) break;
        if (c == '\'') {
            for (++i; i < s.size() && s[i] != '\''; ++i)
                if (s[i] == '\\') ++i;
        } else if (c == '"') {
            std::string text;
            for (++i; i < s.size() && s[i] != '"'; ++i) {
                if (s[i] == '\\') {
                    ++i;
                    if (s[i] == 'x')
                        while (i + 1 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i + 1]))) ++i;
                    text += ' ';
                } else {
                    text += s[i];
                }
            }
            out.push_back(text);
        }
    }
    return out;
}

bool isWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == ':'; }

// A literal a user would read as English: Latin letters and no Chinese.
bool readsAsEnglish(const std::string& text) {
    bool latin = false;
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) return false;
        latin = latin || std::isalpha(static_cast<unsigned char>(c));
    }
    return latin;
}

}  // namespace

TEST(SourceTexts, MessageCallsAndThrownErrorsCarryNoEnglishText) {
    const std::set<std::string> shownBy = {"showMessageBox", "plainMessageBox", "showExceptionMessage",
                                           "askYesNo",       "confirmYesNo",    "askText"};
    // Thrown errors the user does not read this way: a database error shows
    // its system reason; the bar code component and the backup archive keep
    // the English texts their callers are given.
    const std::set<std::string> notShown = {"dbException", "BarcodeError", "EBackupError"};
    // Internal checks no input of the shop reaches.
    const std::set<std::string> allowed = {"no such page", "no random salt", "no digest", "an edit is no choice",
                                           "a drop-down is no display", "a control of another kind",
                                           "a judged control is no scan field"};

    std::vector<std::string> found;
    for (const SourceFile& file : programSources()) {
        const std::string& code = file.code;
        for (std::size_t i = 0; i < code.size(); ++i) {
            if (!std::isalpha(static_cast<unsigned char>(code[i])) || (i > 0 && isWordChar(code[i - 1]))) continue;
            std::size_t end = i;
            while (end < code.size() && isWordChar(code[end])) ++end;
            std::string word = code.substr(i, end - i);
            std::size_t open = code.find_first_not_of(" \t\n", end);
            if (word == "throw" && open != std::string::npos) {
                std::size_t typeEnd = open;
                while (typeEnd < code.size() && isWordChar(code[typeEnd])) ++typeEnd;
                word = code.substr(open, typeEnd - open);
                if (word.empty() || notShown.count(word)) continue;
                open = code.find_first_not_of(" \t\n", typeEnd);
            } else if (!shownBy.count(word)) {
                i = end;
                continue;
            }
            if (open == std::string::npos || code[open] != '(') continue;
            for (const std::string& text : literalsOfCall(code, open))
                if (readsAsEnglish(text) && !allowed.count(text))
                    found.push_back(file.path + ": " + word + " \"" + text + "\"");
            i = end;
        }
    }
    EXPECT_EQ(found, std::vector<std::string>{});
}
