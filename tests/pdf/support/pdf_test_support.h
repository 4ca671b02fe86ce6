#pragma once
// Small helpers shared by the PDF writer's tests.

#include "document/pdf_doc.h"
#include "objects/pdf_date.h"
#include "objects/pdf_object.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace kel::pdf::test {

// The moment every reproducible test document records.
inline constexpr TPdfDateTime kFixedMoment{2026, 12, 15, 14, 23, 1};

// The bytes an object writes in its value form (WriteToStream).
std::string Written(TPdfObject& object);
// The bytes of an object's direct form, also for an indirect object.
std::string DirectForm(TPdfObject& object);
// The bytes of a whole saved document.
std::string Saved(TPdfDoc& doc);
// A document with one empty page, dated kFixedMoment.
void MakeOnePageDoc(TPdfDoc& doc);
// The bytes of a file, and writing bytes into a file.
std::string ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, std::string_view bytes);
// Runs a shell command line, returning its exit status and (into output) what it printed.
int RunCommand(const std::string& command, std::string* output = nullptr);

} // namespace kel::pdf::test
