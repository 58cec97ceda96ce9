#include "quorlin/engine/EngineSeams.hpp"

#include <utility>

#include "QuorlinCore/Actions/KeyCodes.hpp"
#include "QuorlinCore/Foundation/Overloaded.hpp"

namespace quorlin {

// ---------------------------------------------------------------------------
// TouchSource

TouchSource::TouchSource(TouchInput& input, QObject* parent)
    : QObject(parent)
    , input_(input)
{
}

void TouchSource::start() { }

void TouchSource::checkTap() { }

bool TouchSource::watchClicks(bool)
{
    return false;
}

void TouchSource::usePreviewState()
{
    permissions_ = { true, true, true };
    tapKind_ = TapKind::listenOnly;
    emit changed();
}

// ---------------------------------------------------------------------------
// KeySender

namespace {

constexpr std::uint32_t keyDown = 10;
constexpr std::uint32_t keyUp = 11;
constexpr std::uint32_t flagsChanged = 12;

std::uint64_t flagsOf(const std::vector<Modifier>& modifiers)
{
    std::uint64_t flags = 0;
    for (Modifier modifier : modifiers) {
        switch (modifier) {
        case Modifier::control:
            flags |= 0x40000;
            break;
        case Modifier::option:
            flags |= 0x80000;
            break;
        case Modifier::shift:
            flags |= 0x20000;
            break;
        case Modifier::command:
            flags |= 0x100000;
            break;
        }
    }
    return flags;
}

struct ModifierStroke {
    int code;
    std::uint64_t down;
};

ModifierStroke modifierStroke(ModifierKey key)
{
    switch (key) {
    case ModifierKey::leftControl:
        return { 59, 0x40101 };
    case ModifierKey::leftOption:
        return { 58, 0x80120 };
    case ModifierKey::leftShift:
        return { 56, 0x20102 };
    case ModifierKey::leftCommand:
        return { 55, 0x100108 };
    case ModifierKey::rightControl:
        return { 62, 0x42100 };
    case ModifierKey::rightOption:
        return { 61, 0x80140 };
    case ModifierKey::rightShift:
        return { 60, 0x20104 };
    case ModifierKey::rightCommand:
        return { 54, 0x100110 };
    }
    return { 0, 0 };
}

} // namespace

std::optional<KeySender::Result> KeySender::gate()
{
    if (record)
        return recordingAllowed() ? std::nullopt : std::optional<Result>(Result::noPermission());
    // No way to post yet: nothing reaches the system.
    return Result::noPermission();
}

std::optional<KeySender::Posted> KeySender::stroke(const Shortcut& shortcut, bool down) const
{
    if (const auto modifier = shortcut.modifierKey()) {
        const ModifierStroke lone = modifierStroke(*modifier);
        return Posted { flagsChanged, lone.code, down, down ? lone.down : 0x100, std::nullopt };
    }
    const auto code = KeyCodes::code(shortcut, KeyCodes::ansi(), std::nullopt);
    if (!code)
        return std::nullopt;
    return Posted { down ? keyDown : keyUp, *code, down, flagsOf(shortcut.modifiers), std::nullopt };
}

void KeySender::post(const Posted& event)
{
    if (record)
        record(event);
}

KeySender::Result KeySender::send(const Shortcut& shortcut)
{
    if (auto refused = gate())
        return *refused;
    const auto down = stroke(shortcut, true);
    const auto up = stroke(shortcut, false);
    if (!down || !up)
        return Result::unknownKey(shortcut.key);
    post(*down);
    post(*up);
    return Result::sent(shortcut.display());
}

KeySender::Result KeySender::type(const std::string& text)
{
    if (auto refused = gate())
        return *refused;
    if (text.empty() || text.size() > 80)
        return Result::unknownKey(text);
    post({ keyDown, 0, true, 0, text });
    post({ keyUp, 0, false, 0, text });
    return Result::sent(text);
}

KeySender::Result KeySender::hold(const Shortcut& shortcut)
{
    release();
    if (auto refused = gate())
        return *refused;
    const auto down = stroke(shortcut, true);
    if (!down)
        return Result::unknownKey(shortcut.key);
    post(*down);
    held_ = shortcut;
    return Result::sent(shortcut.display());
}

bool KeySender::release()
{
    if (!held_)
        return false;
    const Shortcut shortcut = *std::exchange(held_, std::nullopt);
    if (const auto up = stroke(shortcut, false))
        post(*up);
    return true;
}

// ---------------------------------------------------------------------------
// ActionRunner

ClipboardLoan ClipboardLoan::none()
{
    return { [](const std::string&) { return false; }, [] {} };
}

ActionRunner::ActionRunner(KeySender& keys, ClipboardLoan clipboard, OpenOperation open, Scheduler& scheduler)
    : keys_(keys)
    , clipboard_(std::move(clipboard))
    , open_(std::move(open))
{
    later = [&scheduler](double seconds, std::function<void()> block) -> std::function<void()> {
        auto timer = std::make_shared<Timer>(scheduler, scheduler.once(seconds, 0, std::move(block)));
        return [timer] { timer->cancel(); };
    };
}

ActionRunner::~ActionRunner()
{
    *alive_ = false;
    if (cancelWait_)
        cancelWait_();
    if (cancelReturn_)
        cancelReturn_();
}

ActionRunner::Report ActionRunner::run()
{
    Report report;
    while (!remaining.empty()) {
        const ActionStep step = remaining.front();
        if (step.sendsInput()) {
            if (const auto reason = stopReason()) {
                stop();
                onStopped({ *reason });
                return report;
            }
        }
        remaining.erase(remaining.begin());
        const auto failed = [this](const KeySender::Result& result) {
            stop();
            return Report { Report::Kind::key, result, std::nullopt };
        };
        if (const auto* key = step.get<ActionStep::Key>()) {
            const KeySender::Result result = keys_.send(key->shortcut);
            if (result.kind != KeySender::Result::Kind::sent)
                return failed(result);
        } else if (const auto* typed = step.get<ActionStep::Type>()) {
            const KeySender::Result result = keys_.type(typed->text);
            if (result.kind != KeySender::Result::Kind::sent)
                return failed(result);
        } else if (const auto* wait = step.get<ActionStep::Wait>()) {
            if (!remaining.empty()) {
                std::weak_ptr<bool> alive = alive_;
                cancelWait_ = later(wait->seconds, [this, alive] {
                    if (auto still = alive.lock(); still && *still)
                        continueAfterWait();
                });
                return report;
            }
        } else if (const auto* lend = step.get<ActionStep::LendClipboard>()) {
            if (!clipboard_.lend(lend->text)) {
                stop();
                return { Report::Kind::clipboardRefused, std::nullopt, std::nullopt };
            }
            if (cancelReturn_)
                std::exchange(cancelReturn_, nullptr)();
            lentWithoutReturn_ = true;
        } else if (const auto* back = step.get<ActionStep::ReturnClipboard>()) {
            lentWithoutReturn_ = false;
            if (cancelReturn_)
                std::exchange(cancelReturn_, nullptr)();
            std::weak_ptr<bool> alive = alive_;
            cancelReturn_ = later(back->afterSeconds, [this, alive] {
                if (auto still = alive.lock(); still && *still)
                    returnClipboardNow();
            });
        } else if (const auto* open = step.get<ActionStep::Open>()) {
            report = { Report::Kind::open, std::nullopt, open_(open->request) };
        }
    }
    return report;
}

void ActionRunner::continueAfterWait()
{
    cancelWait_ = nullptr;
    const Report report = run();
    if (report.kind == Report::Kind::key && report.key)
        onStopped({ *report.key });
    if (remaining.empty())
        onFinished();
}

void ActionRunner::returnClipboardNow()
{
    cancelReturn_ = nullptr;
    clipboard_.takeBack();
}

void ActionRunner::stop()
{
    remaining.clear();
    if (cancelWait_)
        std::exchange(cancelWait_, nullptr)();
    if (lentWithoutReturn_) {
        lentWithoutReturn_ = false;
        clipboard_.takeBack();
    }
}

void ActionRunner::stopAndReturn()
{
    stop();
    if (cancelReturn_) {
        std::exchange(cancelReturn_, nullptr)();
        clipboard_.takeBack();
    }
}

// ---------------------------------------------------------------------------
// Notices

FeedbackOutput FeedbackOutput::silent()
{
    return { [](const Notice&) {}, [] {}, [] {} };
}

} // namespace quorlin
