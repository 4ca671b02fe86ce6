/*
 * Holds an INI file as a list of lines without their endings, remembering a leading UTF-8
 * byte-order mark and whether the first line ended in CR LF. Lookups scan the lines. findSection
 * finds the first header whose name matches without ASCII case and returns its extent up to the
 * next header. findKey finds the first entry inside that extent. set rewrites, inserts or appends
 * a single line and leaves every other line as it was, and text() joins the lines with the one
 * remembered ending.
 */
#include "settings/ini_document.h"

#include <cstdint>

namespace kel {

namespace {

constexpr std::string_view Blanks = " \t\r\f\v";
constexpr std::string_view Utf8Bom = "\xEF\xBB\xBF";

std::string_view trim(std::string_view text)
{
    const auto first = text.find_first_not_of(Blanks);
    if (first == std::string_view::npos)
        return {};
    // find_last_not_of always succeeds once find_first_not_of did; for "  ab " first is 2 and last
    // is 3, giving a length of 2.
    return text.substr(first, text.find_last_not_of(Blanks) - first + 1);
}

// Only ASCII letters fold, so names that differ in the case of non-ASCII characters do not match.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool sameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

// "[name]" gives name; any other line gives nothing.
std::optional<std::string_view> sectionName(std::string_view line)
{
    line = trim(line);
    if (line.empty() || line.front() != '[')
        return std::nullopt;
    const auto close = line.find(']');
    // A header with no ']' takes the rest of the line as its name; text after ']' is ignored, so
    // "[a]x" names "a".
    return trim(line.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
}

bool isComment(std::string_view line)
{
    line = trim(line);
    return !line.empty() && (line.front() == ';' || line.front() == '#');
}

struct Entry {
    std::string_view key;
    std::string_view value;
};

std::optional<Entry> entryOf(std::string_view line)
{
    if (isComment(line))
        return std::nullopt;
    // The first '=' splits the line, so a value may itself contain '='; a line with no '=' is
    // never found as a key.
    const auto equals = line.find('=');
    if (equals == std::string_view::npos)
        return std::nullopt;
    return Entry{trim(line.substr(0, equals)), trim(line.substr(equals + 1))};
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = lower(c);
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

IniDocument::IniDocument(std::string_view text)
{
    // An editor may have put a UTF-8 byte-order mark before the first section: it is kept for
    // writing back, but must not hide that section's name.
    if (text.starts_with(Utf8Bom)) {
        bom_ = Utf8Bom;
        text.remove_prefix(Utf8Bom.size());
    }
    // Only the first line's ending decides, so a file that mixes LF and CR LF is written back with
    // that single ending throughout.
    if (const auto lf = text.find('\n'); lf != std::string_view::npos && lf > 0 && text[lf - 1] == '\r')
        newline_ = "\r\n";
    while (!text.empty()) {
        const auto lf = text.find('\n');
        std::string_view line = text.substr(0, lf);
        // A CR is stripped from every line, even in an LF file, so text() never writes it twice.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines_.emplace_back(line);
        // A final newline leaves no empty last line, because the loop stops once the text is used
        // up; text() adds an ending after every line.
        text = lf == std::string_view::npos ? std::string_view{} : text.substr(lf + 1);
    }
}

std::optional<IniDocument::SectionRange> IniDocument::findSection(std::string_view section) const
{
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const auto name = sectionName(lines_[i]);
        if (!name || !sameName(*name, section))
            continue;
        std::size_t end = i + 1;
        // The section ends at the next header of any name, and a later section with the same name
        // is never searched.
        while (end < lines_.size() && !sectionName(lines_[end]))
            ++end;
        return SectionRange{i, end};
    }
    return std::nullopt;
}

std::optional<std::size_t> IniDocument::findKey(const SectionRange& range, std::string_view key) const
{
    for (std::size_t i = range.header + 1; i < range.end; ++i) {
        const auto entry = entryOf(lines_[i]);
        if (entry && sameName(entry->key, key))
            return i;
    }
    return std::nullopt;
}

std::optional<std::string> IniDocument::value(std::string_view section, std::string_view key) const
{
    const auto range = findSection(section);
    if (!range)
        return std::nullopt;
    const auto line = findKey(*range, key);
    if (!line)
        return std::nullopt;
    return std::string(entryOf(lines_[*line])->value);
}

void IniDocument::set(std::string_view section, std::string_view key, std::string_view value)
{
    std::string line = std::string(key) + "=" + std::string(value);
    const auto range = findSection(section);
    if (!range) {
        lines_.push_back("[" + std::string(section) + "]");
        lines_.push_back(std::move(line));
        return;
    }
    if (const auto existing = findKey(*range, key)) {
        lines_[*existing] = std::move(line);
        return;
    }
    // After the last non-blank line, so that a blank line before the next section stays there.
    std::size_t at = range->end;
    // With lines [kelsp], a=1, a blank line and [other], end is 3 and at steps back to 2, so the
    // new key lands before the blank line; in an empty section at stops just after the header.
    while (at > range->header + 1 && trim(lines_[at - 1]).empty())
        --at;
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), std::move(line));
}

std::string IniDocument::text() const
{
    std::string out = bom_;
    for (const std::string& line : lines_) {
        out += line;
        out += newline_;
    }
    return out;
}

int parseIniInteger(std::string_view text) noexcept
{
    text = trim(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    std::uint64_t magnitude = 0;
    // A sign may come before the hex prefix, so "-0x10" reads as -16.
    if (text.starts_with("0x") || text.starts_with("0X") || text.starts_with("$")) {
        text.remove_prefix(text.front() == '$' ? 1 : 2);
        // More than eight digits cannot fit 32 bits, so they read as 0, as does a bare prefix.
        if (text.empty() || text.size() > 8)
            return 0;
        for (const char c : text) {
            const int digit = hexDigit(c);
            if (digit < 0)
                return 0;
            magnitude = magnitude * 16 + static_cast<unsigned>(digit);
        }
        // Hexadecimal spells the 32-bit pattern: $FFFFFFFF is -1.
        const auto pattern = static_cast<std::uint32_t>(negative ? 0u - magnitude : magnitude);
        return static_cast<std::int32_t>(pattern);
    }
    if (text.empty())
        return 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return 0;
        magnitude = magnitude * 10 + static_cast<unsigned>(c - '0');
        // Checking after each digit keeps magnitude small, so a long run of digits cannot
        // overflow; 2147483648 only gets through for a minus sign.
        if (magnitude > 2147483648u)
            return 0;
    }
    if (!negative && magnitude > 2147483647u)
        return 0;
    // Negating in 64 bits turns 2147483648 into the smallest int without overflowing an int.
    return negative ? static_cast<int>(-static_cast<std::int64_t>(magnitude)) : static_cast<int>(magnitude);
}

} // namespace kel
