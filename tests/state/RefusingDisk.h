#pragma once
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>

#include "state/SecuredPrefs.h"

// A second connection to a profile file that makes the disk refuse the rows of chosen keys (triggers abort their
// insert and update, as a full disk would refuse the change) while it takes every other row, and reads back what
// the file holds. Keys are the profile's plain keys; the file holds them encrypted.
class RefusingDisk {
public:
    explicit RefusingDisk(const std::filesystem::path& file) {
        EXPECT_EQ(sqlite3_open(file.string().c_str(), &db), SQLITE_OK);
    }
    ~RefusingDisk() { sqlite3_close(db); }
    RefusingDisk(const RefusingDisk&) = delete;
    RefusingDisk& operator=(const RefusingDisk&) = delete;

    // Every later insert or update of `key`'s row fails.
    void Refuse(const std::string& key) {
        const std::string stored = SecuredPrefs::Encrypt(key, SecuredPrefs::PassPhrase());
        for (const char* when : {"INSERT", "UPDATE"}) {
            const std::string sql = "CREATE TRIGGER refuse_" + std::to_string(triggers++) + " BEFORE " + when +
                                    " ON prefs WHEN NEW.key = '" + stored + "' BEGIN SELECT RAISE(ABORT, 'no room'); END";
            EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        }
    }
    // The disk takes every row again.
    void TakeAll() {
        for (int i = 0; i < triggers; ++i) {
            const std::string sql = "DROP TRIGGER refuse_" + std::to_string(i);
            EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        }
        triggers = 0;
    }
    // `key`'s value as the file holds it, decrypted; "(none)" when the file has no such row.
    std::string Stored(const std::string& key) {
        const std::string sql =
            "SELECT value FROM prefs WHERE key = '" + SecuredPrefs::Encrypt(key, SecuredPrefs::PassPhrase()) + "'";
        std::string value = "(none)";
        sqlite3_exec(
            db, sql.c_str(),
            +[](void* out, int, char** values, char**) {
                *static_cast<std::string*>(out) = SecuredPrefs::Decrypt(values[0], SecuredPrefs::PassPhrase());
                return 0;
            },
            &value, nullptr);
        return value;
    }

private:
    sqlite3* db = nullptr;
    int triggers = 0;
};
