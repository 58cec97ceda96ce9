// Keys on Linux: what the virtual keyboard is told for each event the key
// sender makes, typing plans on real layouts, the keyboard settings file, the
// layout in use read from an X server, and, where /dev/uinput is writable, a
// real virtual keyboard read back from its event node.
#include <gtest/gtest.h>

#include "tests/Support.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <libevdev/libevdev.h>
#include <libudev.h>
#include <linux/input-event-codes.h>
#include <poll.h>

#include <QTimer>

#include "QuorlinCore/Actions/KeyCodes.hpp"
#include "quorlin/engine/AccessState.hpp"
#include "quorlin/engine/KeySender.hpp"
#include "quorlin/engine/checks/RecordingPoster.hpp"
#include "quorlin/platform/EventPoster.hpp"
#include "quorlin/platform/PostingAccess.hpp"
#include "quorlin/platform/linux/LayoutCounterparts.hpp"
#include "quorlin/platform/linux/LinuxEventPoster.hpp"
#include "quorlin/platform/linux/LinuxKeyboardLayouts.hpp"
#include "quorlin/platform/linux/QtScheduler.hpp"
#include "quorlin/platform/linux/UinputAccess.hpp"
#include "quorlin/platform/linux/UinputEvents.hpp"
#include "quorlin/platform/linux/XkbKeymap.hpp"
#include "quorlin/platform/pretend/PretendClock.hpp"
#include "tests/CompositorSupport.hpp"
#include "tests/GuiSupport.hpp"

namespace {

using quorlin::EventPoster;
using quorlin::KeySender;
using quorlin::KeyStroke;
using quorlin::LinuxKeyboardLayouts;
using quorlin::PostedKey;
using quorlin::TypingPlan;
using quorlin::UinputEvent;
using quorlin::testing::waitFor;
namespace UinputEvents = quorlin::UinputEvents;
using quorlin::XkbNames;

// A key's press or release and the frame that ends it.
std::vector<UinputEvent> keys(const std::vector<std::pair<int, int>>& presses)
{
    std::vector<UinputEvent> events;
    for (const auto& [key, value] : presses) {
        events.push_back({ EV_KEY, static_cast<std::uint16_t>(key), value });
        events.push_back({ EV_SYN, SYN_REPORT, 0 });
    }
    return events;
}

PostedKey posted(int key, bool down, quorlin::ModifierKeys modifiers = {})
{
    return PostedKey { key, down, modifiers, std::nullopt };
}

XkbNames names(const std::string& layout, const std::string& variant = {}, const std::string& model = "pc105")
{
    XkbNames made;
    made.model = model;
    made.layout = layout;
    made.variant = variant;
    return made;
}

LinuxKeyboardLayouts::Sources fixed(const XkbNames& inUse)
{
    LinuxKeyboardLayouts::Sources sources;
    sources.x11 = false;
    sources.defaultsPath.clear();
    sources.fixed = inUse;
    return sources;
}

// --- Shortcuts to Linux keys, and posted events to the virtual keyboard's events -

// The sender resolves a shortcut to Linux keys once, through the layout in use
// and the one table of key places; the poster is given those keys only.
TEST(KeySenderKeys, ShortcutsBecomeLinuxKeysWithTheirModifierKeys)
{
    using quorlin::Modifier;
    using quorlin::Shortcut;
    struct Case {
        const char* label;
        Shortcut shortcut;
        std::vector<PostedKey> expected;
    };
    const std::vector<Case> cases {
        { "left option alone is the left Alt, nothing held", Shortcut("leftoption"),
            { posted(KEY_LEFTALT, true), posted(KEY_LEFTALT, false) } },
        { "right option is the other Alt", Shortcut("rightoption"),
            { posted(KEY_RIGHTALT, true), posted(KEY_RIGHTALT, false) } },
        { "right command is the right logo key", Shortcut("rightcommand"),
            { posted(KEY_RIGHTMETA, true), posted(KEY_RIGHTMETA, false) } },
        { "Ctrl+F5 holds the left Ctrl", Shortcut("f5", { Modifier::control }),
            { posted(KEY_F5, true, { KEY_LEFTCTRL }), posted(KEY_F5, false, { KEY_LEFTCTRL }) } },
        { "control-shift-tab in the modifiers' order", Shortcut("tab", { Modifier::shift, Modifier::control }),
            { posted(KEY_TAB, true, { KEY_LEFTCTRL, KEY_LEFTSHIFT }),
                posted(KEY_TAB, false, { KEY_LEFTCTRL, KEY_LEFTSHIFT }) } },
        { "command is the logo key", Shortcut("k", { Modifier::command }),
            { posted(KEY_K, true, { KEY_LEFTMETA }), posted(KEY_K, false, { KEY_LEFTMETA }) } },
    };
    const LinuxKeyboardLayouts layouts(fixed(names("us")));
    for (const Case& c : cases) {
        std::vector<PostedKey> recorded;
        quorlin::RecordingPoster poster(
            [&](const PostedKey& event) { recorded.push_back(event); }, [] { return true; });
        KeySender sender(layouts, &poster);
        EXPECT_EQ(sender.send(c.shortcut).kind, KeySender::Result::Kind::sent) << c.label;
        EXPECT_EQ(recorded, c.expected) << c.label;
    }
}

TEST(KeySenderKeys, KeysAreFoundInTheirPlaceOnTheLayoutInUse)
{
    struct Case {
        const char* label;
        const char* layout;
        quorlin::Shortcut shortcut;
        int expected;
    };
    const std::vector<Case> cases {
        { "z is where the US y is on German", "de", quorlin::Shortcut("z"), KEY_Y },
        { "a is the Q key on French", "fr", quorlin::Shortcut("a"), KEY_Q },
        { "ö has a key of its own on German", "de", quorlin::Shortcut("ö"), KEY_SEMICOLON },
        { "a key recorded on the ISO key keeps its place", "us", quorlin::Shortcut("§", {}, 10), KEY_102ND },
    };
    for (const Case& c : cases) {
        const LinuxKeyboardLayouts layouts(fixed(names(c.layout)));
        std::vector<PostedKey> recorded;
        quorlin::RecordingPoster poster(
            [&](const PostedKey& event) { recorded.push_back(event); }, [] { return true; });
        KeySender sender(layouts, &poster);
        sender.send(c.shortcut);
        ASSERT_EQ(recorded.size(), 2u) << c.label;
        EXPECT_EQ(recorded.front(), posted(c.expected, true)) << c.label;
    }
}

TEST(EventTranslation, ModifiersHoldsAndPasteBecomeKeyPressesInOrder)
{
    struct Case {
        const char* label;
        PostedKey event;
        std::vector<UinputEvent> expected;
    };
    const std::vector<Case> cases {
        { "a modifier key alone, pressed", posted(KEY_LEFTALT, true), keys({ { KEY_LEFTALT, 1 } }) },
        { "a modifier key alone, released", posted(KEY_RIGHTMETA, false), keys({ { KEY_RIGHTMETA, 0 } }) },
        { "held Ctrl+F5 goes down with Ctrl first", posted(KEY_F5, true, { KEY_LEFTCTRL }),
            keys({ { KEY_LEFTCTRL, 1 }, { KEY_F5, 1 } }) },
        { "held Ctrl+F5 comes up with Ctrl last", posted(KEY_F5, false, { KEY_LEFTCTRL }),
            keys({ { KEY_F5, 0 }, { KEY_LEFTCTRL, 0 } }) },
        { "control-shift-tab goes down in the given order", posted(KEY_TAB, true, { KEY_LEFTCTRL, KEY_LEFTSHIFT }),
            keys({ { KEY_LEFTCTRL, 1 }, { KEY_LEFTSHIFT, 1 }, { KEY_TAB, 1 } }) },
        { "and comes up in reverse", posted(KEY_TAB, false, { KEY_LEFTCTRL, KEY_LEFTSHIFT }),
            keys({ { KEY_TAB, 0 }, { KEY_LEFTSHIFT, 0 }, { KEY_LEFTCTRL, 0 } }) },
        { "JIS yen key", posted(KEY_YEN, true), keys({ { KEY_YEN, 1 } }) },
    };
    for (const Case& c : cases) {
        const auto events = UinputEvents::translate(c.event);
        ASSERT_TRUE(events.has_value()) << c.label;
        EXPECT_EQ(*events, c.expected) << c.label;
    }
}

TEST(EventTranslation, WhatNoKeyCanPostIsRefused)
{
    EXPECT_FALSE(UinputEvents::translate(posted(0, true)).has_value()) << "no key has 0";
    EXPECT_FALSE(UinputEvents::translate(posted(EventPoster::lastKey + 1, true)).has_value())
        << "beyond the virtual keyboard";
    EXPECT_FALSE(UinputEvents::translate(posted(KEY_A, true, { EventPoster::lastKey + 1 })).has_value())
        << "a modifier key beyond the virtual keyboard";
    PostedKey typed = posted(KEY_A, true);
    typed.text = "a";
    EXPECT_FALSE(UinputEvents::translate(typed).has_value()) << "text needs a layout's plan";
}

TEST(EventTranslation, TypingPlanPressesEachCharactersModifiersAroundIt)
{
    const TypingPlan plan { { {}, KEY_A }, { { KEY_LEFTSHIFT }, KEY_B } };
    EXPECT_EQ(UinputEvents::translate(plan),
        keys({ { KEY_A, 1 }, { KEY_A, 0 }, { KEY_LEFTSHIFT, 1 }, { KEY_B, 1 }, { KEY_B, 0 }, { KEY_LEFTSHIFT, 0 } }));
}

// --- Typing plans on real layouts ------------------------------------------------

TEST(TypingPlans, CharactersFindTheirKeysAndLevelsOnTheLayoutInUse)
{
    struct Case {
        const char* label;
        XkbNames layout;
        std::string text;
        std::optional<TypingPlan> expected;
    };
    const std::vector<Case> cases {
        { "capital A is Shift+A on us", names("us"), "A", TypingPlan { { { KEY_LEFTSHIFT }, KEY_A } } },
        { "line break and tab are Return and Tab", names("us"), "a\n\tb",
            TypingPlan { { {}, KEY_A }, { {}, KEY_ENTER }, { {}, KEY_TAB }, { {}, KEY_B } } },
        { "@ is AltGr+Q on de", names("de"), "@", TypingPlan { { { KEY_RIGHTALT }, KEY_Q } } },
        { "z and y trade places on de", names("de"), "zy", TypingPlan { { {}, KEY_Y }, { {}, KEY_Z } } },
        { "é is the 2 key on fr", names("fr"), "é", TypingPlan { { {}, KEY_2 } } },
        { "a is the Q key on fr", names("fr"), "a", TypingPlan { { {}, KEY_Q } } },
        { "@ has a key of its own on jp", names("jp", "", "jp106"), "@", TypingPlan { { {}, KEY_LEFTBRACE } } },
        { "_ is Shift+Ro on jp", names("jp", "", "jp106"), "_", TypingPlan { { { KEY_LEFTSHIFT }, KEY_RO } } },
        { "an emoji has no key", names("us"), "👍", std::nullopt },
        { "one untypable character refuses the whole text", names("us"), "ok👍", std::nullopt },
        { "kana are not on the jp keys", names("jp", "", "jp106"), "あ", std::nullopt },
        { "a dead key's accent alone is not typed", names("fr"), "ê", std::nullopt },
    };
    for (const Case& c : cases) {
        const LinuxKeyboardLayouts layouts(fixed(c.layout));
        EXPECT_EQ(layouts.planTyping(c.text), c.expected) << c.label;
    }
}

TEST(TypingPlans, CapsLockOnIsTakenIntoAccount)
{
    const auto keymap = quorlin::XkbKeymap::compile(names("us"));
    ASSERT_TRUE(keymap.has_value());
    const std::uint32_t capsLock = keymap->modifierMask("Lock");
    ASSERT_NE(capsLock, 0u);
    EXPECT_EQ(keymap->planTyping("aA1", 0, capsLock),
        (TypingPlan { { { KEY_LEFTSHIFT }, KEY_A }, { {}, KEY_A }, { {}, KEY_1 } }));
    EXPECT_EQ(
        keymap->planTyping("aA1", 0, 0), (TypingPlan { { {}, KEY_A }, { { KEY_LEFTSHIFT }, KEY_A }, { {}, KEY_1 } }));
}

// --- The keyboard settings file ---------------------------------------------------

class KeysFolder : public quorlin::testing::FolderTest {
protected:
    KeysFolder()
        : FolderTest("keys")
    {
    }
};
using KeyboardDefaults = KeysFolder;
using Posting = KeysFolder;

TEST_F(KeyboardDefaults, ReadsAssignmentsWithoutRunningThem)
{
    put("keyboard",
        "# KEYBOARD CONFIGURATION FILE\n"
        "\n"
        "XKBMODEL=\"pc105\"\n"
        "XKBLAYOUT='de,us'\n"
        "XKBVARIANT=nodeadkeys,\n"
        "XKBOPTIONS=\"grp:alt_shift_toggle\"\n"
        "BACKSPACE=\"guess\"\n"
        "XKBLAYOUT_EXTRA=\"$(rm -rf ~)\"\n");
    const std::optional<XkbNames> read = quorlin::readKeyboardDefaults(at("keyboard"));
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->model, "pc105");
    EXPECT_EQ(read->layout, "de,us");
    EXPECT_EQ(read->variant, "nodeadkeys,");
    EXPECT_EQ(read->options, "grp:alt_shift_toggle");
}

TEST_F(KeyboardDefaults, NoLayoutOrNoFileGivesNothing)
{
    put("empty", "XKBMODEL=pc105\nXKBLAYOUT=\"\"\n");
    EXPECT_FALSE(quorlin::readKeyboardDefaults(at("empty")).has_value());
    EXPECT_FALSE(quorlin::readKeyboardDefaults(at("missing")).has_value());
    const auto model = quorlin::parseKeyboardDefaults("XKBLAYOUT=fr\n");
    ASSERT_TRUE(model.has_value());
    EXPECT_EQ(model->model, "pc105") << "the installer's default model";
}

TEST_F(KeyboardDefaults, TheFileNamesTheLayoutInUseWithoutAnXServer)
{
    put("keyboard", "XKBMODEL=\"pc105\"\nXKBLAYOUT=\"de\"\nXKBVARIANT=\"\"\n");
    LinuxKeyboardLayouts::Sources sources;
    sources.x11 = false;
    sources.defaultsPath = at("keyboard");
    const LinuxKeyboardLayouts layouts(sources);
    const auto current = layouts.currentLayout();
    EXPECT_EQ(current.id, "com.apple.keylayout.German");
    ASSERT_TRUE(current.keys.contains(KEY_SEMICOLON));
    EXPECT_EQ(current.keys.at(KEY_SEMICOLON), "ö");
    EXPECT_EQ(layouts.planTyping("@"), (TypingPlan { { { KEY_RIGHTALT }, KEY_Q } }));

    sources.defaultsPath = at("missing");
    const auto standard = LinuxKeyboardLayouts(sources).currentLayout();
    EXPECT_EQ(standard.id, "com.apple.keylayout.US") << "no file: the US layout";
}

// The layout's table is kept from key to key, and read again when the
// keyboard settings file is replaced by another layout, or taken away.
TEST_F(KeyboardDefaults, AnotherLayoutInTheFileIsReadAgain)
{
    put("keyboard", "XKBLAYOUT=\"us\"\n");
    LinuxKeyboardLayouts::Sources sources;
    sources.x11 = false;
    sources.defaultsPath = at("keyboard");
    const LinuxKeyboardLayouts layouts(sources);
    EXPECT_EQ(layouts.currentLayout().id, "com.apple.keylayout.US");
    EXPECT_EQ(&layouts.currentLayout(), &layouts.currentLayout()) << "one table while nothing changed";
    EXPECT_EQ(layouts.planTyping("z"), (TypingPlan { { {}, KEY_Z } }));

    // Replaced whole, as an installer writes it.
    put("keyboard.new", "XKBLAYOUT=\"de\"\n");
    std::filesystem::rename(at("keyboard.new"), at("keyboard"));
    EXPECT_EQ(layouts.currentLayout().id, "com.apple.keylayout.German");
    EXPECT_EQ(layouts.planTyping("z"), (TypingPlan { { {}, KEY_Y } })) << "z is where the US y is on German";

    std::filesystem::remove(at("keyboard"));
    EXPECT_EQ(layouts.planTyping("z"), (TypingPlan { { {}, KEY_Z } })) << "no file: the US layout";
}

// --- Layouts by id, counterparts and key names --------------------------------------

TEST(KeyboardLayouts, TheUSLayoutReads)
{
    // The layout checks skip everything when this one cannot be read: a broken
    // reader must not pass for a missing layout.
    const LinuxKeyboardLayouts layouts(fixed(names("us")));
    ASSERT_TRUE(layouts.hasLayoutData());
    const auto us = KeySender::layout(layouts, "com.apple.keylayout.US", 40);
    ASSERT_TRUE(us.has_value());
    EXPECT_EQ(us->id, "com.apple.keylayout.US");
    for (const auto& [character, code] : quorlin::KeyCodes::ansi()) {
        ASSERT_TRUE(us->map.contains(character)) << character;
        EXPECT_EQ(us->map.at(character), code) << character;
    }
    const auto jis = KeySender::layout(layouts, "com.apple.keylayout.US", 42);
    ASSERT_TRUE(jis.has_value());
    EXPECT_EQ(jis->map.at("["), 30) << "US stands for the Japanese layout on a JIS board";
    EXPECT_FALSE(KeySender::layout(layouts, "com.apple.keylayout.Polish", 41).has_value());
    EXPECT_FALSE(KeySender::layout(layouts, "org.example.US", 40).has_value());
}

TEST(KeyboardLayouts, TheLayoutInUseIsNamedAfterItsCounterpart)
{
    struct Case {
        const char* layout;
        const char* variant;
        std::optional<std::string> expected;
    };
    const std::vector<Case> cases {
        { "us", "", "US" },
        { "us", "dvorak", "Dvorak" },
        { "de", "", "German" },
        { "de", "e1", "German-DIN-2137" },
        { "fr", "", "French-PC" },
        { "fr", "mac", "French" },
        { "ch", "fr_mac", "SwissFrench" },
        { "es", "", "Spanish-ISO" },
        { "es", "mac", "Spanish-ISO" },
        { "jp", "", "US" },
        { "no", "smi", "NorwegianSami-PC" },
        { "pl", "", std::nullopt },
    };
    for (const Case& c : cases) {
        const auto id = quorlin::LayoutCounterparts::id(c.layout, c.variant);
        const std::optional<std::string> expected
            = c.expected ? std::optional<std::string>("com.apple.keylayout." + *c.expected) : std::nullopt;
        EXPECT_EQ(id, expected) << c.layout << "(" << c.variant << ")";
    }
}

TEST(KeyboardLayouts, ALatinLayoutServesShortcutsWhileAnotherIsInUse)
{
    // Russian in use, US second: shortcuts find their keys on the US group,
    // but the menus are not the US layout's, so there is no id.
    XkbNames both = names("ru,us");
    const LinuxKeyboardLayouts layouts(fixed(both));
    const auto current = layouts.currentLayout();
    EXPECT_FALSE(current.id.has_value());
    ASSERT_TRUE(current.keys.contains(KEY_A));
    EXPECT_EQ(current.keys.at(KEY_A), "a");
}

TEST(KeyboardLayouts, RecordedKeysAreNamedFromTheLayoutInUse)
{
    const LinuxKeyboardLayouts layouts(fixed(names("de")));
    EXPECT_EQ(KeySender::keyName(layouts, 36, std::nullopt), "return");
    EXPECT_EQ(KeySender::keyName(layouts, 41, std::nullopt), "ö");
    EXPECT_EQ(KeySender::keyName(layouts, 16, std::nullopt), "z") << "the Y place types z on German";
    EXPECT_EQ(KeySender::keyName(layouts, 127, std::string("Ä")), "ä");
    EXPECT_EQ(KeySender::keyName(layouts, 127, std::nullopt), std::nullopt);
}

// --- The key sender over a poster --------------------------------------------------

// The real poster's judgement of what can be made, with what it would post
// written down instead of reaching a keyboard.
class WritingPoster final : public EventPoster {
public:
    explicit WritingPoster(const quorlin::KeyboardLayouts& layouts)
        : real_(layouts, clock_, "/nonexistent/uinput")
    {
    }

    bool mayPost() override { return true; }
    void prepare() override { }
    bool canMake(const PostedKey& event) override { return real_.canMake(event); }
    bool post(const PostedKey& event) override
    {
        if (event.down ? refuseDowns : refuseUps)
            return false;
        posted.push_back(event);
        return true;
    }

    std::vector<PostedKey> posted;
    // A keyboard that went away, or a session given to another user, midway.
    bool refuseDowns = false;
    bool refuseUps = false;

private:
    quorlin::PretendClock clock_;
    quorlin::LinuxEventPoster real_;
};

TEST(KeySenderLive, PasteIsCtrlVAndCommandVStaysSuperV)
{
    const LinuxKeyboardLayouts layouts(fixed(names("us")));
    WritingPoster poster(layouts);
    KeySender live(layouts, &poster);
    EXPECT_EQ(live.paste().kind, KeySender::Result::Kind::sent);
    EXPECT_EQ(poster.posted,
        (std::vector<PostedKey> { posted(KEY_V, true, { KEY_LEFTCTRL }), posted(KEY_V, false, { KEY_LEFTCTRL }) }));

    // A user's own command-V is Super+V.
    poster.posted.clear();
    live.send(quorlin::Shortcut("v", { quorlin::Modifier::command }));
    ASSERT_EQ(poster.posted.size(), 2u);
    EXPECT_EQ(poster.posted.front().modifiers, quorlin::ModifierKeys { KEY_LEFTMETA });
}

TEST(KeySenderLive, PiecesOfATextAreRefusedTogetherBeforeAnyIsTyped)
{
    const LinuxKeyboardLayouts layouts(fixed(names("us")));
    WritingPoster poster(layouts);
    KeySender sender(layouts, &poster);

    const auto refused = sender.typingRefusal({ "Hello, ", "world ", "👍" });
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(*refused, KeySender::Result::unknownKey("👍"));
    EXPECT_TRUE(poster.posted.empty()) << "nothing typed of the pieces before it";

    const auto tooLong = sender.typingRefusal({ "fine", std::string(21, 'a') });
    ASSERT_TRUE(tooLong.has_value());
    EXPECT_EQ(tooLong->kind, KeySender::Result::Kind::unknownKey);

    EXPECT_FALSE(sender.typingRefusal({ "Hello, ", "world!" }).has_value());
    EXPECT_EQ(sender.type("Hello, "), KeySender::Result::sent("Hello, "));
    EXPECT_EQ(sender.type("👍"), KeySender::Result::unknownKey("👍"));
    EXPECT_EQ(poster.posted.size(), 2u) << "one press carrying the text, down and up";
}

// A key or a text half posted is not sent: the poster's refusal of either the
// press or the release is reported as posting not permitted, never as sent.
TEST(KeySenderLive, APosterRefusingThePressOrTheReleaseIsNeverReportedAsSent)
{
    const LinuxKeyboardLayouts layouts(fixed(names("us")));
    for (const bool downs : { true, false }) {
        SCOPED_TRACE(downs ? "the press refused" : "the release refused");
        WritingPoster poster(layouts);
        poster.refuseDowns = downs;
        poster.refuseUps = !downs;
        KeySender sender(layouts, &poster);
        EXPECT_EQ(
            sender.send(quorlin::Shortcut("k", { quorlin::Modifier::control })), KeySender::Result::noPermission());
        EXPECT_EQ(sender.type("hello"), KeySender::Result::noPermission());
        if (downs) {
            EXPECT_EQ(sender.hold(quorlin::Shortcut("k")), KeySender::Result::noPermission());
            EXPECT_FALSE(sender.isHolding()) << "nothing is held that was never pressed";
        }
    }
}

// The most a typing press carries is 20 UTF-16 units, counted as units and
// not as bytes: twenty two-byte letters go in one press, twenty-one do not.
TEST(KeySenderLive, TheLongestPieceIsTypedExactlyAtTheLimit)
{
    const LinuxKeyboardLayouts layouts(fixed(names("de")));
    WritingPoster poster(layouts);
    KeySender sender(layouts, &poster);
    std::string longest;
    for (std::size_t i = 0; i < KeySender::mostTypedUnits; ++i)
        longest += "ä";
    const std::string tooLong = longest + "a";

    EXPECT_EQ(sender.typingRefusal({ longest }), std::nullopt);
    EXPECT_EQ(sender.type(longest), KeySender::Result::sent(longest));
    ASSERT_EQ(poster.posted.size(), 2u);
    EXPECT_EQ(poster.posted.front().text, longest);

    EXPECT_EQ(sender.typingRefusal({ tooLong }), KeySender::Result::unknownKey(tooLong));
    EXPECT_EQ(sender.type(tooLong), KeySender::Result::unknownKey(tooLong));
    EXPECT_EQ(poster.posted.size(), 2u) << "nothing more typed";
}

TEST(KeySenderLive, WithoutAPosterNothingIsPermitted)
{
    const LinuxKeyboardLayouts layouts(fixed(names("us")));
    KeySender sender(layouts);
    EXPECT_EQ(sender.send(quorlin::Shortcut("a")), KeySender::Result::noPermission());
    EXPECT_EQ(sender.typingRefusal({ "a" }), KeySender::Result::noPermission());
    EXPECT_TRUE(sender.askedForPermission());
}

// --- The layout in use from an X server ---------------------------------------------

// An Xvfb of its own, which says its display number when it is ready.
class PrivateXServer {
public:
    PrivateXServer()
    {
        int ready[2];
        if (::pipe(ready) != 0)
            return;
        child_ = ::fork();
        if (child_ == 0) {
            ::close(ready[0]);
            const std::string fd = std::to_string(ready[1]);
            const int quiet = ::open("/dev/null", O_WRONLY);
            ::dup2(quiet, 2);
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-noreset", nullptr);
            ::_exit(127);
        }
        ::close(ready[1]);
        const std::string number = quorlin::testing::readLineWithin(ready[0]);
        ::close(ready[0]);
        if (!number.empty())
            display_ = ":" + number;
    }
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;
    ~PrivateXServer()
    {
        if (child_ > 0) {
            ::kill(child_, SIGTERM);
            ::waitpid(child_, nullptr, 0);
        }
    }

    const std::string& display() const { return display_; }

private:
    pid_t child_ = -1;
    std::string display_;
};

// Runs a program to its end; its exit status, or -1.
int runToEnd(const std::vector<std::string>& arguments)
{
    const pid_t child = ::fork();
    if (child == 0) {
        std::vector<char*> argv;
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    if (!quorlin::testing::waitWithin(child, &status))
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(KeyboardLayouts, TheLayoutInUseComesFromTheXServer)
{
    const PrivateXServer server;
    if (server.display().empty())
        GTEST_SKIP() << "Xvfb is not available";
    const char* const saved = std::getenv("DISPLAY");
    const std::optional<std::string> before = saved ? std::optional<std::string>(saved) : std::nullopt;
    ::setenv("DISPLAY", server.display().c_str(), 1);

    LinuxKeyboardLayouts::Sources sources;
    sources.defaultsPath.clear();
    const LinuxKeyboardLayouts layouts(sources);
    const auto inUse = layouts.inUse();
    const auto current = layouts.currentLayout();
    const auto plan = layouts.planTyping("A");
    // The user picks another layout while the program runs.
    const int switched = runToEnd({ "setxkbmap", "-display", server.display(), "-layout", "de" });
    const auto german = layouts.currentLayout();
    const auto at = layouts.planTyping("@");

    if (before)
        ::setenv("DISPLAY", before->c_str(), 1);
    else
        ::unsetenv("DISPLAY");

    ASSERT_TRUE(inUse.has_value());
    // Xvfb's keyboard is the US layout.
    EXPECT_EQ(inUse->names.layout, "us");
    EXPECT_EQ(current.id, "com.apple.keylayout.US");
    EXPECT_EQ(current.keys.at(KEY_Q), "q");
    EXPECT_EQ(plan, (TypingPlan { { { KEY_LEFTSHIFT }, KEY_A } }));
    if (switched != 0)
        GTEST_SKIP() << "setxkbmap is not available";
    EXPECT_EQ(german.id, "com.apple.keylayout.German");
    EXPECT_EQ(german.keys.at(KEY_SEMICOLON), "ö");
    EXPECT_EQ(at, (TypingPlan { { { KEY_RIGHTALT }, KEY_Q } }));
}

TEST_F(Posting, NeedsTheUinputDeviceOpenForWritingAndTheActiveSession)
{
    put("writable", "");
    EXPECT_TRUE(quorlin::Permissions::canPostKeys(at("writable")));
    EXPECT_FALSE(quorlin::Permissions::canPostKeys(at("missing")));

    const LinuxKeyboardLayouts layouts(fixed(names("us")));
    quorlin::PretendClock clock;
    quorlin::LinuxEventPoster poster(layouts, clock, at("missing"));
    poster.sessionActive = [] { return true; };
    EXPECT_FALSE(poster.mayPost());
    poster.prepare();
    EXPECT_FALSE(poster.deviceNode().has_value());
    // No device is no module, whatever the rights.
    EXPECT_NE(poster.problem().find("sudo modprobe uinput"), std::string::npos) << poster.problem();
    EXPECT_EQ(poster.problem().find("input group"), std::string::npos) << poster.problem();
    EXPECT_FALSE(poster.post(posted(KEY_A, true)));

    // A device that is there but refuses: the remedy is the rule, or a new
    // login once the rule is installed (here: whatever this machine has).
    std::filesystem::create_directories(at("folder"));
    quorlin::LinuxEventPoster refused(layouts, clock, at("folder"));
    refused.sessionActive = [] { return true; };
    refused.prepare();
    EXPECT_FALSE(quorlin::Permissions::uinputMissing(at("folder")));
    EXPECT_NE(refused.problem().find(quorlin::Permissions::ruleInstalled() ? "log out and back in" : "input group"),
        std::string::npos)
        << refused.problem();

    // Another user's session in front: nothing may be posted, whatever the device.
    quorlin::LinuxEventPoster elsewhere(layouts, clock, at("writable"));
    elsewhere.sessionActive = [] { return false; };
    EXPECT_FALSE(elsewhere.mayPost());
    KeySender sender(layouts, &elsewhere);
    EXPECT_EQ(sender.send(quorlin::Shortcut("a")), KeySender::Result::noPermission());
}

TEST_F(Posting, TheUinputDeviceIsMissingWithoutANodeOrItsModule)
{
    put("writable", "");
    EXPECT_TRUE(quorlin::Permissions::uinputMissing(at("missing")));
    EXPECT_FALSE(quorlin::Permissions::uinputMissing(at("writable")));

    // A node that is there with nothing behind it, as a static node is
    // before its module is loaded: a fifo without a reader refuses a
    // non-blocking writer with ENXIO.
    ASSERT_EQ(::mkfifo(at("node").c_str(), 0600), 0) << std::strerror(errno);
    EXPECT_TRUE(quorlin::Permissions::uinputMissing(at("node")));

    // How the failed open is read: a missing device is never a missing right.
    const struct {
        const char* name;
        int error;
        bool noDevice;
    } rows[] = {
        { "no node", ENOENT, true },
        { "a static node, its module not loaded", ENODEV, true },
        { "a node without a device behind it", ENXIO, true },
        { "no right", EACCES, false },
        { "refused", EPERM, false },
        { "a read-only file system", EROFS, false },
    };
    for (const auto& row : rows)
        EXPECT_EQ(quorlin::Permissions::meansNoDevice(row.error), row.noDevice) << row.name;
    // Such a device is told to load the module, not to get the rule or the group.
    EXPECT_EQ(quorlin::keysAccess(false, true), quorlin::KeysAccess::noModule);
    EXPECT_EQ(quorlin::keysAccess(false, false), quorlin::KeysAccess::locked);
}

// The first folder with a file of the rule's name decides: the package's copy
// counts unless one in /etc hides it with an empty file or a link to /dev/null.
TEST_F(Posting, TheRuleIsInstalledWhereUdevReadsIt)
{
    namespace fs = std::filesystem;
    const std::string rule = "SUBSYSTEM==\"input\", TAG+=\"uaccess\"\n";
    const struct {
        const char* name;
        // Lays out the rule files of the two folders, /etc's first.
        std::function<void(const fs::path& etcRule, const fs::path& libRule)> lay;
        bool installed;
    } rows[] = {
        { "nowhere", [](const fs::path&, const fs::path&) {}, false },
        { "the package's", [&](const fs::path&, const fs::path& lib) { quorlin::testing::writeBytes(lib, rule); },
            true },
        { "the administrator's", [&](const fs::path& etc, const fs::path&) { quorlin::testing::writeBytes(etc, rule); },
            true },
        { "an empty one", [&](const fs::path&, const fs::path& lib) { quorlin::testing::writeBytes(lib, ""); }, false },
        { "masked with /dev/null",
            [&](const fs::path& etc, const fs::path& lib) {
                quorlin::testing::writeBytes(lib, rule);
                fs::create_symlink("/dev/null", etc);
            },
            false },
        { "masked with an empty file",
            [&](const fs::path& etc, const fs::path& lib) {
                quorlin::testing::writeBytes(lib, rule);
                quorlin::testing::writeBytes(etc, "");
            },
            false },
        { "a link to nothing",
            [&](const fs::path& etc, const fs::path&) { fs::create_symlink(etc.string() + ".gone", etc); }, false },
    };
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const fs::path etc = at("etc" + std::to_string(n));
        const fs::path lib = at("lib" + std::to_string(n++));
        fs::create_directories(etc);
        fs::create_directories(lib);
        row.lay(etc / quorlin::Permissions::ruleName, lib / quorlin::Permissions::ruleName);
        EXPECT_EQ(quorlin::Permissions::ruleInstalled({ etc.string(), lib.string() }), row.installed);
    }
    EXPECT_EQ(quorlin::Permissions::ruleFolders(),
        (std::vector<std::string> { "/etc/udev/rules.d", "/usr/lib/udev/rules.d", "/lib/udev/rules.d" }));
}

// --- A keyboard the display server has yet to adopt ---------------------------------

// A keyboard that writes down when each event reached it, on the pretend clock.
class PretendKeyboard final : public quorlin::LinuxEventPoster::Keyboard {
public:
    bool mayBeMade() override { return true; }
    std::optional<std::string> make(std::string&) override
    {
        ++made;
        exists_ = true;
        return "/sys/devices/virtual/input/input" + std::to_string(40 + made);
    }
    bool write(const UinputEvent& event) override
    {
        written.push_back(event);
        return true;
    }
    void drop() override { exists_ = false; }
    bool exists() const override { return exists_; }
    std::optional<std::string> node() const override
    {
        return exists_ ? std::optional<std::string>("/dev/input/event" + std::to_string(40 + made)) : std::nullopt;
    }

    int made = 0;
    std::vector<UinputEvent> written;

private:
    bool exists_ = false;
};

// udev, or no udev, announcing nodes when the test says.
class PretendAnnouncements final : public quorlin::LinuxEventPoster::Announcements {
public:
    explicit PretendAnnouncements(bool udev)
        : udev_(udev)
    {
    }

    bool listen() override { return udev_; }
    void await(const std::string& node, std::function<void()> announced) override
    {
        awaited = node;
        announced_ = std::move(announced);
    }
    void stop() override { announced_ = nullptr; }
    void announce()
    {
        if (const std::function<void()> announced = std::exchange(announced_, nullptr))
            announced();
    }

    std::string awaited;

private:
    bool udev_;
    std::function<void()> announced_;
};

struct AdoptionRig {
    explicit AdoptionRig(bool udev)
    {
        auto made = std::make_unique<PretendKeyboard>();
        auto announcing = std::make_unique<PretendAnnouncements>(udev);
        keyboard = made.get();
        announcements = announcing.get();
        poster = std::make_unique<quorlin::LinuxEventPoster>(
            layouts, clock, std::move(made), std::move(announcing), waits);
        poster->sessionActive = [this] { return active; };
    }

    // Ctrl+V, then A: two gestures' keys.
    void postTwoGestures()
    {
        for (const PostedKey& each : { posted(KEY_V, true, { KEY_LEFTCTRL }), posted(KEY_V, false, { KEY_LEFTCTRL }),
                 posted(KEY_A, true), posted(KEY_A, false) })
            EXPECT_TRUE(poster->post(each));
    }
    static std::vector<UinputEvent> twoGestures()
    {
        return keys(
            { { KEY_LEFTCTRL, 1 }, { KEY_V, 1 }, { KEY_V, 0 }, { KEY_LEFTCTRL, 0 }, { KEY_A, 1 }, { KEY_A, 0 } });
    }

    const LinuxKeyboardLayouts layouts { fixed(names("us")) };
    quorlin::PretendClock clock { 100 };
    const quorlin::LinuxEventPoster::Waits waits {};
    bool active = true;
    PretendKeyboard* keyboard = nullptr;
    PretendAnnouncements* announcements = nullptr;
    std::unique_ptr<quorlin::LinuxEventPoster> poster;
};

// A keyboard made at the moment keys are posted holds them, in order, until
// the display server can have opened it; then they go out at once, whole.
TEST(VirtualKeyboardAdoption, KeysOfAKeyboardJustMadeWaitUntilTheDisplayServerCanHaveOpenedIt)
{
    const quorlin::LinuxEventPoster::Waits waits;
    const struct {
        const char* name;
        bool udev;
        // When udev announces the node, after the keys were posted; none: never.
        std::optional<double> announcedAfter;
        // When the keys go out.
        double writtenAfter;
    } rows[] = {
        { "udev announces it", true, 0.05, 0.05 + waits.settle },
        { "udev announces it late", true, waits.announcement - 0.1, waits.announcement - 0.1 + waits.settle },
        { "udev never announces it", true, std::nullopt, waits.announcement + waits.settle },
        { "no udev here", false, std::nullopt, waits.withoutAnnouncements + waits.settle },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        AdoptionRig rig(row.udev);
        const double start = rig.clock.now();
        rig.postTwoGestures();
        EXPECT_EQ(rig.keyboard->made, 1);
        if (row.udev)
            EXPECT_EQ(rig.announcements->awaited, "/sys/devices/virtual/input/input41");
        if (row.announcedAfter) {
            rig.clock.advance(*row.announcedAfter);
            EXPECT_TRUE(rig.keyboard->written.empty()) << "written as it was announced";
            rig.announcements->announce();
        }
        rig.clock.advance(start + row.writtenAfter - 0.001 - rig.clock.now());
        EXPECT_TRUE(rig.keyboard->written.empty()) << "written before the display server could have opened it";
        EXPECT_FALSE(rig.poster->adopted());
        rig.clock.advance(0.002);
        EXPECT_EQ(rig.keyboard->written, AdoptionRig::twoGestures());
        EXPECT_TRUE(rig.poster->adopted());

        // Once adopted, keys go out as they are posted.
        const std::size_t before = rig.keyboard->written.size();
        EXPECT_TRUE(rig.poster->post(posted(KEY_B, true)));
        EXPECT_EQ(rig.keyboard->written.size(), before + 2);
    }
}

// Made ahead, the keyboard is ready by the first gesture; dropped while
// another session was in front, the next one waits again, and what waits
// when the session goes to the background never goes out.
TEST(VirtualKeyboardAdoption, AKeyboardMadeAheadTakesTheFirstKeysAtOnceAndADroppedOneWaitsAgain)
{
    AdoptionRig rig(true);
    rig.poster->prepare();
    EXPECT_EQ(rig.keyboard->made, 1);
    // An action about to send keys waits until they would go out at once.
    int woken = 0;
    EXPECT_TRUE(rig.poster->whenAdopted([&woken] { ++woken; }).has_value());
    rig.announcements->announce();
    EXPECT_EQ(woken, 0);
    rig.clock.advance(rig.waits.settle);
    EXPECT_TRUE(rig.poster->adopted());
    EXPECT_EQ(woken, 1);
    EXPECT_FALSE(rig.poster->whenAdopted([&woken] { ++woken; }).has_value());
    rig.postTwoGestures();
    EXPECT_EQ(rig.keyboard->written, AdoptionRig::twoGestures());

    // A key still down as the session goes: the keyboard is dropped.
    EXPECT_TRUE(rig.poster->post(posted(KEY_C, true)));
    rig.active = false;
    EXPECT_FALSE(rig.poster->post(posted(KEY_C, false)));
    EXPECT_FALSE(rig.keyboard->exists());
    rig.active = true;
    rig.keyboard->written.clear();
    rig.postTwoGestures();
    EXPECT_EQ(rig.keyboard->made, 2);
    EXPECT_TRUE(rig.keyboard->written.empty());
    // The session goes before the keys could go out: they never do.
    rig.active = false;
    rig.announcements->announce();
    rig.clock.advance(rig.waits.settle + rig.waits.announcement);
    EXPECT_TRUE(rig.keyboard->written.empty());
    EXPECT_FALSE(rig.keyboard->exists());

    // Back in front: prepared anew, and the keys wait for the new keyboard.
    rig.active = true;
    rig.poster->prepare();
    EXPECT_EQ(rig.keyboard->made, 3);
    rig.postTwoGestures();
    EXPECT_TRUE(rig.keyboard->written.empty());
    // Away and back before they went out: they are the old gesture's, and
    // never reach what the session shows when it is back.
    rig.active = false;
    rig.poster->sessionResigned();
    rig.active = true;
    rig.announcements->announce();
    rig.clock.advance(rig.waits.settle + rig.waits.announcement);
    EXPECT_TRUE(rig.keyboard->written.empty());
    EXPECT_FALSE(rig.keyboard->exists());

    rig.poster->prepare();
    EXPECT_EQ(rig.keyboard->made, 4);
    rig.postTwoGestures();
    EXPECT_TRUE(rig.keyboard->written.empty());
    rig.announcements->announce();
    rig.clock.advance(rig.waits.settle);
    EXPECT_EQ(rig.keyboard->written, AdoptionRig::twoGestures());
}

// --- A real virtual keyboard -------------------------------------------------------

// Reads keyboards the way a display server does: a node is opened only once
// udev announces it, and only then are its keys seen. Each keyboard of the
// poster's name that it opened keeps its own list of keys, in order.
class DisplayServerReader {
public:
    DisplayServerReader()
        : udev_(udev_new())
    {
        monitor_ = udev_ ? udev_monitor_new_from_netlink(udev_, "udev") : nullptr;
        ready_ = monitor_ && udev_monitor_filter_add_match_subsystem_devtype(monitor_, "input", nullptr) >= 0
            && udev_monitor_enable_receiving(monitor_) >= 0 && ::pipe2(stop_, O_CLOEXEC) == 0;
        if (ready_)
            thread_ = std::thread([this] { run(); });
    }
    ~DisplayServerReader()
    {
        if (thread_.joinable()) {
            (void)!::write(stop_[1], "x", 1);
            thread_.join();
        }
        for (const int fd : stop_)
            if (fd >= 0)
                ::close(fd);
        if (monitor_)
            udev_monitor_unref(monitor_);
        if (udev_)
            udev_unref(udev_);
    }

    bool ready() const { return ready_; }
    // Why a keyboard of the poster's could not be opened (errno), else 0.
    int refused() const { return refused_; }
    std::vector<std::vector<std::pair<int, int>>> keyboards() const
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        return keyboards_;
    }

private:
    struct Opened {
        int fd = -1;
        libevdev* device = nullptr;
        std::size_t index = 0;
    };

    void run()
    {
        std::vector<Opened> opened;
        for (;;) {
            std::vector<pollfd> watched { { stop_[0], POLLIN, 0 }, { udev_monitor_get_fd(monitor_), POLLIN, 0 } };
            for (const Opened& each : opened)
                watched.push_back({ each.fd, POLLIN, 0 });
            if (::poll(watched.data(), watched.size(), -1) < 0 && errno != EINTR)
                break;
            if (watched[0].revents != 0)
                break;
            if (watched[1].revents & POLLIN)
                announced(opened);
            // A keyboard that went away is let go of, as a display server does.
            for (std::size_t index = 0; index < opened.size();) {
                const bool gone = (index + 2 < watched.size() && (watched[index + 2].revents & (POLLHUP | POLLERR)))
                    || !read(opened[index]);
                if (gone) {
                    libevdev_free(opened[index].device);
                    ::close(opened[index].fd);
                    opened.erase(opened.begin() + static_cast<std::ptrdiff_t>(index));
                    watched.erase(watched.begin() + static_cast<std::ptrdiff_t>(index + 2));
                } else {
                    ++index;
                }
            }
        }
        for (Opened& each : opened) {
            libevdev_free(each.device);
            ::close(each.fd);
        }
    }

    void announced(std::vector<Opened>& opened)
    {
        while (udev_device* const device = udev_monitor_receive_device(monitor_)) {
            const char* const action = udev_device_get_action(device);
            const char* const node = udev_device_get_devnode(device);
            udev_device* const parent = udev_device_get_parent(device);
            const char* const name = parent ? udev_device_get_sysattr_value(parent, "name") : nullptr;
            if (action && node && name && std::string_view(action) == "add"
                && std::string_view(name) == quorlin::LinuxEventPoster::deviceName) {
                Opened one;
                one.fd = ::open(node, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
                if (one.fd < 0)
                    refused_ = errno;
                if (one.fd >= 0 && libevdev_new_from_fd(one.fd, &one.device) == 0) {
                    const std::lock_guard<std::mutex> lock(mutex_);
                    one.index = keyboards_.size();
                    keyboards_.emplace_back();
                    opened.push_back(one);
                } else {
                    if (one.device)
                        libevdev_free(one.device);
                    if (one.fd >= 0)
                        ::close(one.fd);
                }
            }
            udev_device_unref(device);
        }
    }

    // False once the keyboard is gone.
    bool read(Opened& each)
    {
        input_event event {};
        int status = 0;
        while ((status = libevdev_next_event(each.device, LIBEVDEV_READ_FLAG_NORMAL, &event)) >= 0) {
            if (status == LIBEVDEV_READ_STATUS_SUCCESS && event.type == EV_KEY) {
                const std::lock_guard<std::mutex> lock(mutex_);
                keyboards_[each.index].emplace_back(event.code, event.value);
            }
        }
        return status == -EAGAIN;
    }

    udev* udev_ = nullptr;
    udev_monitor* monitor_ = nullptr;
    int stop_[2] = { -1, -1 };
    bool ready_ = false;
    std::atomic<int> refused_ { 0 };
    std::thread thread_;
    mutable std::mutex mutex_;
    std::vector<std::vector<std::pair<int, int>>> keyboards_;
};

// udev's announcements, passed on to the poster only once the reader has
// opened the keyboard announced: the moment the program's settle stands for,
// reached here however slowly a loaded machine's reader gets there.
class AnnouncedOnceOpened final : public quorlin::LinuxEventPoster::Announcements {
public:
    explicit AnnouncedOnceOpened(const DisplayServerReader& reader)
        : reader_(reader)
    {
        QObject::connect(&poll_, &QTimer::timeout, [this] {
            if (reader_.keyboards().size() <= opened_)
                return;
            poll_.stop();
            if (const std::function<void()> announced = std::exchange(announced_, nullptr))
                announced();
        });
    }

    bool listen() override { return udev_->listen(); }
    void await(const std::string& device, std::function<void()> announced) override
    {
        opened_ = reader_.keyboards().size();
        udev_->await(device, [this, announced = std::move(announced)]() mutable {
            announced_ = std::move(announced);
            poll_.start(10);
        });
    }
    void stop() override
    {
        udev_->stop();
        poll_.stop();
        announced_ = nullptr;
    }

private:
    const DisplayServerReader& reader_;
    std::unique_ptr<quorlin::LinuxEventPoster::Announcements> udev_ = quorlin::LinuxEventPoster::udevAnnouncements();
    QTimer poll_;
    std::size_t opened_ = 0;
    std::function<void()> announced_;
};

// The first gesture after a start, and the first after the keyboard was
// dropped, reach a display server that opens the keyboard only once udev has
// announced it: none of their keys is written before then.
TEST(VirtualKeyboard, EveryKeyOfTheFirstGestureReachesAReaderThatOpensItOnlyOnceAnnounced)
{
    if (!quorlin::Permissions::canPostKeys())
        GTEST_SKIP() << "/dev/uinput is not writable here";
    if (::access("/run/udev/control", F_OK) != 0)
        GTEST_SKIP() << "no udev announces devices here";
    quorlin::testing::ensureApplication();
    DisplayServerReader reader;
    ASSERT_TRUE(reader.ready()) << "cannot hear udev";

    const LinuxKeyboardLayouts layouts(fixed(names("us")));
    quorlin::QtScheduler scheduler;
    quorlin::LinuxEventPoster::Waits waits;
    waits.announcement = quorlin::testing::generousWaitSeconds;
    waits.settle = 0;
    quorlin::LinuxEventPoster poster(layouts, scheduler, quorlin::LinuxEventPoster::uinputKeyboard(),
        std::make_unique<AnnouncedOnceOpened>(reader), waits);
    bool active = true;
    poster.sessionActive = [&active] { return active; };
    // Keys that do nothing in the session the test may run in.
    const std::vector<std::pair<int, int>> shiftF23 { { KEY_LEFTSHIFT, 1 }, { KEY_F23, 1 }, { KEY_F23, 0 },
        { KEY_LEFTSHIFT, 0 } };
    const auto gesture = [&poster] {
        EXPECT_TRUE(poster.post(posted(KEY_F23, true, { KEY_LEFTSHIFT })));
        EXPECT_TRUE(poster.post(posted(KEY_F23, false, { KEY_LEFTSHIFT })));
    };

    // After a start: the keyboard is made as the keys are posted.
    gesture();
    ASSERT_TRUE(poster.deviceNode().has_value()) << poster.problem();
    ASSERT_TRUE(waitFor([&] { return poster.adopted(); }));
    const bool got = waitFor(
        [&] { return reader.refused() != 0 || (!reader.keyboards().empty() && reader.keyboards()[0].size() >= 4); });
    if (reader.refused() == EACCES || reader.refused() == EPERM)
        GTEST_SKIP() << "the virtual keyboard's node cannot be read here: " << std::strerror(reader.refused());
    ASSERT_TRUE(got && !reader.keyboards().empty()) << "the reader never got the first keys";
    EXPECT_EQ(reader.keyboards()[0], shiftF23);

    // Dropped with a key down as the session went to the background.
    EXPECT_TRUE(poster.post(posted(KEY_F24, true)));
    active = false;
    EXPECT_FALSE(poster.post(posted(KEY_F24, false)));
    EXPECT_FALSE(poster.deviceNode().has_value());
    active = true;
    gesture();
    ASSERT_TRUE(waitFor([&] { return poster.adopted(); }));
    ASSERT_TRUE(waitFor([&] { return reader.keyboards().size() >= 2 && reader.keyboards()[1].size() >= 4; }))
        << "the reader never got the keys of the keyboard made again";
    EXPECT_EQ(reader.keyboards()[1], shiftF23);
}

} // namespace
