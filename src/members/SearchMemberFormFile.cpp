// The picker's export and import of the member list file, and the points
// change of every listed member.
#include "common/Dialogs.h"
#include "common/PickerParts.h"
#include "common/ImportReport.h"
#include "common/Money.h"
#include "data/Database.h"
#include "members/MemberFile.h"
#include "members/SearchMemberForm.h"
#include "platform/forms/Feedback.h"
#include "platform/forms/TypedNumber.h"

void TSearchMemberForm::exportActionExecute() {
    selectAgainIfLost(members, grid->rowCount() - 1, [this] { runFilter(); });
    std::string file = chooseDataFileToWrite(SaveDialog2, this, true);
    if (file.empty()) return;

    writeDataFileTelling(
        this, file, "會員資料已成功輸出到",
        [&](std::string& error) {
            MemberListRecords records;
            const int rows = grid->rowCount();
            for (int i = 1; i < rows; ++i) {
                showProgress(i, rows);
                if (Member* m = members.at(i - 1)) records.push_back(memberListRecord(*m));
            }
            return writeMemberListFile(file, records, error) ? static_cast<int>(records.size()) : -1;
        },
        [this] { endProgress(); });
}

void TSearchMemberForm::importActionExecute() {
    if (!writesOffered()) return;
    MemberListReader reader;
    const std::string file = chooseAndReadDataFile(this, OpenDialog2, [&](const std::string& f, std::string& error) {
        return reader.open(f, error);
    });
    if (file.empty()) return;

    MemberImporter importer(kavorTDateTime::now());
    ImportReport report(this);
    bool stopped = false;
    emptyGrid();
    {
        BusyCursor busy;
        MemberListRecord record;
        while (reader.next(record)) {
            showProgress(static_cast<long long>(reader.done()), static_cast<long long>(reader.total()));
            MemberImporter::Outcome outcome = importer.add(record);
            if (outcome == MemberImporter::NumberExists) {
                // Nothing of a file with a taken number stays.
                database.rollback();
                endProgress();
                showMessageBox("會員編號" + record.number + "已存在. 取消所有輸入.", this);
                setModalResult(mrCancel);
                return;
            }
            if (outcome == MemberImporter::BadNumber) {
                report.stopped(record.line, "會員編號 '" + record.number + "' 錯誤");
                stopped = true;
                break;
            }
            report.imported();
        }
        if (!stopped && reader.badLine() > 0) report.stopped(reader.badLine(), "無法讀取");
        database.commit();
        endProgress();
    }
    report.finish(file);
    setModalResult(mrYes);
}

void TSearchMemberForm::markActionExecute() {
    if (!writesOffered()) return;
    selectAgainIfLost(members, grid->rowCount() - 1, [this] { runFilter(); });
    std::string answer = "0";
    if (!askFigure("這功能會更改表格內所有會員的值分. 請輸入更新值分.", answer, this)) return;
    // Refused before any member is touched.
    const std::optional<double> points = amountIn(answer);
    if (!points) {
        showMessageBox(numberOutOfRange, this);
        return;
    }
    {
        BusyCursor busy;
        dbCursor<Member> member(dbCursorForUpdate);
        for (int r = 1; r < grid->rowCount(); ++r) {
            if (!members.at(r - 1)) continue;
            member.at(members.currentId());
            member->mark = static_cast<real4>(*points);
            member.update();
        }
        emptyGrid();
        database.commit();
    }
    // The points as they are kept: "12.25" gave 12.3.
    showMessageBox("已成功更改表格內所有會員的值分為 '" + amountText(*points) + "' 分", this);
    setModalResult(mrYes);
}
