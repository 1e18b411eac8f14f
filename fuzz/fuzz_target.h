// What every fuzz target shares. A target is one LLVMFuzzerTestOneInput: libFuzzer drives it in
// the fuzz build (`make fuzz`), and corpus_main.cpp runs it over the committed corpus in the
// test suite, so that every input ever found stays a regression test.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace gobix::fuzz {

// A property beyond "no crash" that did not hold: says which and aborts, which libFuzzer reports
// as a crash and saves the input for.
inline void require(bool holds, const std::string& what) {
    if (!holds) {
        std::fprintf(stderr, "property violated: %s\n", what.c_str());
        std::abort();
    }
}

}  // namespace gobix::fuzz
