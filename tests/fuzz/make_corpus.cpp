// Writes the seed corpus for the BMP fuzzer into the folder given: every picture the unit tests
// decode and every damaged file they refuse, one file each.
#include <cctype>
#include <cstdio>
#include <string>

#include "bmp_samples.h"

namespace {

bool WriteSeed(const std::string& dir, const char* kind, const char* name,
               const bmptest::Bytes& bytes) {
    std::string path = dir + "/" + kind + "-";
    for (const char* c = name; *c; ++c) {
        path += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '-';
    }
    path += ".bmp";
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-bmp-corpus FOLDER\n");
        return 2;
    }
    bool ok = true;
    for (const bmptest::GoodSample& sample : bmptest::GoodSamples()) {
        ok = WriteSeed(argv[1], "good", sample.name, sample.file) && ok;
    }
    for (const bmptest::BadSample& sample : bmptest::BadSamples()) {
        ok = WriteSeed(argv[1], "bad", sample.name, sample.file) && ok;
    }
    if (!ok) {
        std::fprintf(stderr, "make-bmp-corpus: cannot write into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
