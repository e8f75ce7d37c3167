#pragma once
// What every test of the system needs: a scripted back-end in place of the
// window, a fresh text screen, and a data folder of its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/scripted_backend.h"

// Installs a scripted back-end, resets the console and changes into a new
// empty data folder, which is removed afterwards.
class SystemTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Keys the program will read, in the text form of parseKeys.
    void keys(std::string_view script) { backend.pushKeys(script); }

    // The text of a screen row (1-based), columns from..to, as code page 866.
    static std::string screenText(int row, int fromColumn = 1, int toColumn = 80);
    static uint8_t attributeAt(int column, int row);

    // Writes and reads files of the data folder.
    void writeFile(const std::string& name, const std::string& bytes);
    std::string readFile(const std::string& name) const;
    bool fileExists(const std::string& name) const;

    ScriptedBackend backend;
    std::filesystem::path folder;

  private:
    std::filesystem::path previous_;
};
