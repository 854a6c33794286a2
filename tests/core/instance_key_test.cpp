#include "core/instance_key.hpp"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(InstanceKeyTest, SamePathGivesSameKey) {
    EXPECT_EQ(InstanceKey("/usr/bin/velmora3"), InstanceKey(std::string("/usr/bin/") + "velmora3"));
}

TEST(InstanceKeyTest, OtherPathGivesOtherKey) {
    EXPECT_NE(InstanceKey("C:\\Tools\\velmora3.exe"), InstanceKey("C:\\Tools2\\velmora3.exe"));
    EXPECT_NE(InstanceKey("/usr/bin/velmora3"), InstanceKey("/usr/bin/velmora3 "));
    // Letter case is the file system's to fold, where it does (the Windows layer folds the path).
    EXPECT_NE(InstanceKey("/x/A/velmora3"), InstanceKey("/x/a/velmora3"));
}

TEST(InstanceKeyTest, IsSixteenHexDigitsWhateverThePath) {
    // Covers an empty path, and one with bytes outside ASCII and a line break.
    for (const char* path : {"", "/usr/bin/velmora3", "C:\\Program Files\\a\\b.exe", "/tmp/\xc3\xa9\n"}) {
        const std::string key = InstanceKey(path);
        EXPECT_EQ(key.size(), 16u) << path;
        EXPECT_EQ(key.find_first_not_of("0123456789abcdef"), std::string::npos) << path;
    }
}

} // namespace
} // namespace velmora
