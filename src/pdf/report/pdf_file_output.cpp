#include "report/pdf_file_output.h"

#include "document/pdf_doc.h"
#include "objects/pdf_streams.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <random>
#include <system_error>

namespace kel::pdf {
namespace {

[[noreturn]] void ThrowFileError(int error, const char* what, const std::string& fileName)
{
    throw std::system_error(error, std::generic_category(), std::string(what) + " " + fileName);
}

// A stdio file as the document's output; every failure reports the system's error.
class TPdfFileOutputStream final : public TPdfOutputStream {
public:
    TPdfFileOutputStream(std::FILE* file, const std::string& fileName) : FFile(file), FFileName(fileName) {}

    void WriteBuffer(const void* data, std::size_t size) override
    {
        if (size != 0 && std::fwrite(data, 1, size, FFile) != size) {
            ThrowFileError(errno, "cannot write", FFileName);
        }
    }

    void Rewind() override
    {
        if (std::fseek(FFile, 0, SEEK_SET) != 0) {
            ThrowFileError(errno, "cannot write", FFileName);
        }
    }

private:
    std::FILE* FFile;
    const std::string& FFileName;
};

// The temporary: a hidden name beside the target, created exclusively so nothing else is touched.
struct TemporaryFile {
    std::filesystem::path path;
    std::FILE* file = nullptr;

    TemporaryFile(const std::filesystem::path& target, const std::string& fileName)
    {
        std::random_device entropy;
        for (int attempt = 0; attempt < 100; ++attempt) {
            path = target.parent_path()
                / ("." + target.filename().string() + "." + std::to_string(entropy() % 1000000000U) + ".tmp");
            file = std::fopen(path.c_str(), "wbx");
            if (file != nullptr) {
                return;
            }
            if (errno != EEXIST) {
                ThrowFileError(errno, "cannot create", fileName);
            }
        }
        ThrowFileError(EEXIST, "cannot create", fileName);
    }

    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    // Closes; the error of the final flush counts as a write error.
    void Close(const std::string& fileName)
    {
        std::FILE* closing = file;
        file = nullptr;
        if (std::fclose(closing) != 0) {
            ThrowFileError(errno, "cannot write", fileName);
        }
    }

    ~TemporaryFile()
    {
        if (file != nullptr) {
            std::fclose(file);
        }
        if (!path.empty()) {
            std::remove(path.c_str());
        }
    }
};

} // namespace

void SavePdfFileAtomically(const std::string& fileName, TPdfDoc& doc)
{
    const std::filesystem::path target(fileName);
    TemporaryFile temporary(target, fileName);
    // The many small syntax writes are gathered; the picture's data goes out in large pieces.
    std::setvbuf(temporary.file, nullptr, _IOFBF, 1 << 16);
    TPdfFileOutputStream output(temporary.file, fileName);
    doc.SaveToStream(output);
    temporary.Close(fileName);
    if (std::rename(temporary.path.c_str(), target.c_str()) != 0) {
        ThrowFileError(errno, "cannot write", fileName);
    }
    temporary.path.clear();
}

} // namespace kel::pdf
