#include "io/atomic_file.h"
#include "pdfpage/atomic_pdf_output.h"
#include "support/pdf_test_support.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kel {
namespace {

pdf::TPdfSharedBytes sharedOf(std::string text)
{
    return std::make_shared<const std::vector<std::uint8_t>>(text.begin(), text.end());
}

// Held pictures, small syntax and pieces larger than the gathering buffer reach the file in the
// order they were written, whichever way each goes out.
TEST(AtomicPdfOutput, EveryKindOfPieceLandsInWritingOrder)
{
    const test::TempDir dir;
    const auto path = dir.path() / "out.pdf";
    const std::string large(70 * 1024, 'L');
    const std::string filler(60 * 1024, 'f');
    std::string expected;
    {
        AtomicFile file{path};
        AtomicPdfOutput output(file);
        const auto put = [&](const std::string& bytes) {
            output.Write(bytes);
            expected += bytes;
        };
        const auto hold = [&](const std::string& bytes) {
            output.WriteShared(sharedOf(bytes));
            expected += bytes;
        };
        put("%head ");
        hold("<first picture>");
        put(" between ");
        hold("<second picture>");
        put(filler); // fills the buffer behind a held picture
        put(" tail ");
        hold("<third picture>");
        put(large); // larger than the buffer, straight after a held picture
        put(" end");
        output.WriteShared(nullptr);
        output.Flush();
        file.commit();
    }
    EXPECT_EQ(pdf::test::ReadFile(path), expected);
}

} // namespace
} // namespace kel
