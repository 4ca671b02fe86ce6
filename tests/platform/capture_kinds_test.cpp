// The table of capture kinds: every kind reaches every vocabulary that names it and comes back
// from it, and a name no kind has is refused everywhere.
#include "session/command_line.h"
#include "session/command_protocol.h"

#include "capture/capture_kind.h"
#include "hotkeys/hotkey_table.h"
#include "settings/settings_table.h"

#include <gtest/gtest.h>

#include <set>
#include <span>
#include <string>

namespace kel {
namespace {

using session::CommandKind;

// For each row of CaptureKinds, each lookup is checked to lead back to that row's kind. The kind
// is then followed through the settings, hot-key registration, the command line and the request
// line.
TEST(CaptureKinds, EveryKindReachesEveryVocabularyAndBack)
{
    for (const CaptureKindInfo& info : CaptureKinds) {
        SCOPED_TRACE(std::string(info.word));
        // Comparing addresses requires captureKindInfo to return the table's own row.
        EXPECT_EQ(&captureKindInfo(info.kind), &info);
        EXPECT_EQ(captureKindOfHotKeyId(info.hotKeyId), info.kind);
        EXPECT_EQ(captureKindOfWord(info.word), info.kind);
        EXPECT_EQ(captureKindOfShortcutId(info.shortcutId), info.kind);

        // The settings key names the field that holds the kind's hot-key index.
        const SettingDecl* decl = nullptr;
        // Every settings table is searched, and the last row with the key wins. If no row has the
        // key, the assertion stops the test.
        for (const std::span<const SettingDecl> table : AllSettingsTables)
            for (const SettingDecl& row : table)
                if (row.key == info.settingsKey)
                    decl = &row;
        ASSERT_NE(decl, nullptr);
        CaptureSettings settings;
        // The pointer to member and the settings row must name the same field: a 4 written through
        // one is read back through the other.
        settings.*info.setting = 4;
        EXPECT_EQ(settingValue(settings, *decl), 4);

        // The kind's hot key is registered under its id with the chosen binding.
        HotKeyBindings bindings;
        // Index 1 requires each kind to offer at least two binding choices.
        bindings.*info.binding = (*info.choices)[1].binding;
        // Records each registered (id, key) pair. Unregistering is ignored.
        struct Recorder final : KeyGrabber {
            void registerHotKey(int id, HotKeyBinding binding) override { registered.emplace(id, binding.key); }
            void unregisterHotKey(int) override {}
            std::set<std::pair<int, unsigned>> registered;
        } grabber;
        setRegister(grabber, bindings);
        EXPECT_TRUE(grabber.registered.contains({info.hotKeyId, (*info.choices)[1].binding.key}));

        // The command line, and the request line that carries it to the running copy.
        const std::string word(info.word);
        const std::string_view arguments[] = {"--capture", word};
        const session::CommandLine command = session::parseCommandLine(arguments);
        ASSERT_TRUE(command.error.empty()) << command.error;
        const auto request = session::requestOf(command.kind);
        ASSERT_TRUE(request.has_value());
        EXPECT_EQ(session::captureKindOf(*request), info.kind);
        const std::string line = session::encodeRequest(*request);
        EXPECT_EQ(line, "capture " + word + "\n");
        // decodeRequest takes the line without its newline, so the last character is cut off.
        EXPECT_EQ(session::decodeRequest(std::string_view(line).substr(0, line.size() - 1)), request);
        EXPECT_NE(session::usageText("kelpictavo").find("--capture " + word), std::string::npos);
    }
}

TEST(CaptureKinds, EveryNameIsOneKindsOnly)
{
    std::set<int> ids;
    std::set<std::string_view> words;
    std::set<std::string_view> shortcuts;
    std::set<std::string_view> keys;
    for (const CaptureKindInfo& info : CaptureKinds) {
        // insert().second is false for a value already seen, so any name shared by two kinds
        // fails.
        EXPECT_TRUE(ids.insert(info.hotKeyId).second);
        EXPECT_TRUE(words.insert(info.word).second);
        EXPECT_TRUE(shortcuts.insert(info.shortcutId).second);
        EXPECT_TRUE(keys.insert(info.settingsKey).second);
    }
}

TEST(CaptureKinds, UnknownNamesAreRefused)
{
    EXPECT_EQ(captureKindOfWord("screen"), std::nullopt);
    EXPECT_EQ(captureKindOfWord(""), std::nullopt);
    // "Desktop" differs only in case, so words are matched case-sensitively.
    EXPECT_EQ(captureKindOfWord("Desktop"), std::nullopt);
    EXPECT_EQ(captureKindOfHotKeyId(0), std::nullopt);
    EXPECT_EQ(captureKindOfShortcutId("capture-screen"), std::nullopt);
    EXPECT_EQ(session::decodeRequest("capture screen"), std::nullopt);
    // A capture request with an empty word is refused.
    EXPECT_EQ(session::decodeRequest("capture "), std::nullopt);

    const std::string_view arguments[] = {"--capture", "screen"};
    const session::CommandLine command = session::parseCommandLine(arguments);
    EXPECT_EQ(command.kind, CommandKind::Invalid);
    // The refusal's message must list the known capture words.
    EXPECT_NE(command.error.find(std::string(captureWordsText())), std::string::npos) << command.error;
}

} // namespace
} // namespace kel
