// Which machine a copy runs on: the identity a file holds, the one the
// program makes once and keeps, a kept file that holds none, and the
// environment's, which lets tests play several PCs on one.
#include "platform/machine_identity.h"

#include <cstdlib>
#include <filesystem>

#include "platform/cp866_literal.h"
#include "support/test_support.h"

namespace {

TEST(MachineIdentity, WhatAFileOfItHolds) {
    const std::string tooLong(65, 'a');
    const struct {
        const char* text;
        const char* identity;  // nullptr: none
    } cases[] = {
        {"3d1219c7c4c5404aaa1f6d2a48adfda4\n", "3d1219c7c4c5404aaa1f6d2a48adfda4"},
        {"  3D1219C7C4C5404AAA1F6D2A48ADFDA4 \r\n", "3d1219c7c4c5404aaa1f6d2a48adfda4"},
        {"{8a1c6f2e-53b4-4d6e-9f0a-1b2c3d4e5f60}", "8a1c6f2e-53b4-4d6e-9f0a-1b2c3d4e5f60"},
        {"web-1a2b3c", "web-1a2b3c"},
        {"", nullptr},
        {"\n", nullptr},
        {"abc", nullptr},
        {"00000000000000000000000000000000\n", nullptr},
        {"two words here", nullptr},
        {"3d1219c7\x01", nullptr},
        {tooLong.c_str(), nullptr},
    };
    for (const auto& c : cases) {
        std::string identity = "untouched";
        EXPECT_EQ(machineIdentityIn(c.text, identity), c.identity != nullptr) << c.text;
        if (c.identity) {
            EXPECT_EQ(identity, c.identity) << c.text;
        }
    }
    // The short form tells systems and machines apart.
    EXPECT_NE(machineTagOf("m1", "linux"), machineTagOf("m1", "windows"));
    EXPECT_NE(machineTagOf("m1", "linux"), machineTagOf("m2", "linux"));
    EXPECT_EQ(machineTagOf("m1", "linux").size(), 12u);
}

class KeptIdentity : public SystemTest {};

TEST_F(KeptIdentity, MadeOnceKeptAndNeverWrittenOverWhenDamaged) {
    std::string problem;
    const std::string made = keptMachineIdentity(folder.string(), problem);
    EXPECT_TRUE(problem.empty());
    std::string read;
    ASSERT_TRUE(machineIdentityIn(made, read));
    EXPECT_EQ(readFile("machine-id"), made + "\n");
    EXPECT_EQ(keptMachineIdentity(folder.string(), problem), made);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                            std::filesystem::directory_iterator()),
              1);

    // Damaged (cut short, or written by hand): told, left as it is, and no
    // identity is taken from it.
    writeFile("machine-id", "3d12\xff\n");
    EXPECT_EQ(keptMachineIdentity(folder.string(), problem), "");
    EXPECT_NE(problem.find("испорчен"_cp), std::string::npos) << problem;
    EXPECT_EQ(readFile("machine-id"), "3d12\xff\n");
}

// SUBSTATIONS_MACHINE_ID gives a copy its own PC; one that holds no
// identity is told of, and the copy then takes one of this run's own, so
// that it never judges another copy's locks by its processes.
TEST_F(KeptIdentity, TheEnvironmentGivesACopyItsOwnPc) {
    const std::string system = machineIdentity();
    ::setenv("SUBSTATIONS_MACHINE_ID", "pc-b-0123456789", 1);
    forgetMachineIdentity();
    EXPECT_EQ(machineIdentity(), "pc-b-0123456789");
    EXPECT_TRUE(machineIdentityProblem().empty());
    EXPECT_EQ(machineTag(), machineTagOf("pc-b-0123456789", systemName()));

    ::setenv("SUBSTATIONS_MACHINE_ID", "no good", 1);
    forgetMachineIdentity();
    EXPECT_FALSE(machineIdentityProblem().empty());
    EXPECT_NE(machineIdentity(), system);
    EXPECT_NE(machineIdentity(), "no good");

    ::unsetenv("SUBSTATIONS_MACHINE_ID");
    forgetMachineIdentity();
    EXPECT_EQ(machineIdentity(), system);
}

}  // namespace
