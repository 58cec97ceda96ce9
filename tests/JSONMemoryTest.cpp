// The memory of read trees: lists and members sit in one block per document,
// so these cases take subtrees out of their documents, let the documents end,
// and grow, copy and end what was taken, on the one thread the program uses. Run
// under AddressSanitizer, a block freed too early or never freed fails them.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "QuorlinCore/Foundation/JSONValue.hpp"

namespace {

using quorlin::JSONValue;

const char* const document = R"({"name": "a name longer than any short text", "list": [1, [2, 3], {"b": [4]}],
    "empty": [], "nothing": {}, "deep": {"x": {"y": [true, null, "z"]}}})";

TEST(JSONMemory, SubtreesOutliveTheirDocument)
{
    JSONValue list;
    JSONValue deep;
    {
        JSONValue tree = JSONValue::parse(document);
        list = std::move(tree.mutableMembers()->at("list"));
        deep = tree.mutableMembers()->at("deep");
    }
    // The list grows in its document's block after the document has ended.
    list.mutableItems()->push_back(JSONValue::string("a text longer than the short-text room"));
    for (int i = 0; i < 100; ++i)
        list.mutableItems()->push_back(JSONValue::number(i));
    EXPECT_EQ(list.items()->size(), 104u);
    EXPECT_EQ(*list.element(1)->element(1)->numberText(), "3");
    EXPECT_EQ(*list.element(3)->text(), "a text longer than the short-text room");
    EXPECT_EQ(deep.serialized(), JSONValue::parse(R"({"x": {"y": [true, null, "z"]}})").serialized());
}

TEST(JSONMemory, EmptiedListsGrowAgainAfterTheRestHasEnded)
{
    JSONValue tree = JSONValue::parse(R"([[1, 2], {"a": [3]}])");
    JSONValue::Array& items = *tree.mutableItems();
    {
        // Every block of the document leaves with these and ends here.
        JSONValue::Array taken = std::move(items);
        EXPECT_EQ(taken.size(), 2u);
    }
    items.clear();
    items.push_back(JSONValue::number(5));
    items.emplace_back(JSONValue::array({ JSONValue::number(6) }));
    EXPECT_EQ(tree.compactSerialized(), "[5,[6]]");

    // Lists and objects read empty grow like any others.
    JSONValue empties = JSONValue::parse(R"({"empty": [], "nothing": {}})");
    empties.mutableMembers()->at("empty").mutableItems()->push_back(JSONValue::boolean(true));
    (*empties.mutableMembers()->at("nothing").mutableMembers())["added"] = JSONValue::number(1);
    EXPECT_EQ(empties.compactSerialized(), R"({"empty":[true],"nothing":{"added":1}})");
}

TEST(JSONMemory, CopiesAndFailedReadingsStandAlone)
{
    JSONValue copy;
    {
        const JSONValue tree = JSONValue::parse(document);
        copy = tree;
        EXPECT_EQ(copy, tree);
    }
    EXPECT_EQ(*copy.member("name")->text(), "a name longer than any short text");
    // A reading that fails after lists were made gives all of them back.
    for (const char* bad : { R"({"a": [1, [2, {"b": [3]}]], "c": [4, 5, })", R"([[1], [2], {"x": "y", "x": 1}])" })
        EXPECT_THROW(JSONValue::parse(bad), JSONValue::ParseError);
}

// The program reads and ends its trees on one thread; the parts of one tree
// may still outlive it, grow, and end in any order, with other documents read
// in between.
TEST(JSONMemory, PartsOfOneDocumentEndInAnyOrder)
{
    std::string text = "[";
    for (int i = 0; i < 64; ++i) {
        text += i == 0 ? "" : ",";
        text += R"({"id": "an identifier long enough for the heap", "values": [1, 2, 3], "more": {"k": [[4]]}})";
    }
    text += "]";
    for (int round = 0; round < 20; ++round) {
        JSONValue tree = JSONValue::parse(text);
        std::vector<JSONValue> parts;
        for (JSONValue& item : *tree.mutableItems())
            parts.push_back(std::move(item));
        tree = JSONValue();
        for (std::size_t first = 0; first < 4; ++first) {
            for (std::size_t i = first; i < parts.size(); i += 4) {
                parts[i].mutableMembers()->at("values").mutableItems()->push_back(JSONValue::number(4));
                EXPECT_EQ(parts[i].member("values")->items()->size(), 4u);
                parts[i] = JSONValue();
            }
            EXPECT_EQ(JSONValue::parse(R"([[1], {"a": [2]}])").compactSerialized(), R"([[1],{"a":[2]}])");
        }
    }
}

} // namespace
