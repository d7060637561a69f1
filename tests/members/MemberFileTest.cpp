#include "MemberFixture.h"

#include "common/KavExcel.h"
#include "members/MemberFile.h"
#include "members/SearchMemberForm.h"
#include "platform/text/Cp950.h"
#include "support/FormDriver.h"
#include "support/ModalScript.h"

#include <gtest/gtest.h>

// ----- the comma-separated text ----------------------------------------------------

TEST(MemberListText, OneLinePerMemberInBigFiveWithoutCommasOrLineBreaks) {
    MemberListRecord r{"123", "陳大文", "A123456(7)", "成人", "2345,6789", "", "pager", "9123",
                       "九龍\r\n彌敦道1號", "中華中學", "3A", "備,註", "留言\n二行", "a@b.tw", 0};
    EXPECT_EQ(memberListCommaSeparated({r}),
              toCp950("123,陳大文,A123456(7),成人,23456789,,pager,9123,九龍  彌敦道1號,中華中學,3A,備註,留言 二行\r\n"));
}

TEST(MemberListText, LinesFieldsAndWhereTheReadingStops) {
    const std::string twelve = "1,n,h,c,t1,t2,t3,t4,ad,s,l,r,";
    struct Case {
        std::string text;
        std::vector<std::string> numbers;
        std::vector<std::string> messages;
        int badLine;
    } cases[] = {
        {twelve + "m\r\n" + "2,,,,,,,,,,,,\r\n", {"1", "2"}, {"m", ""}, 0},
        {twelve + "m,ignored,x\r\n", {"1"}, {"m"}, 0},  // past the message nothing counts
        {twelve + "m\r\n\r\n  \r\n", {"1"}, {"m"}, 0},  // blank lines at the end
        {twelve + "m\r\n\x1A" + twelve + "x\r\n", {"1"}, {"m"}, 0},
        {twelve + "m\r\n1,n,h,c,t1,t2,t3,t4,ad,s,l,r\r\n" + twelve + "x\r\n", {"1"}, {"m"}, 2},
        {twelve + "m\r\n\r\n" + twelve + "x\r\n", {"1"}, {"m"}, 2},  // a blank line in the middle
        {"", {}, {}, 0},
    };
    for (const auto& c : cases) {
        MemberListReading got = parseMemberListText(c.text);
        std::vector<std::string> numbers, messages;
        for (const auto& r : got.records) {
            numbers.push_back(r.number);
            messages.push_back(r.message);
        }
        EXPECT_EQ(numbers, c.numbers) << c.text;
        EXPECT_EQ(messages, c.messages) << c.text;
        EXPECT_EQ(got.badLine, c.badLine) << c.text;
    }

    MemberListReading one = parseMemberListText(toCp950(" 7 , 陳 ,h,成人,1,2,3,4,地址,學校,1,備註,留言\r\n"));
    ASSERT_EQ(one.records.size(), 1u);
    EXPECT_EQ(one.records[0], (MemberListRecord{" 7 ", " 陳 ", "h", "成人", "1", "2", "3", "4", "地址", "學校", "1",
                                                "備註", "留言", "", 1}));
}

TEST(MemberListText, ALongLineIsReadWhole) {
    const std::string address(300, 'x');
    std::string text = toCp950("5,名,h,c,t1,t2,t3,t4," + address + ",s,l,r,留言的最後\r\n6,,,,,,,,,,,,\r\n");
    MemberListReading got = parseMemberListText(text);
    ASSERT_EQ(got.records.size(), 2u);
    EXPECT_EQ(got.records[0].address, address);
    EXPECT_EQ(got.records[0].message, "留言的最後");
    EXPECT_EQ(got.badLine, 0);
}

// ----- export, import and points through the picker ----------------------------------

class MemberFiles : public MemberTest {
protected:
    void SetUp() override {
        MemberTest::SetUp();
        adult = addMemberCategory("成人", 365);
        permanent = addMemberCategory("永久", 0);
    }

    // A full member with every field filled.
    dbReference<Member> fullMember(int id, const std::string& name) {
        Member m;
        m.id = id;
        m.name = name;
        m.hkid = "A123456(7)";
        m.category = permanent;
        m.homeTel = "2345 6789";
        m.officeTel = "2111 2222";
        m.pager = "7123";
        m.mobile = "9123 4567";
        m.address = "九龍彌敦道1號\n三樓";
        m.school = "中華中學";
        m.level = "3A";
        m.remark = "常客";
        m.message = "欠按金";
        m.email = "chan@example.tw";
        return insert(m);
    }

    // The picker's show: the key pressed with the grid focused; the picker
    // answers for itself when it closes, else it is cancelled.
    static void expectPicker(ModalScript& script, int key) {
        script.expectForm<TSearchMemberForm>([key](TSearchMemberForm& p) {
            pressKey(p.grid, key);
            return p.isShowingModal() ? mrCancel : mrNone;
        });
    }

    int importFile(const std::string& name, const std::vector<std::string>& messages) {
        TSearchMemberForm f;
        ModalScript script;
        expectPicker(script, Qt::Key_F4);
        script.expectOpenFile(path(name), [](const FileDialogRequest& r) {
            EXPECT_EQ(r.filter, "Excel File|*.xls");
            EXPECT_TRUE(r.mustExist);
        });
        for (const auto& m : messages) script.expectMessage(m);
        int result = f.ShowModal();
        script.verifyAllShown();
        return result;
    }

    dbReference<MemberCategory> adult, permanent;
};

TEST_F(MemberFiles, ExportedMembersImportBackInBothFileKinds) {
    for (std::string file : {"members.csv", "members.xls"}) {
        fullMember(57, "陳大文");
        member(3, "李四", adult);
        database.commit();
        {
            TSearchMemberForm f;
            ModalScript script;
            expectPicker(script, Qt::Key_F3);
            script.expectSaveFile(path(file));
            script.expectMessage("2會員資料已成功輸出到" + path(file));
            EXPECT_EQ(f.ShowModal(), mrCancel);
            script.verifyAllShown();
        }
        if (file == "members.csv") {
            // 李四 and 成人 in Big5.
            EXPECT_EQ(readFile(file).substr(0, 23), "3,\xA7\xF5\xA5\x7C,,\xA6\xA8\xA4\x48,,,,,,,,,\r\n");
            EXPECT_EQ(readFile(file), toCp950("3,李四,,成人,,,,,,,,,\r\n"
                                              "57,陳大文,A123456(7),永久,2345 6789,2111 2222,7123,9123 4567,"
                                              "九龍彌敦道1號 三樓,中華中學,3A,常客,欠按金\r\n"));
        }

        // Into a shop that has the categories and no members.
        clearMembers();
        setClock(2026, 12, 14, 15, 30, 0);
        EXPECT_EQ(importFile(file, {"2資料已成功由" + path(file) + "輸入."}), mrYes);
        database.rollback();  // the import committed

        Member m = memberNumbered(57);
        EXPECT_EQ(m.name, "陳大文");
        EXPECT_EQ(m.hkid, "A123456(7)");
        EXPECT_EQ(m.category, permanent);
        EXPECT_EQ(m.homeTel, "2345 6789");
        EXPECT_EQ(m.officeTel, "2111 2222");
        EXPECT_EQ(m.pager, "7123");
        EXPECT_EQ(m.mobile, "9123 4567");
        EXPECT_EQ(m.school, "中華中學");
        EXPECT_EQ(m.level, "3A");
        EXPECT_EQ(m.remark, "常客");
        EXPECT_EQ(m.message, "欠按金");
        const kavorTDateTime joined = makeDateTime(2026, 12, 14, 15, 30, 0);
        EXPECT_NEAR(m.joinDate.stamp, joined.stamp, 1e-6);
        EXPECT_EQ(m.couponDate.stamp, m.joinDate.stamp);
        EXPECT_EQ(m.expireDate.stamp, m.joinDate.stamp);  // a category of 0 days
        EXPECT_FALSE(m.bad);
        EXPECT_EQ(m.coupon, 0);
        EXPECT_EQ(m.mark, 0);
        if (file == "members.csv") {
            EXPECT_EQ(m.address, "九龍彌敦道1號 三樓");
            EXPECT_EQ(m.email, "");
        } else {
            EXPECT_EQ(m.address, "九龍彌敦道1號\n三樓");
            EXPECT_EQ(m.email, "chan@example.tw");
        }
        EXPECT_NEAR(memberNumbered(3).expireDate.stamp, joined.stamp + 365, 1e-6);
        clearMembers();
    }
}

TEST_F(MemberFiles, ATakenNumberRefusesTheWholeFile) {
    member(10, "舊會員", adult);
    database.commit();
    const std::string a = "1,甲,,成人,,,,,,,,,\r\n";
    const std::string b = "2,乙,,成人,,,,,,,,,\r\n";
    struct Case {
        std::string text;
        std::string number;
    } cases[] = {
        {a + b + "10,丙,,成人,,,,,,,,,\r\n", "10"},  // the third record repeats a stored number
        {a + " 2,乙,,,,,,,,,,,\r\n" + b, "2"},       // twice in one file
    };
    for (const auto& c : cases) {
        writeFile("in.csv", toCp950(c.text));
        // What the caller had pending goes with the file.
        member(99, "待存");
        EXPECT_EQ(importFile("in.csv", {"會員編號" + c.number + "已存在. 取消所有輸入."}), mrCancel);
        EXPECT_EQ(memberNumbers(), (std::vector<int>{10})) << c.text;
    }
}

TEST_F(MemberFiles, AnUnreadableLineOrNumberStopsTheImportAndKeepsWhatCameBefore) {
    struct Case {
        std::string text;
        std::vector<std::string> messages;
        std::vector<int> stored;
    } cases[] = {
        {"1,甲,,,,,,,,,,,\r\n2,乙,,,,\r\n3,丙,,,,,,,,,,,\r\n",
         {"第 '2' 行無法讀取, 輸入停止.", "1資料已成功由{}輸入.", "1資料無法輸入."},
         {1}},
        {"1,甲,,,,,,,,,,,\r\nX,乙,,,,,,,,,,,\r\n3,丙,,,,,,,,,,,\r\n",
         {"第 '2' 行會員編號 'X' 錯誤, 輸入停止.", "1資料已成功由{}輸入.", "1資料無法輸入."},
         {1}},
        {"0,甲,,,,,,,,,,,\r\n", {"第 '1' 行會員編號 '0' 錯誤, 輸入停止.", "0資料已成功由{}輸入.", "1資料無法輸入."}, {}},
        {"2147483647,甲,,,,,,,,,,,\r\n",
         {"第 '1' 行會員編號 '2147483647' 錯誤, 輸入停止.", "0資料已成功由{}輸入.", "1資料無法輸入."},
         {}},
    };
    for (const auto& c : cases) {
        writeFile("in.csv", toCp950(c.text));
        std::vector<std::string> messages;
        for (std::string m : c.messages) {
            if (auto at = m.find("{}"); at != std::string::npos) m.replace(at, 2, path("in.csv"));
            messages.push_back(m);
        }
        EXPECT_EQ(importFile("in.csv", messages), mrYes);
        database.rollback();  // nothing was left pending
        EXPECT_EQ(memberNumbers(), c.stored) << c.text;
        clearMembers();
    }
}

TEST_F(MemberFiles, ImporterRefusesNumbersAMemberCannotHaveAndCarriesNothingOver) {
    MemberImporter importer(makeDateTime(2026, 12, 14, 15, 30, 0));
    MemberListRecord full{" 5 ", "陳大文", "A123456(7)", "永久", "1", "2", "3", "4", "地址", "學校", "3A", "備註", "留言", "a@b.tw", 1};
    MemberListRecord sparse{"6", "李四", "", "", "", "", "", "", "", "", "", "", "", "", 2};
    EXPECT_EQ(importer.add(full), MemberImporter::Imported);
    EXPECT_EQ(importer.add(sparse), MemberImporter::Imported);
    Member six = memberNumbered(6);
    EXPECT_EQ(six.name, "李四");
    EXPECT_EQ(six.category, adult);  // no name given: the first category
    for (const std::string* field : {&six.hkid, &six.homeTel, &six.officeTel, &six.pager, &six.mobile, &six.address,
                                     &six.school, &six.level, &six.remark, &six.message, &six.email})
        EXPECT_EQ(*field, "");
    EXPECT_EQ(memberNumbered(5).category, permanent);

    // Not finite, past the stored field or not a whole number: the line is refused.
    for (const char* number : {"1e308", "inf", "nan", "-1", "2147483648", "4294967297", "99999999999999999999", "7.0",
                               "0x10", ""}) {
        MemberListRecord r = sparse;
        r.number = number;
        EXPECT_EQ(importer.add(r), MemberImporter::BadNumber) << number;
    }
    EXPECT_EQ(memberNumbers(), (std::vector<int>{5, 6}));
}

TEST_F(MemberFiles, AnUnknownCategoryTakesTheFirstAndABlankExcelRowEndsTheFile) {
    writeFile("in.csv", toCp950("8,甲,,沒有這類,,,,,,,,,\r\n"));
    EXPECT_EQ(importFile("in.csv", {"1資料已成功由" + path("in.csv") + "輸入."}), mrYes);
    Member m = memberNumbered(8);
    EXPECT_EQ(m.category, adult);
    EXPECT_NEAR(m.expireDate.stamp, m.joinDate.stamp + 365, 1e-6);

    {
        TKavExcel book(path("in.xls"));
        book.SetCell(2, 1, "無編號");
        book.SetCell(1, 2, 9);
        ASSERT_TRUE(book.Save(path("in.xls")));
    }
    EXPECT_EQ(importFile("in.xls", {"0資料已成功由" + path("in.xls") + "輸入."}), mrYes);
    EXPECT_EQ(memberNumbers(), (std::vector<int>{8}));
}

TEST_F(MemberFiles, FilesThatCannotBeReadOrWrittenAreReportedAndChangeNothing) {
    member(1, "甲", adult);
    writeFile("broken.xls", "not a workbook");
    writeFile("list.txt", "1,甲,,,,,,,,,,,\r\n");
    TSearchMemberForm f;
    ModalScript script;
    // A name of another ending, and a folder that does not exist: no success text.
    script.expectSaveFile(path("list.txt"));
    script.expectMessage("檔案名稱必須以 .xls 或 .csv 結尾.");
    f.exportAction->execute();
    script.expectSaveFile(path("missing/list.csv"));
    script.expectMessage("無法寫入檔案 " + path("missing/list.csv") + ": 找不到檔案或資料夾.");
    f.exportAction->execute();
    script.verifyAllShown();

    script.expectOpenFile(path("broken.xls"));
    script.expectMessage("無法開啟 Excel 檔案 " + path("broken.xls") + ": 不是 Excel 97-2003 活頁簿 (.xls).");
    f.importAction->execute();
    script.expectOpenFile(path("list.txt"));
    script.expectMessage("檔案名稱必須以 .xls 或 .csv 結尾.");
    f.importAction->execute();
    script.expectOpenFile(path("gone.csv"));
    script.expectMessage("無法開啟檔案 " + path("gone.csv") + ".");
    f.importAction->execute();
    script.verifyAllShown();
    EXPECT_EQ(f.modalResult(), mrNone);  // the picker stays
    database.rollback();  // nothing was committed
    EXPECT_EQ(count<Member>(), 0);
}

TEST_F(MemberFiles, PointsChangeOnlyTheListedMembers) {
    member(1, "陳一", adult);
    member(2, "李二", adult);
    member(3, "陳三", adult);
    database.commit();
    TSearchMemberForm f;
    ModalScript script;
    script.expectForm<TSearchMemberForm>([](TSearchMemberForm& p) {
        p.name->setText("陳");
        pressKey(p.name, Qt::Key_Return);
        pressKey(p.grid, Qt::Key_F6);
    });
    script.expectTextInput("這功能會更改表格內所有會員的值分. 請輸入更新值分.", "12.5");
    script.expectMessage("已成功更改表格內所有會員的值分為 '12.5' 分");
    EXPECT_EQ(f.ShowModal(), mrYes);
    script.verifyAllShown();
    database.rollback();  // committed
    EXPECT_EQ(memberNumbered(1).mark, 12.5f);
    EXPECT_EQ(memberNumbered(2).mark, 0);
    EXPECT_EQ(memberNumbered(3).mark, 12.5f);

    TSearchMemberForm g;
    for (const char* bad : {"abc", "1e40", "100000000", "-1e20"}) {
        script.expectTextInput("這功能會更改表格內所有會員的值分. 請輸入更新值分.", bad);
        script.expectMessage("數值錯誤.");
        g.markAction->execute();
    }
    script.verifyAllShown();
    EXPECT_EQ(memberNumbered(2).mark, 0);
}
