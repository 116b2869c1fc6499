// ReadDibFile's cap on what it reads, in a reader built with the pixel cap lowered to 2^20, so
// that the file cap is 4 MiB + 64 KiB: a file one byte longer is refused as too large, whatever
// it holds, and one of exactly that length is read and judged by its contents.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "bmp/bmp.h"

namespace {

// "BM" and then nothing but zeros, as a sparse file of size bytes.
std::string SparseBitmapStart(const std::string& path, off_t size) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return "";
    std::fputs("BM", file);
    std::fflush(file);
    const bool sized = ftruncate(fileno(file), size) == 0;
    std::fclose(file);
    return sized ? path : "";
}

TEST(ReadDibFileCap, ReadsUpToTheCapAndRefusesAByteMore) {
    char pattern[] = "/tmp/bmp_cap_test_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    const struct {
        off_t size;
        DibError error;
    } cases[] = {
        {4259840, DibError::UnknownHeader},  // read whole: its header is of no known kind
        {4259841, DibError::TooLarge},
    };
    for (const auto& c : cases) {
        const std::string path = SparseBitmapStart(dir + "/" + std::to_string(c.size), c.size);
        ASSERT_FALSE(path.empty());
        DibError error = DibError::None;
        EXPECT_EQ(ReadDibFile(path.c_str(), &error), nullptr);
        EXPECT_EQ(error, c.error) << c.size << " bytes";
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
