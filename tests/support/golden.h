#pragma once
// Golden files: a test's output compared byte for byte with a file kept in the test folder.
//
// KEL_UPDATE_GOLDEN=1 in the environment rewrites every golden file from what the tests make
// (run the whole suite once, then review the difference with git). On a mismatch the actual
// output is written beside the golden file as NAME.actual, for a diff or a reader.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace kel::test {

::testing::AssertionResult matchesGolden(const std::string& actual, const std::filesystem::path& golden);

} // namespace kel::test
