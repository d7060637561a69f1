#pragma once
// A shop with its settings record, a known printer list, a recorded program
// end and settable free disk space, for the settings screens.
#include "common/ProgramEnd.h"
#include "platform/os/FreeSpace.h"
#include "platform/print/PrintPrinters.h"
#include "settings/SetupForm.h"
#include "settings/SystemForm.h"
#include "support/FormDriver.h"
#include "support/GridReader.h"
#include "support/ModalScript.h"
#include "support/ShopDatabase.h"

#include <memory>
#include <optional>
#include <vector>

class SettingsTest : public ShopDatabaseTest {
protected:
    void SetUp() override {
        ShopDatabaseTest::SetUp();
        database.folder = folder.string();
        Config c = defaultConfig();
        insert(c);
        database.commit();
        setTestPrinters(TestPrinters{{"前台", "後台", "標籤"}, 1});
        setProgramEndHook([this](int code) { exitCodes.push_back(code); });
    }
    void TearDown() override {
        setProgramEndHook(nullptr);
        setTestFreeDiskBytes(std::nullopt);
        setTestPrinters(std::nullopt);
        ShopDatabaseTest::TearDown();
    }

    // Opened as the main menu opens it, and shown.
    template <class T = TSystemForm>
    std::unique_ptr<T> openScreen() {
        auto f = std::make_unique<T>();
        f->loadSettings();
        f->startFolder = folder.string();
        f->show();
        return f;
    }

    Config config() {
        dbCursor<Config> c;
        c.select();
        return *c;
    }
    void setConfig(const std::function<void(Config&)>& change) {
        dbCursor<Config> c(dbCursorForUpdate);
        c.select();
        change(*c);
        c.update();
        database.commit();
    }

    // The stored category of that name (asserted to exist).
    Category categoryNamed(const std::string& name) {
        dbCursor<Category> c;
        dbQuery q;
        q = "name=", name;
        EXPECT_EQ(c.select(q), 1) << name;
        return c.get() ? *c : Category{};
    }
    // Its day table as min-max/day/discount texts, in the array's order.
    std::vector<std::string> dayTable(const std::string& name) {
        std::vector<std::string> rows;
        dbCursor<RentDay> d;
        Category c = categoryNamed(name);
        for (const auto& ref : c.rentDays.vector()) {
            d.at(ref);
            rows.push_back(std::to_string(d->min) + "-" + std::to_string(d->max) + "/" + std::to_string(d->day) + "/" +
                           std::to_string(d->discount).substr(0, 3));
        }
        return rows;
    }
    // A category with a day table, as a save stores it.
    dbReference<Category> addRentalCategory(const std::string& name, std::vector<std::array<int, 3>> rows = {{1, 2, 1}}) {
        dbReference<Category> c = addCategory(name);
        for (const auto& r : rows) {
            RentDay d;
            d.min = static_cast<int1>(r[0]);
            d.max = static_cast<int1>(r[1]);
            d.day = static_cast<int1>(r[2]);
            d.category = c;
            insert(d);
        }
        return c;
    }

    std::vector<int> exitCodes;
};
