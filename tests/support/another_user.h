#pragma once
// Permission cases as an ordinary account. The suite runs as root here and in
// CI, and root may read and write anything: a file of another account, a
// folder one may not write, a file one may not read, and the EACCES and EPERM
// answers that the program handles for them would never be met. So when the
// tests run as root, asOrdinaryUser runs the case's body in a child process
// as the account nobody (its own user and group, no other groups); the
// child's failures are printed by it and fail the test here. Run by any
// other user, the body runs as it is, since that user is an ordinary one.
#include <sys/types.h>

#include <filesystem>
#include <functional>

bool runningAsRoot();

// Gives the file or folder (not what a folder holds) to the account the
// body runs as; nothing to do when the tests do not run as root.
void giveToOrdinaryUser(const std::filesystem::path& path);

// Runs `body` as an ordinary account. A body that skips skips the test; an
// account that cannot be taken (a system that refuses to change the user)
// skips it too, with the reason.
void asOrdinaryUser(const std::function<void()>& body);
