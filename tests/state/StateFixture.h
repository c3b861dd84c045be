#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/DataFolders.h"
#include "engine/Device.h"
#include "engine/Log.h"
#include "engine/SettingsStore.h"
#include "state/Global.h"
#include "state/SecuredPrefs.h"

// A fresh install for every test: an empty persistent folder of its own with its own prefs.db, the default
// phone (1080 x 1920, 4096 MB, English, quality 2), Global not yet initialised, and the log captured.
class StateFixture : public ::testing::Test {
protected:
    struct LogLine {
        engine::LogLevel level;
        std::string text;
    };

    void SetUp() override {
        folder = std::filesystem::temp_directory_path() /
                 ("vorlo-state-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(folder);
        engine::DataFolders::SetPersistent(folder);
        savedDevice = engine::Device::Get();
        engine::Device::Configure(engine::Device::Profile{});
        previousSink = engine::Log::SetSink([this](engine::LogLevel level, const std::string& text) {
            logLines.push_back({level, text});
        });
        SecuredPrefs::ResetSettings();
        Global::ResetForTests();
        engine::SettingsStore::OpenCurrent(folder / engine::SettingsStore::fileName);
    }

    void TearDown() override {
        engine::SettingsStore::CloseCurrent();
        Global::ResetForTests();
        SecuredPrefs::ResetSettings();
        SecuredPrefs::useSecure = true;
        engine::Log::SetSink(std::move(previousSink));
        engine::Device::Configure(savedDevice);
        engine::Device::ClearQuitRequest();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }

    // Takes the device profile of a phone with these properties (Global initialises on its next use).
    void UseDevice(const engine::Device::Profile& profile) {
        engine::Device::Configure(profile);
        Global::ResetForTests();
    }

    std::vector<std::string> LogTexts() const {
        std::vector<std::string> texts;
        for (const LogLine& line : logLines) texts.push_back(line.text);
        return texts;
    }

    std::filesystem::path folder;
    std::vector<LogLine> logLines;

private:
    static inline int counter = 0;
    engine::Device::Profile savedDevice;
    engine::Log::Sink previousSink;
};
