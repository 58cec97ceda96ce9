#include "QuorlinCore/Foundation/JSONValue.hpp"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <new>
#include <type_traits>
#include <unordered_set>

#include "QuorlinCore/Foundation/Decimal.hpp"
#include "QuorlinCore/Foundation/TextClasses.hpp"
#include "QuorlinCore/Foundation/Unicode.hpp"

namespace quorlin {

namespace {

// Bytes that end a run of plain text inside a JSON string: the quote, the
// backslash and the control characters below 0x20.
constexpr bool endsPlainRun(unsigned char byte)
{
    return byte == '"' || byte == '\\' || byte < 0x20;
}

struct PlainRunTable {
    bool ends[256] = {};
    constexpr PlainRunTable()
    {
        for (int byte = 0; byte < 256; ++byte)
            ends[byte] = endsPlainRun(static_cast<unsigned char>(byte));
    }
};
constexpr PlainRunTable plainRun;

// The byte order of std::string's <, decided by the first bytes without a
// call when they differ, as the names of one object mostly do.
bool nameBefore(const std::string& a, const std::string& b)
{
    if (!a.empty() && !b.empty() && a[0] != b[0])
        return static_cast<unsigned char>(a[0]) < static_cast<unsigned char>(b[0]);
    return a < b;
}

bool sameName(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && (a.empty() || (a[0] == b[0] && std::memcmp(a.data(), b.data(), a.size()) == 0));
}

bool isDigit(unsigned char byte)
{
    return byte >= '0' && byte <= '9';
}

// The block of one read document, for the lists and members of its tree. It
// hands out memory by moving a pointer forward and never reuses any: a tree
// read from a file is mostly read and dropped whole, and lists that grow
// later rarely do so twice. What it handed out is counted, and when the
// count falls to zero its chunks go back to the heap and the arena to a pool.
// Arenas are never deleted, because a list that gave up its memory (moved
// from, or shrunk to nothing) still names its arena and may grow again.
class DocumentArena;

// The blocks freed while a tree ends, not yet taken off their arena's count.
struct FreeBatch {
    int depth = 0;
    DocumentArena* arena = nullptr; // the first arena freed from; blocks of others are given back at once
    std::int64_t freed = 0;
};
FreeBatch batch;

class DocumentArena final : public std::pmr::memory_resource {
public:
    // An arena for one reading, until finishReading(). Like the rest of the
    // program, trees are read, changed and ended on one thread only.
    static DocumentArena& startReading(std::size_t documentSize)
    {
        DocumentArena* arena = nullptr;
        std::vector<DocumentArena*>& idle = thePool();
        if (idle.empty()) {
            arena = new DocumentArena;
        } else {
            arena = idle.back();
            idle.pop_back();
        }
        arena->inPool_ = false;
        arena->handedOut_ += readingHold;
        arena->handedOutWhileReading_ = 0;
        arena->nextChunkSize_ = std::clamp(documentSize, minChunkSize, maxFirstChunkSize);
        readingArena = arena;
        return *arena;
    }

    void finishReading() noexcept
    {
        readingArena = nullptr;
        handedOut_ += handedOutWhileReading_;
        handedOut_ -= readingHold;
        if (handedOut_ == 0)
            release();
    }

    // While one is open, the blocks freed are counted there and taken off
    // their arena's count once, when the outermost one closes: a tree ends as
    // a whole, and one subtraction is cheaper than one per list.
    class BatchedFrees {
    public:
        BatchedFrees() noexcept { ++batch.depth; }
        ~BatchedFrees()
        {
            FreeBatch& open = batch;
            if (--open.depth > 0 || open.arena == nullptr)
                return;
            DocumentArena* const arena = std::exchange(open.arena, nullptr);
            arena->giveBack(std::exchange(open.freed, 0));
        }
        BatchedFrees(const BatchedFrees&) = delete;
        BatchedFrees& operator=(const BatchedFrees&) = delete;
    };

private:
    // Held while reading, so that blocks freed before the reader has counted
    // its own never take the count to zero.
    static constexpr std::int64_t readingHold = std::int64_t(1) << 48;
    static constexpr std::size_t minChunkSize = 1024;
    static constexpr std::size_t maxFirstChunkSize = std::size_t(1) << 24;
    static constexpr std::size_t maxChunkSize = std::size_t(1) << 26;

    static inline DocumentArena* readingArena = nullptr;

    // The idle arenas; never destroyed, like the arenas in it.
    static std::vector<DocumentArena*>& thePool()
    {
        static auto* const idle = new std::vector<DocumentArena*>;
        return *idle;
    }

    void* do_allocate(std::size_t bytes, std::size_t alignment) override
    {
        if (readingArena == this)
            ++handedOutWhileReading_;
        else
            ++handedOut_;
        return carve(bytes, alignment);
    }

    void do_deallocate(void*, std::size_t, std::size_t) noexcept override
    {
        FreeBatch& open = batch;
        if (open.depth > 0) {
            if (open.arena == nullptr)
                open.arena = this;
            if (open.arena == this) {
                ++open.freed;
                return;
            }
        }
        giveBack(1);
    }

    void giveBack(std::int64_t blocks) noexcept
    {
        handedOut_ -= blocks;
        if (handedOut_ == 0)
            release();
    }

    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }

    void* carve(std::size_t bytes, std::size_t alignment)
    {
        auto start = (reinterpret_cast<std::uintptr_t>(free_) + alignment - 1) & ~(alignment - 1);
        if (free_ == nullptr || start + bytes > reinterpret_cast<std::uintptr_t>(end_)) {
            const std::size_t size = std::max(nextChunkSize_, bytes + alignment);
            chunks_.reserve(chunks_.size() + 1);
            auto* chunk = static_cast<char*>(::operator new(size));
            chunks_.push_back(chunk);
            free_ = chunk;
            end_ = chunk + size;
            nextChunkSize_ = std::min(size * 2, maxChunkSize);
            start = (reinterpret_cast<std::uintptr_t>(free_) + alignment - 1) & ~(alignment - 1);
        }
        free_ = reinterpret_cast<char*>(start + bytes);
        return reinterpret_cast<void*>(start);
    }

    void release() noexcept
    {
        for (char* chunk : chunks_)
            ::operator delete(chunk);
        chunks_.clear();
        free_ = nullptr;
        end_ = nullptr;
        if (!inPool_) {
            inPool_ = true;
            thePool().push_back(this);
        }
    }

    std::int64_t handedOut_ = 0;
    std::int64_t handedOutWhileReading_ = 0;
    std::vector<char*> chunks_;
    char* free_ = nullptr;
    char* end_ = nullptr;
    std::size_t nextChunkSize_ = minChunkSize;
    bool inPool_ = false;
};

// Ends the reading on every way out of the reader, after the reader has
// freed whatever it held.
class ReadingArena {
public:
    explicit ReadingArena(std::size_t documentSize)
        : arena_(DocumentArena::startReading(documentSize))
    {
    }
    ~ReadingArena() { arena_.finishReading(); }
    ReadingArena(const ReadingArena&) = delete;
    ReadingArena& operator=(const ReadingArena&) = delete;

    std::pmr::memory_resource* memory() { return &arena_; }

private:
    DocumentArena& arena_;
};

// The reader's stacks, kept from one document to the next, so
// that reading many documents does not grow them again each time. Only a few
// hundred kilobytes are kept.
struct ReaderStacks {
    std::vector<JSONValue> elements;
    std::vector<JSONValue::Object::value_type> members;
    std::string scratch;
    std::vector<std::uint32_t> order;

    void clear() noexcept
    {
        constexpr std::size_t keptBytes = std::size_t(1) << 18;
        const auto trim = [](auto& stack) {
            using Stack = std::remove_reference_t<decltype(stack)>;
            if (stack.capacity() * sizeof(typename Stack::value_type) > keptBytes)
                Stack().swap(stack);
            else
                stack.clear();
        };
        trim(elements);
        trim(members);
        trim(scratch);
        trim(order);
    }
};
ReaderStacks readerStacks;

} // namespace

// Reads one document with one forward position. Every failure is placed at a
// byte offset and turned into a line and a column only when it is thrown, so
// the happy path never counts lines.
//
// Values are built in place: elements and members gather on two stacks shared
// by the whole document, each scalar is written straight into its slot there,
// and a container moves its slots into its own vector, sized once, when it
// closes. A slot is always found again by index, because reading a nested
// container grows the stacks and may move them.
class JSONReader {
public:
    JSONReader(std::string_view bytes, std::pmr::memory_resource* memory)
        : data_(reinterpret_cast<const unsigned char*>(bytes.data()))
        , size_(bytes.size())
        , memory_(memory)
    {
    }

    // A failed reading leaves values on the stacks; they end here, while
    // their document is still being read.
    ~JSONReader() { stacks_.clear(); }
    JSONReader(const JSONReader&) = delete;
    JSONReader& operator=(const JSONReader&) = delete;

    JSONValue document()
    {
        // The mark is skipped but stays part of the bytes, so it counts as one
        // column on the first line.
        if (size_ >= 3 && data_[0] == 0xEF && data_[1] == 0xBB && data_[2] == 0xBF)
            position_ = 3;
        skipWhitespace();
        JSONValue result;
        value(Slot { &result, nullptr, nullptr, 0 });
        skipWhitespace();
        if (position_ < size_)
            fail("there is more after the end of the document", position_);
        return result;
    }

private:
    using Member = JSONValue::Object::value_type;

    const unsigned char* data_;
    std::size_t size_;
    std::pmr::memory_resource* memory_; // for lists and members that are not empty
    std::size_t position_ = 0;
    int depth_ = 0;
    ReaderStacks& stacks_ = readerStacks;
    std::vector<JSONValue>& elements_ = stacks_.elements;
    std::vector<Member>& members_ = stacks_.members;
    std::string& scratch_ = stacks_.scratch;
    std::vector<std::uint32_t>& order_ = stacks_.order;

    bool atEnd() const { return position_ >= size_; }
    bool at(unsigned char byte) const { return position_ < size_ && data_[position_] == byte; }
    const char* text(std::size_t offset) const { return reinterpret_cast<const char*>(data_ + offset); }

    [[noreturn]] void fail(std::string message, std::size_t offset) const
    {
        offset = std::min(offset, size_);
        int line = 1;
        std::size_t lineStart = 0;
        for (std::size_t i = 0; i < offset; ++i) {
            if (data_[i] == '\n') {
                ++line;
                lineStart = i + 1;
            }
        }
        // Columns count code points: every byte that is not a continuation byte.
        int column = 1;
        for (std::size_t i = lineStart; i < offset; ++i) {
            if ((data_[i] & 0xC0) != 0x80)
                ++column;
        }
        throw JSONValue::ParseError(line, column, std::move(message));
    }

    void skipWhitespace()
    {
        while (position_ < size_) {
            const unsigned char byte = data_[position_];
            if (byte != ' ' && byte != '\n' && byte != '\r' && byte != '\t')
                return;
            ++position_;
        }
    }

    // Where a value goes: a plain value, or an element or a member's value
    // on the stacks, found again by index because the stacks may move.
    struct Slot {
        JSONValue* direct;
        std::vector<JSONValue>* elements;
        std::vector<Member>* members;
        std::size_t index;

        JSONValue& operator()() const
        {
            if (direct != nullptr)
                return *direct;
            if (elements != nullptr)
                return (*elements)[index];
            return (*members)[index].second;
        }
    };

    // Slots are null when a value is put into them, so nothing is destroyed first.
    static void putText(JSONValue& slot, JSONValue::Kind kind, std::string_view bytes)
    {
        new (&slot.text_) std::string(bytes);
        slot.kind_ = kind;
    }

    static void putBoolean(JSONValue& slot, bool value)
    {
        slot.boolean_ = value;
        slot.kind_ = JSONValue::Kind::boolean;
    }

    // Empty lists and objects take no memory, so they keep to the heap, as
    // lists made by code do.
    template <typename... Args> static void putArray(JSONValue& slot, Args&&... args)
    {
        new (&slot.array_) JSONValue::Array(std::forward<Args>(args)...);
        slot.kind_ = JSONValue::Kind::array;
    }

    static JSONValue::Object& putObject(JSONValue& slot, std::pmr::memory_resource* memory)
    {
        new (&slot.object_) JSONValue::Object(memory);
        slot.kind_ = JSONValue::Kind::object;
        return slot.object_;
    }

    // Reads the value at the position into the slot.
    void value(const Slot& slotAt)
    {
        using Kind = JSONValue::Kind;
        if (atEnd())
            fail("the document ends too early", size_);
        switch (data_[position_]) {
        case '"': {
            const Text read = string();
            putText(slotAt(), Kind::string, read.bytes);
            return;
        }
        case '-':
        case '0':
        case '1':
        case '2':
        case '3':
        case '4':
        case '5':
        case '6':
        case '7':
        case '8':
        case '9': {
            const std::string_view written = number();
            putText(slotAt(), Kind::number, written);
            return;
        }
        case '[':
            array(slotAt);
            return;
        case '{':
            object(slotAt);
            return;
        case 't':
            literal("true");
            putBoolean(slotAt(), true);
            return;
        case 'f':
            literal("false");
            putBoolean(slotAt(), false);
            return;
        case 'n':
            literal("null");
            return; // slots start as null
        case '\'':
            fail("text is written in double quotes, not single ones", position_);
        case '/':
            fail("JSON has no comments", position_);
        default:
            fail("a value is expected here", position_);
        }
    }

    void enterContainer(std::size_t opening)
    {
        // Checked before anything inside is read, so a run of brackets far
        // deeper than the limit is refused at the first one too many and the
        // reader's own recursion never goes deeper than the limit.
        if (++depth_ > JSONValue::maxDepth)
            fail("objects and lists are nested too deeply", opening);
    }

    void object(const Slot& slotAt)
    {
        enterContainer(position_);
        ++position_;
        skipWhitespace();
        if (at('}')) {
            ++position_;
            --depth_;
            putObject(slotAt(), std::pmr::get_default_resource());
            return;
        }
        const std::size_t first = members_.size();
        DuplicateTest duplicates;
        for (;;) {
            if (atEnd() || data_[position_] != '"')
                fail(
                    at('}') ? "remove the comma before this }" : "a name in double quotes is expected here", position_);
            const std::size_t nameStart = position_;
            const std::size_t index = members_.size();
            const Text read = string();
            const bool ascii = read.ascii;
            members_.emplace_back(
                std::piecewise_construct, std::forward_as_tuple(read.bytes.data(), read.bytes.size()), std::tuple<>());
            skipWhitespace();
            if (!at(':'))
                fail("a : is expected after the name", position_);
            ++position_;
            skipWhitespace();
            value(Slot { nullptr, nullptr, &members_, index });
            // The duplicate test runs after the value was read, so a fault
            // inside the second value is reported before the repeated name.
            std::string& name = members_[index].first;
            if (!ascii) {
                std::string written = std::move(name);
                name = Unicode::nfc(written);
                if (duplicates.repeats(members_, first))
                    fail(twiceMessage(written), nameStart);
            } else if (duplicates.repeats(members_, first)) {
                fail(twiceMessage(name), nameStart);
            }
            skipWhitespace();
            if (at(',')) {
                ++position_;
                skipWhitespace();
                continue;
            }
            if (at('}')) {
                ++position_;
                --depth_;
                finishObject(putObject(slotAt(), memory_), first, duplicates.inOrder);
                return;
            }
            fail("a , or a } is expected here", position_);
        }
    }

    void finishObject(JSONValue::Object& object, std::size_t first, bool inOrder)
    {
        const auto begin = members_.begin() + static_cast<std::ptrdiff_t>(first);
        if (inOrder) {
            object.members_.assign(std::make_move_iterator(begin), std::make_move_iterator(members_.end()));
        } else {
            // Sorting indices moves each member once, not at every swap.
            std::vector<std::uint32_t>& order = order_;
            order.resize(members_.size() - first);
            for (std::size_t i = 0; i < order.size(); ++i)
                order[i] = static_cast<std::uint32_t>(first + i);
            std::sort(order.begin(), order.end(),
                [this](std::uint32_t a, std::uint32_t b) { return nameBefore(members_[a].first, members_[b].first); });
            object.members_.reserve(order.size());
            for (const std::uint32_t index : order)
                object.members_.push_back(std::move(members_[index]));
        }
        members_.erase(begin, members_.end());
    }

    // Tells whether the last name on the stack is already among the open
    // object's members before it. Files the program wrote list names in
    // order, so a name after the one before needs no search; short objects out
    // of order are searched directly, and only a long one out of order gets a
    // hash set.
    struct DuplicateTest {
        bool inOrder = true;
        std::unordered_set<std::string> seen;

        bool repeats(const std::vector<Member>& stack, std::size_t first)
        {
            const std::size_t last = stack.size() - 1;
            const std::string& key = stack[last].first;
            if (last == first || (inOrder && nameBefore(stack[last - 1].first, key)))
                return false;
            inOrder = false;
            constexpr std::size_t directSearchLimit = 32;
            if (last - first <= directSearchLimit) {
                for (std::size_t i = first; i < last; ++i) {
                    if (sameName(stack[i].first, key))
                        return true;
                }
                return false;
            }
            if (seen.empty()) {
                for (std::size_t i = first; i < last; ++i)
                    seen.insert(stack[i].first);
            }
            return !seen.insert(key).second;
        }
    };

    static std::string twiceMessage(std::string_view name)
    {
        std::string message = "\"";
        message += Unicode::graphemePrefix(name, 40);
        message += "\" is in this object twice";
        return message;
    }

    void array(const Slot& slotAt)
    {
        enterContainer(position_);
        ++position_;
        skipWhitespace();
        if (at(']')) {
            ++position_;
            --depth_;
            putArray(slotAt());
            return;
        }
        const std::size_t first = elements_.size();
        for (;;) {
            skipWhitespace();
            if (at(']'))
                fail("remove the comma before this ]", position_);
            const std::size_t index = elements_.size();
            elements_.emplace_back();
            value(Slot { nullptr, &elements_, nullptr, index });
            skipWhitespace();
            if (at(',')) {
                ++position_;
                continue;
            }
            if (at(']')) {
                ++position_;
                --depth_;
                const auto begin = elements_.begin() + static_cast<std::ptrdiff_t>(first);
                putArray(slotAt(), std::make_move_iterator(begin), std::make_move_iterator(elements_.end()), memory_);
                elements_.erase(begin, elements_.end());
                return;
            }
            fail("a , or a ] is expected here", position_);
        }
    }

    // What the raw bytes of a text held: any above 0x7F, and any of those
    // not in a well-formed UTF-8 sequence.
    struct RawBytes {
        bool nonASCII = false;
        bool illFormed = false;
    };

    // Moves past the bytes that stand for themselves inside a text (all but
    // the quote, the backslash and control characters), checking on the way
    // that the bytes above 0x7F form UTF-8, so a text is read only once.
    void skipPlainRun(RawBytes& raw)
    {
        const unsigned char* at = data_ + position_;
        const unsigned char* const end = data_ + size_;
        for (;;) {
            at = nextNotPlainASCII(at, end);
            if (at == end || *at < 0x80)
                break;
            raw.nonASCII = true;
            const std::size_t length = utf8SequenceLength(at, end);
            if (length == 0) {
                raw.illFormed = true;
                ++at;
            } else {
                at += length;
            }
        }
        position_ = static_cast<std::size_t>(at - data_);
    }

    // The first byte from `at` that is above 0x7F, below 0x20, a quote or a
    // backslash; `end` when there is none. Eight bytes at a time: most of a
    // settings file's text is plain ASCII.
    static const unsigned char* nextNotPlainASCII(const unsigned char* at, const unsigned char* const end)
    {
        while (end - at >= 8) {
            std::uint64_t word;
            std::memcpy(&word, at, 8);
            if constexpr (std::endian::native == std::endian::big)
                word = __builtin_bswap64(word); // the first byte in memory is the lowest
            if (const std::uint64_t found = notPlainASCII(word); found != 0)
                return at + std::countr_zero(found) / 8;
            at += 8;
        }
        while (at != end && *at < 0x80 && !plainRun.ends[*at])
            ++at;
        return at;
    }

    // The high bit of each of the eight bytes that is above 0x7F, below 0x20,
    // a quote or a backslash, the first byte lowest. A byte may be marked
    // wrongly only above one marked rightly, as a borrow runs upwards; so the
    // lowest marked byte is always right.
    static std::uint64_t notPlainASCII(std::uint64_t word)
    {
        constexpr std::uint64_t ones = 0x0101010101010101ULL;
        constexpr std::uint64_t highs = 0x8080808080808080ULL;
        const auto hasZero = [](std::uint64_t v) { return (v - ones) & ~v & highs; };
        const std::uint64_t below20 = (word - ones * 0x20) & ~word & highs;
        return (word & highs) | below20 | hasZero(word ^ (ones * '"')) | hasZero(word ^ (ones * '\\'));
    }

    // The length of the well-formed UTF-8 sequence at a byte above 0x7F
    // (no overlong forms, no surrogates, nothing above U+10FFFF); 0 when
    // there is none.
    static std::size_t utf8SequenceLength(const unsigned char* at, const unsigned char* end)
    {
        const unsigned char lead = at[0];
        const auto available = static_cast<std::size_t>(end - at);
        const auto continuation = [](unsigned char byte) { return (byte & 0xC0) == 0x80; };
        if (lead >= 0xC2 && lead <= 0xDF)
            return available >= 2 && continuation(at[1]) ? 2 : 0;
        if (lead >= 0xE0 && lead <= 0xEF) {
            if (available < 3 || !continuation(at[1]) || !continuation(at[2]))
                return 0;
            if ((lead == 0xE0 && at[1] < 0xA0) || (lead == 0xED && at[1] > 0x9F))
                return 0;
            return 3;
        }
        if (lead >= 0xF0 && lead <= 0xF4) {
            if (available < 4 || !continuation(at[1]) || !continuation(at[2]) || !continuation(at[3]))
                return 0;
            if ((lead == 0xF0 && at[1] < 0x90) || (lead == 0xF4 && at[1] > 0x8F))
                return 0;
            return 4;
        }
        return 0;
    }

    // A text as read: its decoded bytes (a view of the document when it holds
    // no escape, else of the reader's scratch buffer, valid until the next
    // text), and whether they are plain ASCII, so member names skip
    // normalization when they can.
    struct Text {
        std::string_view bytes;
        bool ascii;
    };

    // At the opening quote.
    Text string()
    {
        const std::size_t opening = position_;
        ++position_;
        const std::size_t runStart = position_;
        RawBytes raw;
        // Most texts hold no escape: scan them once and copy them whole.
        skipPlainRun(raw);
        if (at('"')) {
            const std::string_view bytes(text(runStart), position_ - runStart);
            ++position_;
            if (raw.illFormed)
                fail("this text is not valid UTF-8", opening);
            return { bytes, !raw.nonASCII };
        }

        std::string& out = scratch_;
        out.assign(text(runStart), position_ - runStart);
        bool escapedNonASCII = false;
        for (;;) {
            if (atEnd())
                fail(unclosedMessage(), opening);
            const unsigned char byte = data_[position_];
            if (byte == '"') {
                ++position_;
                break;
            }
            if (byte < 0x20)
                fail("a line break or a control character inside a text (write \\n for a line break)", position_);
            if (byte == '\\') {
                escape(out, opening, escapedNonASCII);
                continue;
            }
            const std::size_t start = position_;
            skipPlainRun(raw);
            out.append(text(start), position_ - start);
        }
        // Escapes always give well-formed bytes and end any raw sequence
        // before them, so the raw runs alone decide; the fault is still told
        // only once the whole text was read.
        if (raw.illFormed)
            fail("this text is not valid UTF-8", opening);
        return { out, !raw.nonASCII && !escapedNonASCII };
    }

    static std::string unclosedMessage() { return "this text has no closing \""; }

    // At a backslash inside a text.
    void escape(std::string& out, std::size_t opening, bool& escapedNonASCII)
    {
        const std::size_t backslash = position_;
        ++position_;
        if (atEnd())
            fail(unclosedMessage(), opening);
        const unsigned char byte = data_[position_];
        char plain = 0;
        switch (byte) {
        case '"':
        case '/':
        case '\\':
            plain = static_cast<char>(byte);
            break;
        case 'b':
            plain = '\b';
            break;
        case 'f':
            plain = '\f';
            break;
        case 'n':
            plain = '\n';
            break;
        case 'r':
            plain = '\r';
            break;
        case 't':
            plain = '\t';
            break;
        case 'u': {
            char32_t scalar = hexQuad();
            if (scalar >= 0xD800 && scalar <= 0xDBFF) {
                if (position_ + 1 >= size_ || data_[position_] != '\\' || data_[position_ + 1] != 'u')
                    fail("half of a character pair (\\ud800 to \\udbff) without its other half", backslash);
                ++position_;
                const char32_t second = hexQuad();
                if (second < 0xDC00 || second > 0xDFFF)
                    fail("half of a character pair (\\ud800 to \\udbff) without its other half", backslash);
                scalar = 0x10000 + (scalar - 0xD800) * 0x400 + (second - 0xDC00);
            } else if (scalar >= 0xDC00 && scalar <= 0xDFFF) {
                fail("half of a character pair (\\udc00 to \\udfff) without its other half", backslash);
            }
            if (scalar >= 0x80)
                escapedNonASCII = true;
            Unicode::appendUTF8(out, scalar);
            return;
        }
        default: {
            // The byte is shown as the character with the byte's value as its
            // code point, so the message itself stays well-formed UTF-8.
            std::string message = "\\";
            Unicode::appendUTF8(message, byte);
            message += " is not something JSON knows (write \\\\ for a backslash)";
            fail(std::move(message), position_);
        }
        }
        out.push_back(plain);
        ++position_;
    }

    // At the `u` of an escape; leaves the position after the four digits.
    char32_t hexQuad()
    {
        const std::size_t u = position_;
        if (size_ - u - 1 < 4)
            fail("\\u needs four digits", u);
        char32_t value = 0;
        for (std::size_t k = 1; k <= 4; ++k) {
            const int digit = TextClasses::hexDigitValue(data_[u + k]);
            if (digit < 0)
                fail("\\u needs four hexadecimal digits", u + k);
            value = value * 16 + static_cast<char32_t>(digit);
        }
        position_ = u + 5;
        return value;
    }

    // The number's text, exactly as written.
    std::string_view number()
    {
        const std::size_t start = position_;
        if (at('-'))
            ++position_;
        if (atEnd() || !isDigit(data_[position_]))
            fail("a digit is expected here", position_);
        if (data_[position_] == '0') {
            ++position_;
            if (!atEnd() && isDigit(data_[position_]))
                fail("a number does not start with 0", position_);
        } else {
            skipDigits();
        }
        if (at('.')) {
            ++position_;
            if (atEnd() || !isDigit(data_[position_]))
                fail("a digit is expected after the point", position_);
            skipDigits();
        }
        if (at('e') || at('E')) {
            ++position_;
            if (at('+') || at('-'))
                ++position_;
            if (atEnd() || !isDigit(data_[position_]))
                fail("a digit is expected in the exponent", position_);
            skipDigits();
        }
        return { text(start), position_ - start };
    }

    void skipDigits()
    {
        while (position_ < size_ && isDigit(data_[position_]))
            ++position_;
    }

    void literal(std::string_view word)
    {
        if (size_ - position_ < word.size() || std::memcmp(data_ + position_, word.data(), word.size()) != 0)
            fail("a value is expected here", position_);
        position_ += word.size();
    }
};

// MARK: - Values

JSONValue::JSONValue(const JSONValue& other)
{
    switch (other.kind_) {
    case Kind::boolean:
        boolean_ = other.boolean_;
        break;
    case Kind::number:
    case Kind::string:
        new (&text_) std::string(other.text_);
        break;
    case Kind::array:
        new (&array_) Array(other.array_);
        break;
    case Kind::object:
        new (&object_) Object(other.object_);
        break;
    case Kind::null:
        break;
    }
    kind_ = other.kind_;
}

JSONValue::JSONValue(JSONValue&& other) noexcept
{
    takeFrom(other);
}

inline void JSONValue::takeFrom(JSONValue& other) noexcept
{
    switch (other.kind_) {
    case Kind::boolean:
        boolean_ = other.boolean_;
        break;
    case Kind::number:
    case Kind::string:
        new (&text_) std::string(std::move(other.text_));
        break;
    case Kind::array:
        new (&array_) Array(std::move(other.array_));
        break;
    case Kind::object:
        new (&object_) Object(std::move(other.object_));
        break;
    case Kind::null:
        break;
    }
    kind_ = other.kind_;
}

JSONValue& JSONValue::operator=(const JSONValue& other)
{
    if (this != &other)
        *this = JSONValue(other);
    return *this;
}

JSONValue& JSONValue::operator=(JSONValue&& other) noexcept
{
    if (this != &other) {
        // `other` may live inside this tree (a tree given one of its own
        // children), so it is moved out before this tree's payload ends.
        JSONValue taken(std::move(other));
        reset();
        takeFrom(taken);
    }
    return *this;
}

void JSONValue::reset() noexcept
{
    switch (kind_) {
    case Kind::number:
    case Kind::string:
        text_.~basic_string();
        break;
    case Kind::array: {
        const DocumentArena::BatchedFrees batch;
        array_.~Array();
        break;
    }
    case Kind::object: {
        const DocumentArena::BatchedFrees batch;
        object_.~Object();
        break;
    }
    case Kind::boolean:
    case Kind::null:
        break;
    }
    kind_ = Kind::null;
}

JSONValue JSONValue::boolean(bool value)
{
    JSONValue result;
    result.boolean_ = value;
    result.kind_ = Kind::boolean;
    return result;
}

JSONValue JSONValue::number(std::string text)
{
    JSONValue result;
    new (&result.text_) std::string(std::move(text));
    result.kind_ = Kind::number;
    return result;
}

JSONValue JSONValue::number(long long value)
{
    return number(decimal(value));
}

JSONValue JSONValue::number(double value)
{
    if (!std::isfinite(value))
        throw std::invalid_argument("JSON cannot hold an infinite number or NaN");
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return number(std::string(buffer, result.ptr));
}

JSONValue JSONValue::string(std::string text)
{
    if (!Unicode::isWellFormedUTF8(text))
        text = Unicode::repairedUTF8(text);
    JSONValue result;
    new (&result.text_) std::string(std::move(text));
    result.kind_ = Kind::string;
    return result;
}

JSONValue JSONValue::array(Array items)
{
    JSONValue result;
    new (&result.array_) Array(std::move(items));
    result.kind_ = Kind::array;
    return result;
}

JSONValue JSONValue::object(Object members)
{
    JSONValue result;
    new (&result.object_) Object(std::move(members));
    result.kind_ = Kind::object;
    return result;
}

JSONValue JSONValue::null()
{
    return JSONValue();
}

std::optional<bool> JSONValue::boolValue() const
{
    if (kind_ == Kind::boolean)
        return boolean_;
    return std::nullopt;
}

const std::string* JSONValue::numberText() const
{
    return kind_ == Kind::number ? &text_ : nullptr;
}

const std::string* JSONValue::text() const
{
    return kind_ == Kind::string ? &text_ : nullptr;
}

const JSONValue::Array* JSONValue::items() const
{
    return kind_ == Kind::array ? &array_ : nullptr;
}

const JSONValue::Object* JSONValue::members() const
{
    return kind_ == Kind::object ? &object_ : nullptr;
}

const JSONValue* JSONValue::member(std::string_view name) const
{
    const Object* object = members();
    if (object == nullptr)
        return nullptr;
    const auto found = object->find(name);
    return found == object->end() ? nullptr : &found->second;
}

const JSONValue* JSONValue::element(std::size_t index) const
{
    const Array* array = items();
    if (array == nullptr || index >= array->size())
        return nullptr;
    return &(*array)[index];
}

namespace {

// The one walk of both equalities; they differ only in how texts compare.
// Names need no such choice: an object keeps them composed.
template <bool byBytes> bool sameTree(const JSONValue& a, const JSONValue& b)
{
    if (a.kind() != b.kind())
        return false;
    switch (a.kind()) {
    case JSONValue::Kind::boolean:
        return *a.boolValue() == *b.boolValue();
    case JSONValue::Kind::number:
        return *a.numberText() == *b.numberText();
    case JSONValue::Kind::string:
        return byBytes ? *a.text() == *b.text() : Unicode::canonicallyEqual(*a.text(), *b.text());
    case JSONValue::Kind::array:
        return std::equal(a.items()->begin(), a.items()->end(), b.items()->begin(), b.items()->end(),
            [](const JSONValue& x, const JSONValue& y) { return sameTree<byBytes>(x, y); });
    case JSONValue::Kind::object:
        return std::equal(a.members()->begin(), a.members()->end(), b.members()->begin(), b.members()->end(),
            [](const auto& x, const auto& y) { return x.first == y.first && sameTree<byBytes>(x.second, y.second); });
    case JSONValue::Kind::null:
        return true;
    }
    return false;
}

} // namespace

bool operator==(const JSONValue& a, const JSONValue& b)
{
    return sameTree<false>(a, b);
}

bool JSONValue::identical(const JSONValue& a, const JSONValue& b)
{
    return sameTree<true>(a, b);
}

// MARK: - Objects

namespace {

std::string composed(std::string name)
{
    return Unicode::isASCII(name) ? name : Unicode::nfc(name);
}

template <typename Members> auto lowerBound(Members& members, std::string_view key)
{
    return std::lower_bound(members.begin(), members.end(), key,
        [](const auto& member, std::string_view name) { return member.first < name; });
}

} // namespace

JSONValue::Object::Object(std::initializer_list<value_type> members)
{
    members_.reserve(members.size());
    for (const value_type& member : members)
        insert(member);
}

JSONValue::Object::Location JSONValue::Object::locate(std::string name)
{
    std::string key = composed(std::move(name));
    const auto place = lowerBound(members_, key);
    const bool found = place != members_.end() && place->first == key;
    return { place, std::move(key), found };
}

JSONValue::Object::iterator JSONValue::Object::find(std::string_view name)
{
    const auto found = std::as_const(*this).find(name);
    return members_.begin() + (found - members_.cbegin());
}

JSONValue::Object::const_iterator JSONValue::Object::find(std::string_view name) const
{
    std::string composedName;
    std::string_view key = name;
    if (!Unicode::isASCII(name)) {
        composedName = Unicode::nfc(name);
        key = composedName;
    }
    const auto place = lowerBound(members_, key);
    return place != members_.end() && place->first == key ? place : members_.end();
}

JSONValue& JSONValue::Object::at(std::string_view name)
{
    return const_cast<JSONValue&>(std::as_const(*this).at(name));
}

const JSONValue& JSONValue::Object::at(std::string_view name) const
{
    const auto found = find(name);
    if (found == end())
        throw std::out_of_range("the object has no member \"" + std::string(name) + "\"");
    return found->second;
}

JSONValue& JSONValue::Object::operator[](std::string_view name)
{
    return try_emplace(name).first->second;
}

std::pair<JSONValue::Object::iterator, bool> JSONValue::Object::insert(value_type member)
{
    auto [place, key, found] = locate(std::move(member.first));
    if (found)
        return { place, false };
    return { members_.emplace(place, std::move(key), std::move(member.second)), true };
}

JSONValue::Object::size_type JSONValue::Object::erase(std::string_view name)
{
    const auto found = find(name);
    if (found == end())
        return 0;
    members_.erase(found);
    return 1;
}

bool operator==(const JSONValue::Object& a, const JSONValue::Object& b)
{
    // Names are composed and unique, so equal objects list them in the same order.
    return a.members_ == b.members_;
}

// MARK: - Reading

JSONValue JSONValue::parse(std::string_view bytes)
{
    ReadingArena arena(bytes.size());
    return JSONReader(bytes, arena.memory()).document();
}

JSONValue::ParseError::ParseError(int line, int column, std::string message)
    : std::runtime_error("line " + decimal(line) + ", column " + decimal(column) + ": " + message)
    , line(line)
    , column(column)
    , message(std::move(message))
{
}

std::string JSONValue::ParseError::description() const
{
    return what();
}

// MARK: - Writing

namespace {

void writeString(std::string& out, std::string_view text)
{
    static constexpr char hex[] = "0123456789abcdef";
    out.push_back('"');
    const auto* data = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t runStart = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char byte = data[i];
        if (!plainRun.ends[byte])
            continue;
        out.append(text.substr(runStart, i - runStart));
        runStart = i + 1;
        switch (byte) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\r':
            out += "\\r";
            break;
        default: {
            const char escaped[] = { '\\', 'u', '0', '0', hex[byte >> 4], hex[byte & 0xF] };
            out.append(escaped, sizeof escaped);
        }
        }
    }
    out.append(text.substr(runStart));
    out.push_back('"');
}

std::size_t writtenStringSize(std::string_view text)
{
    std::size_t size = 2 + text.size();
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (plainRun.ends[byte])
            size += (byte == '"' || byte == '\\' || byte == '\b' || byte == '\t' || byte == '\n' || byte == '\f'
                        || byte == '\r')
                ? 1
                : 5;
    }
    return size;
}

void writeIndent(std::string& out, int depth)
{
    out.append(static_cast<std::size_t>(depth) * 2, ' ');
}

bool isPlain(const JSONValue& value)
{
    const JSONValue::Kind kind = value.kind();
    return kind != JSONValue::Kind::array && kind != JSONValue::Kind::object;
}

} // namespace

void JSONValue::write(std::string& out, int depth) const
{
    switch (kind()) {
    case Kind::boolean:
        out += boolean_ ? "true" : "false";
        return;
    case Kind::number:
        out += text_;
        return;
    case Kind::string:
        writeString(out, text_);
        return;
    case Kind::array: {
        const Array& array = array_;
        if (array.empty()) {
            out += "[]";
            return;
        }
        if (std::all_of(array.begin(), array.end(), isPlain)) {
            out.push_back('[');
            for (std::size_t i = 0; i < array.size(); ++i) {
                if (i > 0)
                    out += ", ";
                array[i].write(out, depth + 1);
            }
            out.push_back(']');
            return;
        }
        out += "[\n";
        for (std::size_t i = 0; i < array.size(); ++i) {
            writeIndent(out, depth + 1);
            array[i].write(out, depth + 1);
            out += i + 1 < array.size() ? ",\n" : "\n";
        }
        writeIndent(out, depth);
        out.push_back(']');
        return;
    }
    case Kind::object: {
        const Object& object = object_;
        if (object.empty()) {
            out += "{}";
            return;
        }
        // Byte order over composed names is code point order.
        out += "{\n";
        std::size_t remaining = object.size();
        for (const auto& [name, value] : object) {
            writeIndent(out, depth + 1);
            writeString(out, name);
            out += ": ";
            value.write(out, depth + 1);
            out += --remaining > 0 ? ",\n" : "\n";
        }
        writeIndent(out, depth);
        out.push_back('}');
        return;
    }
    case Kind::null:
        out += "null";
        return;
    }
}

std::size_t JSONValue::writtenSize(int depth) const
{
    const auto indent = [](int levels) { return static_cast<std::size_t>(levels) * 2; };
    switch (kind()) {
    case Kind::boolean:
        return boolean_ ? 4 : 5;
    case Kind::number:
        return text_.size();
    case Kind::string:
        return writtenStringSize(text_);
    case Kind::array: {
        const Array& array = array_;
        if (array.empty())
            return 2;
        std::size_t size = 0;
        for (const JSONValue& element : array)
            size += element.writtenSize(depth + 1);
        if (std::all_of(array.begin(), array.end(), isPlain))
            return size + 2 + 2 * (array.size() - 1);
        return size + 2 + array.size() * (indent(depth + 1) + 2) - 1 + indent(depth) + 1;
    }
    case Kind::object: {
        const Object& object = object_;
        if (object.empty())
            return 2;
        std::size_t size = 0;
        for (const auto& [name, value] : object)
            size += writtenStringSize(name) + value.writtenSize(depth + 1);
        return size + 2 + object.size() * (indent(depth + 1) + 2 + 2) - 1 + indent(depth) + 1;
    }
    case Kind::null:
        return 4;
    }
    return 0;
}

void JSONValue::writeCompact(std::string& out) const
{
    switch (kind()) {
    case Kind::array: {
        out.push_back('[');
        for (std::size_t i = 0; i < array_.size(); ++i) {
            if (i > 0)
                out.push_back(',');
            array_[i].writeCompact(out);
        }
        out.push_back(']');
        return;
    }
    case Kind::object: {
        out.push_back('{');
        bool first = true;
        for (const auto& [name, value] : object_) {
            if (!first)
                out.push_back(',');
            first = false;
            writeString(out, name);
            out.push_back(':');
            value.writeCompact(out);
        }
        out.push_back('}');
        return;
    }
    default:
        write(out, 0);
        return;
    }
}

std::string JSONValue::compactSerialized() const
{
    std::string out;
    writeCompact(out);
    return out;
}

std::string JSONValue::quoted(std::string_view text)
{
    std::string out;
    writeString(out, Unicode::repairedUTF8(text));
    return out;
}

std::string JSONValue::quotedList(const std::vector<std::string>& texts)
{
    std::string out = "[";
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i > 0)
            out += ", ";
        out += quoted(texts[i]);
    }
    return out + "]";
}

std::string JSONValue::serialized() const
{
    // Sizing the text first costs a walk over the tree, but spares the
    // repeated growing and copying of a text of megabytes.
    std::string out;
    out.reserve(writtenSize(0) + 1);
    write(out, 0);
    out.push_back('\n');
    return out;
}

std::string JSONValue::serialized(std::size_t expected) const
{
    std::string out;
    out.reserve(expected);
    write(out, 0);
    out.push_back('\n');
    return out;
}

} // namespace quorlin
