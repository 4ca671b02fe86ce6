/*
 * Turns PDF objects and whole documents into byte strings by writing them into a fresh memory
 * stream, so tests can compare exact output. MakeOnePageDoc builds a reproducible document by
 * fixing its clock before creating it. The remaining helpers read and write whole files in binary
 * mode and run a shell command through a pipe. They report failure by throwing std::runtime_error,
 * except that a command's own failure comes back as its exit status.
 */
#include "support/pdf_test_support.h"

#include "objects/pdf_streams.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <sys/wait.h>

namespace kel::pdf::test {

std::string Written(TPdfObject& object)
{
    // Each call uses its own stream, so the string holds only this object's bytes. DirectForm
    // differs only in the write method it calls.
    TPdfMemoryStream stream;
    object.WriteToStream(stream);
    return std::string(stream.Bytes());
}

std::string DirectForm(TPdfObject& object)
{
    TPdfMemoryStream stream;
    object.WriteDirectForm(stream);
    return std::string(stream.Bytes());
}

std::string Saved(TPdfDoc& doc)
{
    TPdfMemoryStream stream;
    doc.SaveToStream(stream);
    return std::string(stream.Bytes());
}

void MakeOnePageDoc(TPdfDoc& doc)
{
    // The clock is set before NewDoc, so the new document's dates come from kFixedMoment.
    doc.SetClock(FixedClock(kFixedMoment));
    doc.NewDoc();
    doc.AddPage();
}

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + path.string());
    }
    // The string is sized from the file's length on disk, so an empty file yields an empty string.
    std::string bytes(std::filesystem::file_size(path), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

void WriteFile(const std::filesystem::path& path, std::string_view bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Checking after the write catches both a file that could not be opened and a write that
    // failed.
    if (!out) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

int RunCommand(const std::string& command, std::string* output)
{
    // Appending " 2>&1" puts the command's error output into the same captured text. The
    // unique_ptr closes the pipe if reading throws.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen((command + " 2>&1").c_str(), "r"), pclose);
    if (!pipe) {
        throw std::runtime_error("cannot run " + command);
    }
    std::array<char, 4096> buffer{};
    std::string text;
    std::size_t got = 0;
    while ((got = std::fread(buffer.data(), 1, buffer.size(), pipe.get())) > 0) {
        text.append(buffer.data(), got);
    }
    // release() hands the pipe over so pclose runs once here and its status can be read.
    const int status = pclose(pipe.release());
    if (output != nullptr) {
        *output = text;
    }
    // A normal exit gives the command's exit code. Ending by a signal gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace kel::pdf::test
