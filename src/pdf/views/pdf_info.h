#pragma once
// The document information dictionary as properties.

#include "objects/pdf_date.h"
#include "views/pdf_dictionary_wrapper.h"

#include <string>
#include <string_view>

namespace kel::pdf {

class TPdfInfo final : public TPdfDictionaryWrapper {
public:
    // The clock gives the moment recorded by the date setters; it must outlive the view.
    TPdfInfo(TPdfDictionary* data, const TPdfClock& clock) : TPdfDictionaryWrapper(data), FClock(clock) {}

    // Setters store a new text with AddItem (a set entry moves to the end), empty texts included.
    // Getters give the stored text or the empty text.
    [[nodiscard]] std::u16string Author() const { return TextOf(u"Author"); }
    void SetAuthor(std::u16string_view value) { SetText(u"Author", value); }
    [[nodiscard]] std::u16string Creator() const { return TextOf(u"Creator"); }
    void SetCreator(std::u16string_view value) { SetText(u"Creator", value); }
    [[nodiscard]] std::u16string Keywords() const { return TextOf(u"Keywords"); }
    void SetKeywords(std::u16string_view value) { SetText(u"Keywords", value); }
    [[nodiscard]] std::u16string Subject() const { return TextOf(u"Subject"); }
    void SetSubject(std::u16string_view value) { SetText(u"Subject", value); }
    [[nodiscard]] std::u16string Title() const { return TextOf(u"Title"); }
    void SetTitle(std::u16string_view value) { SetText(u"Title", value); }

    // The date setters record the clock's current moment; the value passed does not enter the file.
    // The getters parse the stored text and give the zero date-time when absent or unreadable.
    [[nodiscard]] TPdfDateTime CreationDate() const { return DateOf(u"CreationDate"); }
    void SetCreationDate(const TPdfDateTime& ignored = {}) { SetDate(u"CreationDate", ignored); }
    [[nodiscard]] TPdfDateTime ModDate() const { return DateOf(u"ModDate"); }
    void SetModDate(const TPdfDateTime& ignored = {}) { SetDate(u"ModDate", ignored); }

private:
    [[nodiscard]] std::u16string TextOf(std::u16string_view key) const;
    void SetText(std::u16string_view key, std::u16string_view value);
    [[nodiscard]] TPdfDateTime DateOf(std::u16string_view key) const;
    void SetDate(std::u16string_view key, const TPdfDateTime& ignored);

    const TPdfClock& FClock;
};

} // namespace kel::pdf
