#include "support/test_support.h"

#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/console.h"

void SystemTest::SetUp() {
    backend.onExhausted = [](const std::string& message) { ADD_FAILURE() << message; };
    setBackend(&backend);
    resetConsole();
    previous_ = std::filesystem::current_path();
    std::string pattern =
        (std::filesystem::temp_directory_path() / "substations-test-XXXXXX").string();
    folder = mkdtemp(pattern.data());
    std::filesystem::current_path(folder);
}

void SystemTest::TearDown() {
    std::filesystem::current_path(previous_);
    std::error_code ignored;
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(folder, ignored);
    setBackend(nullptr);
}

std::string SystemTest::screenText(int row, int fromColumn, int toColumn) {
    std::string text;
    for (int c = fromColumn; c <= toColumn; ++c) text += char(textScreen[row - 1][c - 1].ch);
    return text;
}

uint8_t SystemTest::attributeAt(int column, int row) {
    return textScreen[row - 1][column - 1].attr;
}

void SystemTest::writeFile(const std::string& name, const std::string& bytes) {
    // A new file rather than the old one truncated: fusefat, where these
    // tests also run, can hang on a rename over a file it has truncated.
    std::error_code ignored;
    std::filesystem::remove(folder / name, ignored);
    std::ofstream out(folder / name, std::ios::binary);
    out << bytes;
}

std::string SystemTest::readFile(const std::string& name) const {
    std::ifstream in(folder / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool SystemTest::fileExists(const std::string& name) const {
    return std::filesystem::exists(folder / name);
}
