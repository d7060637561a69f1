#pragma once
// The Excel workbook of one export or import: made on the stack with the
// file name, cells of the active sheet read and written by column and row
// (both from 1), saved, and destroyed.
//
// There is no Excel here: the workbook is held in memory and read from and
// written to .xls files by platform/excel. Unlike Excel's automation, a
// failed open or save is told to the caller (opened(), Save's result and
// errorText()), so that no caller reports success after a failure.
#include "platform/excel/XlsWorkbook.h"

#include <memory>
#include <string>
#include <type_traits>

class TKavExcel {
public:
    // Opens the named workbook, or else adds a new one; its first sheet is active.
    explicit TKavExcel(const std::string& name);
    ~TKavExcel();
    TKavExcel(const TKavExcel&) = delete;
    TKavExcel& operator=(const TKavExcel&) = delete;

    void Start();
    // Opens fileName; when that fails a new workbook is added instead. True
    // when the named file was read.
    bool Open();
    void NewWorkbook();
    void CloseWorkbook();
    void Quit();

    // No window shows the workbook, so there is nothing to show or hide.
    void SetVisible(bool visible);
    // Activates sheet n (from 1) when the workbook has it.
    void ActivateSheet(int n);

    // The displayed text of a cell, trimmed; empty without an open workbook.
    std::string GetCell(int column, int row);
    // A text cell; "'" + text stores the text as text without the apostrophe,
    // an empty text empties the cell.
    void SetCell(int column, int row, const std::string& value);
    void SetCell(int column, int row, const char* value) { SetCell(column, row, std::string(value)); }
    // A number cell: an integer or another number.
    template <class T>
        requires std::is_arithmetic_v<T>
    void SetCell(int column, int row, T value) {
        setNumberCell(column, row, static_cast<double>(value));
    }

    // Saves the workbook under the name (in .xls form). False, with
    // errorText() telling why, when it could not be written.
    bool Save(const std::string& name);

    // The workbook in use is the named file (not a new one added in its place).
    bool opened() const { return workbookOpen && fromFile; }
    // Why the last Open or Save failed; empty when it did not fail.
    const std::string& errorText() const { return error; }

    bool started = false;
    bool workbookOpen = false;
    std::unique_ptr<XlsWorkbook> workbook;
    std::string fileName;

private:
    XlsSheet* activeSheet() const;
    void setNumberCell(int column, int row, double value);

    bool fromFile = false;
    std::string error;
};
