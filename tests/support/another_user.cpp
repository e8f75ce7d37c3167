#include "support/another_user.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

namespace {

constexpr int COULD_NOT_CHANGE_USER = 77;
constexpr int SKIPPED = 78;

struct Account {
    uid_t uid;
    gid_t gid;
};

Account ordinaryAccount() {
    const struct passwd* nobody = ::getpwnam("nobody");
    if (nobody) return {nobody->pw_uid, nobody->pw_gid};
    return {65534, 65534};
}

}  // namespace

bool runningAsRoot() {
    return ::geteuid() == 0;
}

void giveToOrdinaryUser(const std::filesystem::path& path) {
    if (!runningAsRoot()) return;
    const Account a = ordinaryAccount();
    ASSERT_EQ(::lchown(path.c_str(), a.uid, a.gid), 0) << path;
}

void asOrdinaryUser(const std::function<void()>& body) {
    if (!runningAsRoot()) {
        body();
        return;
    }
    const Account a = ordinaryAccount();
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0) << "fork failed";
    if (child == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setresgid(a.gid, a.gid, a.gid) != 0 ||
            ::setresuid(a.uid, a.uid, a.uid) != 0 || ::geteuid() == 0)
            ::_exit(COULD_NOT_CHANGE_USER);
        body();
        std::fflush(stdout);
        std::fflush(stderr);
        ::_exit(::testing::Test::HasFailure() ? 1 : ::testing::Test::IsSkipped() ? SKIPPED : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the case as user " << a.uid << " ended by signal "
                                   << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    const int code = WEXITSTATUS(status);
    if (code == COULD_NOT_CHANGE_USER)
        GTEST_SKIP() << "the tests run as root, and the account " << a.uid
                     << " could not be taken: the case was not run as an ordinary user";
    if (code == SKIPPED) GTEST_SKIP() << "skipped as user " << a.uid << " (above)";
    EXPECT_EQ(code, 0) << "the case failed as user " << a.uid << " (above)";
}

#else
bool runningAsRoot() {
    return false;
}
void giveToOrdinaryUser(const std::filesystem::path&) {}
void asOrdinaryUser(const std::function<void()>& body) {
    body();
}
#endif
