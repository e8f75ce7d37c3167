#pragma once
// Which machine, and which system on it, this copy of the program runs on,
// as its lock files and the names of its temporary files tell the other
// copies of a shared folder. A host name is not enough for that: PCs cloned
// from one disk image share theirs, and a Windows program under Wine shares
// its PC's name with the Linux programs beside it while its process ids are
// Windows' own. A copy judges another one by its process id only when both
// name the same machine and the same system.
//
// The identity is, in this order: SUBSTATIONS_MACHINE_ID from the
// environment (for tests that play several PCs on one); the system's own
// (/etc/machine-id on Linux, the MachineGuid on Windows, the browser's own
// name in the page); else one the program makes once and keeps in the
// user's settings folder, in the file "machine-id". A kept file that holds
// no identity is left as it is and told of; the copy then uses one of its
// own for this run, so that it never takes another PC's locks for its own.
#include <string>
#include <string_view>

// The machine's identity: letters, digits and "-", "_", ".", ":", lower case.
const std::string& machineIdentity();
// The system whose process ids this copy's locks give: "linux", "windows",
// "web".
const char* systemName();
// Both in a short form for file names: 12 hexadecimal digits.
const std::string& machineTag();
// What the user is to be told of the identity, in code page 866; empty when
// there is nothing to tell (a kept file that is damaged).
std::string machineIdentityProblem();
// Looks again at the next call (tests that change the environment).
void forgetMachineIdentity();

// The identity a text holds: blanks around it dropped, lower case; false
// for what no system writes there (empty, too short or long, other
// characters).
bool machineIdentityIn(std::string_view text, std::string& identity);
// The short form of an identity on a system.
std::string machineTagOf(std::string_view identity, std::string_view system);
// The identity kept in `folder` (the settings folder), made there when the
// file is missing; empty, with `problem` said, when the file holds none.
std::string keptMachineIdentity(const std::string& folder, std::string& problem);
// A small file read whole by the system's own calls, outside the file layer
// that tests make fail (errno set when false).
bool readSmallFile(const std::string& path, std::string& bytes);
