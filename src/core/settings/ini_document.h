#pragma once
// The text of an INI file, read and edited the way the Windows profile functions do: section
// and key names match without regard to ASCII case, blanks around names and values are
// ignored, the first match counts, and editing keeps every other line as it was.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kel {

class IniDocument {
public:
    IniDocument() = default;
    explicit IniDocument(std::string_view text);

    // The value of the first `key` in the first section named `section`.
    std::optional<std::string> value(std::string_view section, std::string_view key) const;

    // Replaces the first such key's line by "key=value"; a missing key is added after the
    // section's last entry, a missing section at the end of the file.
    void set(std::string_view section, std::string_view key, std::string_view value);

    // The whole file; lines end as in the text read (LF for a new document).
    std::string text() const;

private:
    struct SectionRange {
        std::size_t header; // index of the "[name]" line
        std::size_t end;    // one past the section's last line
    };
    std::optional<SectionRange> findSection(std::string_view section) const;
    std::optional<std::size_t> findKey(const SectionRange& range, std::string_view key) const;

    std::vector<std::string> lines_;
    std::string newline_ = "\n";
    std::string bom_; // a UTF-8 byte-order mark the file began with, or nothing
};

// An integer as the program reads it from its INI file: optional sign, then decimal digits or
// "0x"/"$" and hexadecimal digits (up to 32 bits, taken as two's complement); anything else,
// including a decimal value outside 32 bits, reads as 0.
int parseIniInteger(std::string_view text) noexcept;

} // namespace kel
