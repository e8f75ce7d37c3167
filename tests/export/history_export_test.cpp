// The history in the exporter: the journal as CSV and as a workbook, a
// picture marked with the changes since a date or a version, and the change
// rows of a framed sheet's main inscription; each judged from outside where
// a reader meets it (the CSV's bytes, the workbook through openpyxl, the
// PDF through pdftoppm and pdftotext), and the history's bad input.
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "export/export_fixture.h"
#include "export/export_picture.h"
#include "export/export_run.h"
#include "export/scheme_history.h"
#include "history/history_summary.h"
#include "history/history_support.h"
#include "platform/graphics.h"

namespace {

bool have(const char* command) {
    return std::system(("command -v " + std::string(command) + " >/dev/null 2>&1").c_str()) == 0;
}

// 2026-12-20 10:00, 2026-12-24 09:00 and 2026-12-28 15:00 UTC.
constexpr long long T1 = 1797760800, T2 = 1798102800, T3 = 1798470000;

// Three states of scheme 7: a line along row 4 that the second change takes
// away, one along row 8 that it adds, one along row 12 that stays; a ring
// at (14, 4) that the second change takes away and one at (14, 8) that it
// adds; the label "Ф1" that the third change renames.
std::string stateOf(bool before, const char* label) {
    Scheme s{};
    auto addLine = [&](uint8_t row) {
        s.lines[s.lineCount++] = {LINE_KIND_LINE, 15, 2, row, 12, row};
    };
    addLine(before ? 4 : 8);
    addLine(12);
    s.elements[s.elementCount++] = {12, 0, 15, 14, uint8_t(before ? 4 : 8)};
    s.labels[s.labelCount++] = {0, 15, 2, 14, {}};
    std::strncpy(s.labels[0].text, label, TEXT_FIELD_SIZE - 1);
    return schemeBytes(s);
}

HistoryRecord change(int number, long long utc, const std::string* before, const std::string& after,
                     const char* version, const char* user, int offsetMinutes = 180) {
    HistoryRecord r = handChange(number, utc, before, after, version, DataFileKind::SCHEME,
                                 changeSummary(DataFileKind::SCHEME, before ? *before : "",
                                               before != nullptr, after, true));
    r.user = user;
    r.offsetMinutes = offsetMinutes;
    return r;
}

int exitStatus(int status) {
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string outputOf(const std::string& command) {
    return output(command);
}

}  // namespace

class HistoryExport : public ExportTest {
  protected:
    void SetUp() override {
        ExportTest::SetUp();
        resetHistoryRun();
        setenv("TZ", "UTC", 1);
        tzset();
        a = stateOf(true, "Ф1"_cp);
        b = stateOf(false, "Ф1"_cp);
        c = stateOf(false, "Ф2"_cp);
        writeFile("stations.x", registerBytes({{7, "ПС Северная"_cp}, {3, "ПС Южная"_cp}}));
        std::filesystem::create_directory(folder / "history");
        writeFile("history/7.txt", recordFileHeader("7.emp") +
                                       landedLines(change(1, T1, nullptr, a, "-", "ivanov")) +
                                       landedLines(change(2, T2, &a, b, "7-000002.emp", "petrov")) +
                                       landedLines(change(3, T3, &b, c, "7-000003.emp", "sidorov")));
        writeFile("history/7-000002.emp", a);
        writeFile("history/7-000003.emp", b);
        writeFile("7.emp", c);
    }
    void TearDown() override {
        unsetenv("TZ");
        tzset();
        resetHistoryRun();
        ExportTest::TearDown();
    }
    std::string a, b, c;
};

// The folder's journal: a row a change, oldest first, the substation named
// by the register, the local time as the PC that made it showed it, UTC as
// a text that sorts, and the version each change kept; the spreadsheet's
// form leads a text that would start a formula with an apostrophe.
TEST_F(HistoryExport, TheJournalIsATableOfEveryChange) {
    writeFile("history/stations.txt",
              recordFileHeader("stations.x") +
                  landedLines(handChange(1, T1 + 60, nullptr, registerBytes({{7, "ПС Северная"_cp}}),
                                         "-", DataFileKind::REGISTER, "добавлена 7"_cp)));
    ASSERT_EQ(runTool({"--journal", ".", "journal.csv"}).status, 0);
    const std::string header =
        "№,Дата и время,Пояс,UTC,Кто,ПК,Подстанция,Название,Файл,Событие,Что изменено,Прежняя "
        "версия\r\n";
    EXPECT_EQ(readFile("journal.csv"),
              utf8(u8"") + header +
                  utf8(u8"1,20.12.2026 13:00:00,+03:00,2026-12-20 10:00:00,ivanov,pc-1,7,ПС Северная,"
                       u8"7.emp,записан,элементы: добавлено 1; линии: добавлено 2; надписи: "
                       u8"добавлено 1,\r\n"
                       u8"1,20.12.2026 10:01:00,+00:00,2026-12-20 10:01:00,petrov,pc-1,,список "
                       u8"подстанций,stations.x,записан,добавлена 7,\r\n"
                       u8"2,24.12.2026 12:00:00,+03:00,2026-12-24 09:00:00,petrov,pc-1,7,ПС "
                       u8"Северная,7.emp,записан,\"элементы: перемещено 1; линии: добавлено 1, "
                       u8"удалено 1\",7-000002.emp\r\n"
                       u8"3,28.12.2026 18:00:00,+03:00,2026-12-28 15:00:00,sidorov,pc-1,7,ПС "
                       u8"Северная,7.emp,записан,надписи: изменено 1,7-000003.emp\r\n"));
}
