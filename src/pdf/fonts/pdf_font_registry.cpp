/*
 * Keeps one process-wide map from font class names to factories, seeded with the standard and
 * Japanese classes the first time Registry() runs. Registering, creating and looking up each take
 * the registry mutex. CreatePdfFont copies the factory out under the lock and calls it after the
 * lock is released, so a factory can itself register or create fonts without deadlocking.
 */
#include "fonts/pdf_font_registry.h"

#include "fonts/pdf_japanese_fonts.h"
#include "fonts/pdf_type1_fonts.h"
#include "objects/pdf_errors.h"
#include "objects/pdf_text.h"

#include <map>
#include <mutex>
#include <string>

namespace kel::pdf {

namespace {

using FontClassMap = std::map<std::u16string, TPdfFontFactory, std::less<>>;

struct FontRegistry {
    std::mutex Lock;
    FontClassMap Classes;
};

FontClassMap BuiltInClasses()
{
    FontClassMap classes;
    for (auto& [name, factory] : StandardFontClasses()) {
        // emplace leaves an existing entry alone, so if a name appears in both lists the standard
        // class keeps it.
        classes.emplace(std::u16string(name), std::move(factory));
    }
    for (auto& [name, factory] : JapaneseFontClasses()) {
        classes.emplace(std::u16string(name), std::move(factory));
    }
    return classes;
}

// Filled with the built-in classes the first time anyone asks, so no start-up order matters.
FontRegistry& Registry()
{
    // The local static is initialised once, even when several threads make the first call at the
    // same time.
    static FontRegistry registry{{}, BuiltInClasses()};
    return registry;
}

} // namespace

void RegisterPdfFontClass(std::u16string_view name, TPdfFontFactory factory)
{
    FontRegistry& registry = Registry();
    const std::lock_guard guard(registry.Lock);
    // insert_or_assign replaces a built-in class as readily as a user one.
    registry.Classes.insert_or_assign(std::u16string(name), std::move(factory));
}

std::unique_ptr<TPdfFont> CreatePdfFont(TPdfXref& xref, std::u16string_view name)
{
    TPdfFontFactory factory;
    {
        FontRegistry& registry = Registry();
        const std::lock_guard guard(registry.Lock);
        // FontClassMap's transparent std::less<> lets find take the u16string_view without
        // building a temporary string.
        auto it = registry.Classes.find(name);
        if (it == registry.Classes.end()) {
            throw EPdfClassNotFound("Class " + Utf16ToUtf8(name) + " not found");
        }
        // The factory is copied so that the lock is already released when it runs on the next
        // line.
        factory = it->second;
    }
    // The looked-up name is passed on, so the factory can write it as the font's BaseFont.
    return factory(xref, name);
}

bool IsPdfFontRegistered(std::u16string_view name)
{
    FontRegistry& registry = Registry();
    const std::lock_guard guard(registry.Lock);
    return registry.Classes.find(name) != registry.Classes.end();
}

} // namespace kel::pdf
