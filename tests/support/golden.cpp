/*
 * Compares a produced string with a golden file byte for byte. If KEL_UPDATE_GOLDEN is set to a
 * non-empty value, it rewrites the golden file and reports success. Otherwise a missing file
 * fails, and a match removes any old ".actual" file beside the golden one. A mismatch writes the
 * produced bytes to that ".actual" file and reports the first byte that differs and both sizes.
 */
#include "support/golden.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>
#include <utility>

namespace kel::test {

namespace {

void writeWhole(const std::filesystem::path& path, const std::string& bytes)
{
    // Binary mode with truncation writes the bytes exactly and drops any longer old content.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The suffix is appended to the whole name, so "x.txt" becomes "x.txt.actual" and the extension is
// not replaced.
std::filesystem::path actualBeside(const std::filesystem::path& golden)
{
    std::filesystem::path actual = golden;
    actual += ".actual";
    return actual;
}

} // namespace

::testing::AssertionResult matchesGolden(const std::string& actual, const std::filesystem::path& golden)
{
    // A variable that is set but empty counts as unset.
    if (const char* update = std::getenv("KEL_UPDATE_GOLDEN"); update != nullptr && *update != '\0') {
        writeWhole(golden, actual);
        std::error_code ignored;
        // The error_code overload keeps a missing ".actual" file from throwing.
        std::filesystem::remove(actualBeside(golden), ignored);
        return ::testing::AssertionSuccess() << "rewrote " << golden;
    }
    std::ifstream in(golden, std::ios::binary);
    if (!in)
        return ::testing::AssertionFailure() << "no golden file " << golden << " (KEL_UPDATE_GOLDEN=1 writes it)";
    std::ostringstream whole;
    whole << in.rdbuf();
    const std::string expected = std::move(whole).str();
    if (actual == expected) {
        std::error_code ignored;
        std::filesystem::remove(actualBeside(golden), ignored);
        return ::testing::AssertionSuccess();
    }
    writeWhole(actualBeside(golden), actual);
    // `at` ends at the first index where the two differ, or at the shorter length when one is a
    // prefix of the other: "abc" against "abd" gives 2, and "ab" against "abc" also gives 2.
    std::size_t at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at])
        ++at;
    return ::testing::AssertionFailure() << "differs from " << golden << " from byte " << at << " (" << actual.size()
                                         << " bytes made, " << expected.size() << " expected); the actual file is "
                                         << actualBeside(golden) << "; KEL_UPDATE_GOLDEN=1 rewrites the golden files";
}

} // namespace kel::test
