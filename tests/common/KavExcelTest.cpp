#include "common/KavExcel.h"
#include "platform/excel/XlsReader.h"
#include "platform/excel/XlsWriter.h"
#include "support/ShopFolder.h"

#include <freexl.h>

#include <cstdio>
#include <filesystem>

namespace {

class KavExcel : public ShopFolderTest {};

std::string barcode(int i) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%06d", i);
    return buf;
}

TEST_F(KavExcel, TenThousandRowsComeBackAsWritten) {
    {
        TKavExcel excel(path("goods.xls"));  // no such file: a new workbook
        EXPECT_FALSE(excel.opened());
        EXPECT_TRUE(excel.workbookOpen);
        EXPECT_EQ(excel.fileName, "");
        excel.SetVisible(false);
        for (int r = 1; r <= 10000; ++r) {
            excel.SetCell(1, r, "漫畫書第" + std::to_string(r) + "集");
            excel.SetCell(2, r, r * 7);
            excel.SetCell(3, r, "'" + barcode(r));
            excel.SetCell(4, r, "1,234 元");
        }
        ASSERT_TRUE(excel.Save(path("goods.xls"))) << excel.errorText();
        EXPECT_EQ(excel.errorText(), "");
    }

    // Another reader sees texts, numbers and barcodes as text cells, leading zeros kept.
    const void* h = nullptr;
    ASSERT_EQ(freexl_open(path("goods.xls").c_str(), &h), FREEXL_OK);
    unsigned rows = 0;
    unsigned short cols = 0;
    ASSERT_EQ(freexl_select_active_worksheet(h, 0), FREEXL_OK);
    freexl_worksheet_dimensions(h, &rows, &cols);
    EXPECT_EQ(rows, 10000u);
    EXPECT_EQ(cols, 4);
    int mismatches = 0;
    for (unsigned r = 0; r < rows; ++r) {
        int n = static_cast<int>(r) + 1;
        FreeXL_CellValue v[4];
        for (unsigned short c = 0; c < 4; ++c) freexl_get_cell_value(h, r, c, &v[c]);
        bool same = v[0].type == FREEXL_CELL_SST_TEXT && v[0].value.text_value == "漫畫書第" + std::to_string(n) + "集" &&
                    v[1].type == FREEXL_CELL_DOUBLE && v[1].value.double_value == n * 7 &&
                    v[2].type == FREEXL_CELL_SST_TEXT && v[2].value.text_value == barcode(n) &&
                    v[3].type == FREEXL_CELL_SST_TEXT && v[3].value.text_value == std::string("1,234 元");
        if (!same && ++mismatches <= 3) ADD_FAILURE() << "row " << n;
    }
    EXPECT_EQ(mismatches, 0);
    freexl_close(h);

    // And an import reads it back: rows counted down column 1, then each row's cells.
    TKavExcel excel(path("goods.xls"));
    EXPECT_TRUE(excel.opened());
    EXPECT_EQ(excel.fileName, path("goods.xls"));
    int count = 0;
    while (!excel.GetCell(1, count + 1).empty()) ++count;
    EXPECT_EQ(count, 10000);
    EXPECT_EQ(excel.GetCell(1, 9999), "漫畫書第9999集");
    EXPECT_EQ(excel.GetCell(2, 9999), "69993");
    EXPECT_EQ(excel.GetCell(3, 123), "000123");
    EXPECT_EQ(excel.GetCell(4, 1), "1,234 元");
}

TEST_F(KavExcel, AFileThatCannotBeOpenedIsToldAndANewWorkbookTakesItsPlace) {
    writeFile("members.csv.xls", "1,張三,A123456789\r\n");
    XlsWorkbook book = XlsWorkbook::blank();
    book.sheets[0].setText(0, 0, "x");
    ASSERT_TRUE(writeXls(path("whole.xls"), book).ok());
    std::string whole = readFile("whole.xls");
    writeFile("cut.xls", whole.substr(0, whole.size() / 2));
    struct Case {
        const char* name;
        const char* reason;
    } cases[] = {
        {"missing.xls", "找不到檔案."},
        {"members.csv.xls", "不是 Excel 97-2003 活頁簿 (.xls)."},
        {"cut.xls", "檔案已損壞."},
    };
    for (const auto& c : cases) {
        TKavExcel excel(path(c.name));
        EXPECT_FALSE(excel.opened()) << c.name;
        EXPECT_EQ(excel.errorText(), "無法開啟 Excel 檔案 " + path(c.name) + ": " + c.reason);
        // As the callers expect: a new, empty workbook with no file name.
        EXPECT_TRUE(excel.workbookOpen);
        EXPECT_EQ(excel.fileName, "");
        EXPECT_EQ(excel.GetCell(1, 1), "");
    }
    // The damaged file itself is left as it was.
    EXPECT_EQ(readFile("cut.xls"), whole.substr(0, whole.size() / 2));
}

TEST_F(KavExcel, AFailedSaveIsToldAndKeepsTheOldFile) {
    TKavExcel excel(path("new.xls"));
    excel.SetCell(1, 1, "會員");
    EXPECT_FALSE(excel.Save(path("no/such/folder/out.xls")));
    EXPECT_EQ(excel.errorText().rfind("無法儲存 Excel 檔案 " + path("no/such/folder/out.xls") + ": ", 0), 0u)
        << excel.errorText();

    std::filesystem::create_directory(folder / "taken.xls");
    EXPECT_FALSE(excel.Save(path("taken.xls")));
    EXPECT_TRUE(std::filesystem::is_directory(folder / "taken.xls"));

    EXPECT_TRUE(excel.Save(path("out.xls")));
    EXPECT_EQ(excel.errorText(), "");
}

TEST_F(KavExcel, AnOpenedWorkbookIsSavedInPlace) {
    {
        TKavExcel excel(path("list.xls"));
        excel.SetCell(1, 1, "舊");
        excel.SetCell(2, 1, 5);
        ASSERT_TRUE(excel.Save(path("list.xls")));
    }
    {
        TKavExcel excel(path("list.xls"));
        ASSERT_TRUE(excel.opened());
        excel.SetCell(1, 1, "新");
        excel.SetCell(2, 1, "");  // an empty text empties the cell
        excel.SetCell(3, 2, 12.5);
        ASSERT_TRUE(excel.Save(excel.fileName));
        EXPECT_EQ(excel.fileName, path("list.xls"));
    }
    TKavExcel excel(path("list.xls"));
    EXPECT_EQ(excel.GetCell(1, 1), "新");
    EXPECT_EQ(excel.GetCell(2, 1), "");
    EXPECT_EQ(excel.GetCell(3, 2), "12.5");
}

TEST_F(KavExcel, CellsAreReadTrimmedFromTheActiveSheet) {
    XlsWorkbook book = XlsWorkbook::blank();
    book.sheets.emplace_back("第二頁");
    book.sheets[0].setText(0, 0, "  租借  ");
    book.sheets[0].setText(1, 0, "   ");
    book.sheets[0].setNumber(2, 0, 12);
    book.sheets[1].setText(0, 0, "第二頁的字");
    book.activeSheet = 1;  // the constructor still starts on sheet 1
    ASSERT_TRUE(writeXls(path("two.xls"), book).ok());

    TKavExcel excel(path("two.xls"));
    EXPECT_EQ(excel.GetCell(1, 1), "租借");
    EXPECT_EQ(excel.GetCell(1, 2), "");
    EXPECT_EQ(excel.GetCell(1, 3), "12");
    EXPECT_EQ(excel.GetCell(0, 1), "");
    EXPECT_EQ(excel.GetCell(1, 0), "");
    excel.ActivateSheet(2);
    EXPECT_EQ(excel.GetCell(1, 1), "第二頁的字");
    excel.ActivateSheet(0);
    excel.ActivateSheet(3);
    EXPECT_EQ(excel.GetCell(1, 1), "第二頁的字");
    excel.ActivateSheet(1);
    EXPECT_EQ(excel.GetCell(1, 1), "租借");
}

TEST_F(KavExcel, AfterQuitNothingIsReadOrWritten) {
    TKavExcel excel(path("q.xls"));
    excel.SetCell(1, 1, "a");
    excel.Quit();
    EXPECT_FALSE(excel.started);
    EXPECT_FALSE(excel.workbookOpen);
    excel.SetCell(1, 1, "b");
    excel.SetCell(2, 1, 3);
    EXPECT_EQ(excel.GetCell(1, 1), "");
    EXPECT_FALSE(excel.Save(path("q.xls")));
    EXPECT_FALSE(std::filesystem::exists(folder / "q.xls"));
    excel.Quit();  // twice is harmless
}

}  // namespace
