#pragma once
// The names the program makes in a data folder, and how it knows them again:
// its temporary and lock files, who made them (the maker: host, machine and
// process), and the key a data file is known by for the session.
#include <string>
#include <string_view>

namespace file_names {

constexpr std::string_view TEMP_PREFIX = ".substations-save-";
constexpr std::string_view TEMP_SUFFIX = ".tmp";
constexpr std::string_view LOCK_PREFIX = ".substations-lock-";

// A temporary file's name, unique in this run: TEMP_PREFIX MAKER-N, with
// KEPT_MARK NAME when it holds an old file set aside for NAME, TEMP_SUFFIX.
// MAKER is makerPart(): HOST MACHINE_MARK TAG-PID, the host name, the short
// form of the machine's identity and system, and the process id.
constexpr char KEPT_MARK = '=';
constexpr char MACHINE_MARK = '@';
std::string temporaryName(const std::string& keptFor = {});
std::string makerPart();

bool allDigits(std::string_view s);

// A name as a lock file's line and a temporary file's name can carry it:
// control characters and path separators become "_", and it is cut at 64
// bytes; everything else stays as the system spells it.
std::string plainName(std::string_view name);

// The maker of a temporary or lock file: HOST@TAG-PID-N or, from older
// versions, HOST-PID-N or PID-N. Empty host and tag for the older forms.
struct Maker {
    std::string host;
    std::string tag;
    long pid = 0;
};
// Whether a maker is this copy's machine and system, so that its process id
// may be asked here.
bool madeHere(const Maker& maker);
// Reads the maker from the part of a name after the prefix (and before the
// suffix); `withCounter` when a counter -N follows the process number.
bool parseMaker(std::string_view text, Maker& maker, bool withCounter);

// A code page 866 name as the folder's look-up compares names: without case
// (foldCp866).
std::string foldedName(const char* name);
// What a data file is known by for the session: its folded name in the
// current folder.
std::string dataFileKey(const char* name);

}  // namespace file_names
