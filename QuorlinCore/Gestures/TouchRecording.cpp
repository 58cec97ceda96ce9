/*
 * Turns a recording into one JSON object and back. Writing works from the inside out: touches go
 * into frames, then frames and presses into the document. Reading walks the same tree from the top
 * through JSONField and fills plain values. Each write helper has a read counterpart using the
 * same member names, so a name changed on one side must change on the other, or saved recordings
 * no longer read.
 */
#include "QuorlinCore/Gestures/TouchRecording.hpp"

#include <utility>

#include "QuorlinCore/Foundation/JSONDecoding.hpp"
#include "QuorlinCore/Foundation/JSONValue.hpp"

namespace quorlin {

namespace {

JSONValue touchJSON(const TouchPoint& touch)
{
    // The cast settles on one integer type, whichever type std::int64_t stands for on the
    // platform.
    return JSONValue::object({
        { "id", JSONValue::number(static_cast<long long>(touch.id)) },
        { "x", JSONValue::number(touch.x) },
        { "y", JSONValue::number(touch.y) },
        { "resting", JSONValue::boolean(touch.resting) },
    });
}

JSONValue frameJSON(const TouchFrame& frame)
{
    JSONValue::Array touches;
    for (const auto& touch : frame.touches)
        touches.push_back(touchJSON(touch));
    return JSONValue::object({
        { "t", JSONValue::number(frame.t) },
        { "touches", JSONValue::array(std::move(touches)) },
    });
}

JSONValue pressJSON(const TouchPress& press)
{
    return JSONValue::object({
        { "t", JSONValue::number(press.t) },
        { "stage", JSONValue::number(static_cast<long long>(press.stage)) },
    });
}

TouchPoint readTouch(const JSONField& field)
{
    TouchPoint touch;
    // The order of these reads decides which member is reported when several are wrong.
    touch.id = field.member("id").integer();
    touch.x = field.member("x").number();
    touch.y = field.member("y").number();
    touch.resting = field.member("resting").boolean();
    return touch;
}

TouchFrame readFrame(const JSONField& field)
{
    TouchFrame frame;
    frame.t = field.member("t").number();
    for (const auto& touch : field.member("touches").elements())
        frame.touches.push_back(readTouch(touch));
    return frame;
}

TouchPress readPress(const JSONField& field)
{
    TouchPress press;
    press.t = field.member("t").number();
    press.stage = field.member("stage").int32();
    return press;
}

} // namespace

// Leaves format and version to their default member initialisers, which is how a recording made
// here gets the current ones.
TouchRecording::TouchRecording(double widthMM, double heightMM, std::optional<std::string> note,
    std::optional<std::vector<std::string>> expect, std::vector<TouchFrame> frames,
    std::optional<std::vector<TouchPress>> presses)
    : widthMM(widthMM)
    , heightMM(heightMM)
    , note(std::move(note))
    , expect(std::move(expect))
    , frames(std::move(frames))
    , presses(std::move(presses))
{
}

JSONValue TouchRecording::toJSON() const
{
    // Format and version come from the members, not the constants, so a recording read with
    // another version writes that version back.
    JSONValue::Object members {
        { "format", JSONValue::string(format) },
        { "version", JSONValue::number(static_cast<long long>(version)) },
        { "widthMM", JSONValue::number(widthMM) },
        { "heightMM", JSONValue::number(heightMM) },
    };
    // Tests presence, not content: an empty note is still written as an empty string.
    if (note)
        members.emplace("note", JSONValue::string(*note));
    // An empty list is written as an empty array and an absent one not at all, so "expects no
    // gestures" stays distinct from "expects nothing in particular".
    if (expect) {
        JSONValue::Array codes;
        for (const auto& code : *expect)
            codes.push_back(JSONValue::string(code));
        members.emplace("expect", JSONValue::array(std::move(codes)));
    }
    JSONValue::Array frameValues;
    for (const auto& frame : frames)
        frameValues.push_back(frameJSON(frame));
    members.emplace("frames", JSONValue::array(std::move(frameValues)));
    if (presses) {
        JSONValue::Array pressValues;
        for (const auto& press : *presses)
            pressValues.push_back(pressJSON(press));
        members.emplace("presses", JSONValue::array(std::move(pressValues)));
    }
    return JSONValue::object(std::move(members));
}

TouchRecording TouchRecording::fromJSON(const JSONField& field)
{
    TouchRecording recording;
    recording.format = field.member("format").string();
    recording.version = field.member("version").integer();
    recording.widthMM = field.member("widthMM").number();
    recording.heightMM = field.member("heightMM").number();
    if (const auto note = field.optionalMember("note"))
        recording.note = note->string();
    if (const auto expect = field.optionalMember("expect")) {
        // Filled aside and then moved in, so that an empty array still leaves expect present with
        // no codes.
        std::vector<std::string> codes;
        for (const auto& code : expect->elements())
            codes.push_back(code.string());
        recording.expect = std::move(codes);
    }
    for (const auto& frame : field.member("frames").elements())
        recording.frames.push_back(readFrame(frame));
    if (const auto presses = field.optionalMember("presses")) {
        std::vector<TouchPress> items;
        for (const auto& press : presses->elements())
            items.push_back(readPress(press));
        recording.presses = std::move(items);
    }
    return recording;
}

TouchRecording TouchRecording::fromJSON(const JSONValue& document)
{
    // The field overload does all the reading; this one only starts it at the top of the document.
    return fromJSON(root(document));
}

} // namespace quorlin
