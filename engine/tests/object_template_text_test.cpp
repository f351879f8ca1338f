// How a template's text is read, pinned to the letter: every refusal's whole message, what a value
// of each kind reads as, what GetJson answers, and the texts whose reading depends on the JSON parser's
// own rules (repeated names, numbers beyond 64 bits, escapes, a byte-order mark, rounding of floats).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "engine/component_fields.h"
#include "engine/engine.h"
#include "engine/file_system.h"
#include "engine/log.h"
#include "engine/object_template.h"
#include "engine/template_reader_checks.h"

namespace {

using engine::ComponentFactory;
using engine::Object;
using engine::ObjectTemplate;
using engine::TemplateProperties;
using engine::Vector2;
using engine::Vector3;

// Reads one property of every kind, plus the JSON text of two structured ones.
struct Probe : engine::Behaviour {
    // The starting values double as markers: a property that is missing or refused leaves its
    // member as it stands here. The numbers, the text and the vectors start at values that no
    // checked template gives, so a kept default can be told from a value that was read.
    bool flag = false;
    int whole = -1;
    float real = -1.f;
    std::string text = "unset";
    Vector2 pair{-1, -1};
    Vector3 triple{-1, -1, -1};
    std::vector<std::string> words;
    Object* node = nullptr;
    std::vector<Object*> nodes;
    // Filled from a reference that also names a "component"; a reference with "$ref" alone gives a
    // node and is refused for this member.
    Probe* peer = nullptr;
    std::string data;   // GetJson("data")
    std::string other;  // GetJson("peer"): a reference as the component sees its text
    bool has_data = false;

    static void VisitFields(engine::FieldVisitor<Probe> auto& v) {
        v.Field("flag", &Probe::flag);
        v.Field("whole", &Probe::whole);
        v.Field("real", &Probe::real);
        v.Field("text", &Probe::text);
        v.Field("pair", &Probe::pair);
        v.Field("triple", &Probe::triple);
        v.Field("words", &Probe::words);
        v.Field("node", &Probe::node);
        v.Field("nodes", &Probe::nodes);
        v.Field("peer", &Probe::peer);
        // This overload takes a reader function in place of a property name. The one entry lets
        // read_json look at the raw properties and fill data, other and has_data together.
        v.Field(&Probe::data, &Probe::read_json);
    }
    // GetJson answers an empty text for a property that is not there, so has_data is kept beside
    // it to show whether the template gave "data" at all.
    static void read_json(Probe& probe, const TemplateProperties& p) {
        probe.data = p.GetJson("data");
        probe.other = p.GetJson("peer");
        probe.has_data = p.Has("data");
    }
};

// A plain component: no enabled flag.
struct Mark : engine::Component {
    // Mark derives from Component and not from Behaviour, which makes it the type that must refuse
    // an "enabled" key. Probe, a Behaviour, accepts one.
    int value = 0;
    static void VisitFields(engine::FieldVisitor<Mark> auto& v) { v.Field("value", &Mark::value); }
};

// Shared ground for the tests that parse templates: it catches the log in memory and makes the two
// component types known by name, since a template naming an unregistered type is refused.
class TemplateTextTest : public ::testing::Test {
protected:
    // Members are built before this body runs, so log is ready when it becomes the sink.
    // Registration runs again for each test of the fixture, under the same two names.
    TemplateTextTest() {
        engine::SetLogSink(&log);
        ComponentFactory::Register<Probe>("Probe");
        ComponentFactory::Register<Mark>("Mark");
    }
    // The destructor's body runs before the members are destroyed, so the sink is taken away while
    // log still exists. Left in place, it would point at a dead object once the test ends.
    ~TemplateTextTest() override { engine::SetLogSink(nullptr); }

    // The probe on the root of one copy of a template whose root holds one probe with `properties`.
    const Probe* probe_of(const std::string& properties) {
        // The properties are pasted in as text, so the caller passes a whole JSON object, braces
        // included. The root R has one empty child C, which gives references something to point at
        // besides the root.
        std::string error;
        auto parsed = ObjectTemplate::Parse(
            R"({"name": "R", "children": [{"name": "C"}], "components": [{"type": "Probe", "properties": )" +
                properties + "}]}",
            "Prefab/T", &error);
        // EXPECT is used because gtest's ASSERT macros return without a value and so cannot stand
        // in a function that returns one. A refused template therefore shows its message here and
        // gives back null, which callers must check before they read the probe.
        EXPECT_TRUE(parsed) << error;
        if (!parsed) return nullptr;
        // The parsed template goes out of scope on return while the probe is read afterwards, so
        // the callers rely on the copy not needing its template any more.
        return engine::Instantiate(*parsed, nullptr).GetComponent<Probe>();
    }

    // Declared before engine, so it is destroyed after it.
    engine::MemoryLogSink log;
    engine::Engine engine;
};

// One text that must not parse, with the message it must give. The json is a std::string and not a
// literal because some texts are put together at run time.
struct Refusal {
    const char* name;
    std::string json;
    std::string error;  // after "ObjectTemplate Prefab/Bad: "
};

// Each text is parsed alone and must give no template and exactly one message, compared as a
// whole, so a changed word, column or node name fails. The message starts with the template's path
// and then says where in the tree the trouble lies.
TEST_F(TemplateTextTest, EveryRefusalKeepsItsWholeMessage) {
    // Each round opens one more child and leaves it open, and the second loop closes the child and
    // its list in turn. The root counts as level 0, so 101 rounds put the last node at level 101,
    // one past the limit of 100.
    std::string deep = R"({"name": "n")";
    for (int i = 0; i < 101; ++i) deep += R"(, "children": [{"name": "n")";
    for (int i = 0; i < 101; ++i) deep += "}]";
    deep += "}";
    // An unfinished template: a case adds the properties object and then "}]}" to close the
    // component, the list and the root. B carries a Mark but no Probe, for the reference to a
    // component that is not there, and the two nodes named B2 make a path that fits more than one
    // node.
    const std::string probe = R"({"name": "A", "children": [{"name": "B", "components": [{"type": "Mark"}]},
        {"name": "B2"}, {"name": "B2"}], "components": [{"type": "Probe", "properties": )";
    // Where a text has several things wrong, the case pins which is told first: keys are taken in
    // name order, not in written order, so "alpha" is named before "zeta" and "position" before
    // "scale" and "spin". Columns count from 1 and an unexpected end is placed one past the last
    // character: the truncated text has 14 characters and is refused at column 15.
    const Refusal cases[] = {
        {"truncated", R"({"name": "A", )",
         "malformed JSON: [json.exception.parse_error.101] parse error at line 1, column 15: syntax error "
         "while "
         "parsing object key - unexpected end of input; expected string literal"},
        {"a comma before the end", "{\"name\": \"A\",\n  }",
         "malformed JSON: [json.exception.parse_error.101] parse error at line 2, column 3: syntax error "
         "while "
         "parsing object key - unexpected '}'; expected string literal"},
        {"empty", "",
         "malformed JSON: [json.exception.parse_error.101] parse error at line 1, column 1: syntax error "
         "while "
         "parsing value - unexpected end of input; expected '[', '{', or a literal"},
        {"text after the root", R"({"name": "A"} x)",
         "malformed JSON: [json.exception.parse_error.101] parse error at line 1, column 15: syntax error "
         "while "
         "parsing value - invalid literal; last read: '\"A\"} x'; expected end of input"},
        {"half a surrogate pair", R"({"name": "\ud800"})",
         "malformed JSON: [json.exception.parse_error.101] parse error at line 1, column 17: syntax error "
         "while "
         "parsing value - invalid string: surrogate U+D800..U+DBFF must be followed by U+DC00..U+DFFF; last "
         "read: '\"\\ud800\"'"},
        {"a control character in a text", "{\"name\": \"a\x01\"}",
         "malformed JSON: [json.exception.parse_error.101] parse error at line 1, column 12: syntax error "
         "while "
         "parsing value - invalid string: control character U+0001 (SOH) must be escaped to \\u0001; last "
         "read: "
         "'\"a<U+0001>'"},
        {"a number too large for a double",
         R"({"name": "A", "components": [{"type": "Mark", "properties": {"value": 1e400}}]})",
         "malformed JSON: [json.exception.out_of_range.406] number overflow parsing '1e400'"},
        {"a scalar root", "5", "the root is not an object"},
        {"a list root", R"(["A"])", "the root is not an object"},
        {"a child not an object", R"({"name": "A", "children": [3]})",
         "a child of the root \"A\" is not an object"},
        {"an unknown key of a child", R"({"name": "A", "children": [{"name": "B", "kids": 1}]})",
         "a child of the root \"A\" has an unknown key \"kids\""},
        {"the first unknown key in name order", R"({"zeta": 1, "name": "A", "alpha": 2})",
         "the root has an unknown key \"alpha\""},
        {"a name not a text", R"({"name": 5})", "the root has no \"name\" text"},
        {"an empty root", "{}", "the root has no \"name\" text"},
        {"an empty name", R"({"name": ""})",
         "the root has the name \"\": names are not empty and hold no '/'"},
        {"a name with a slash", R"({"name": "A", "children": [{"name": "B/C"}]})",
         "a child of the root \"A\" has the name \"B/C\": names are not empty and hold no '/'"},
        {"too deep", deep, "nodes are nested deeper than 100"},
        {"active not a flag", R"({"name": "A", "children": [{"name": "B", "active": "yes"}]})",
         "node \"B\": \"active\" is not true or false"},
        {"children not a list", R"({"name": "A", "children": {}})",
         "the root \"A\": \"children\" is not a list"},
        {"transform not an object", R"({"name": "A", "transform": [1]})",
         "the root \"A\": \"transform\" is not an object"},
        {"rotation of three", R"({"name": "A", "transform": {"scale": [1, 1, 1], "rotation": [0, 0, 0]}})",
         "the root \"A\": transform \"rotation\" is not a list of 4 numbers"},
        {"position with a text", R"({"name": "A", "transform": {"position": [1, "2", 3]}})",
         "the root \"A\": transform \"position\" is not a list of 3 numbers"},
        {"the first bad transform key in name order",
         R"({"name": "A", "transform": {"spin": 1, "scale": [1], "position": [1]}})",
         "the root \"A\": transform \"position\" is not a list of 3 numbers"},
        {"an unknown transform key", R"({"name": "A", "transform": {"size": [1, 1, 1]}})",
         "the root \"A\": transform has an unknown key \"size\""},
        {"components not a list", R"({"name": "A", "components": {"type": "Mark"}})",
         "the root \"A\": \"components\" is not a list"},
        {"a component not an object", R"({"name": "A", "components": ["Mark"]})",
         "the root \"A\": a component is not an object"},
        {"an unknown component key", R"({"name": "A", "components": [{"type": "Mark", "props": {}}]})",
         "the root \"A\": a component has an unknown key \"props\""},
        {"a type not a text", R"({"name": "A", "components": [{"type": 1}]})",
         "the root \"A\": a component has no \"type\" text"},
        {"an unknown type", R"({"name": "A", "children": [{"name": "B", "components": [{"type": "Nope"}]}]})",
         "node \"B\": unknown component type \"Nope\""},
        {"enabled not a flag", R"({"name": "A", "components": [{"type": "Probe", "enabled": 0}]})",
         "the root \"A\" Probe: \"enabled\" is not true or false"},
        {"enabled without a flag", R"({"name": "A", "components": [{"type": "Mark", "enabled": true}]})",
         "the root \"A\" Mark: \"enabled\" is given but the type has no enabled flag"},
        {"properties not an object", R"({"name": "A", "components": [{"type": "Mark", "properties": [1]}]})",
         "the root \"A\" Mark: \"properties\" is not an object"},
        {"the resolved form", probe + R"({"node": {"$node": 0}}}]})",
         "the root \"A\" Probe.node: \"$node\" and \"$component\" are reserved"},
        {"the resolved form in a list", probe + R"({"nodes": [{"$ref": ""}, {"$component": 0}]}}]})",
         "the root \"A\" Probe.nodes: \"$node\" and \"$component\" are reserved"},
        {"the first bad property in name order",
         probe + R"({"peer": {"$ref": "X"}, "node": {"$ref": "Y"}}}]})",
         "the root \"A\" Probe.node: no node \"Y\" for the reference"},
        {"an unknown reference key", probe + R"({"node": {"$ref": "B", "$node": 1}}}]})",
         "the root \"A\" Probe.node: a reference has an unknown key \"$node\""},
        {"a path not a text", probe + R"({"node": {"$ref": 1}}}]})",
         "the root \"A\" Probe.node: \"$ref\" is not a text"},
        {"a path naming two nodes", probe + R"({"nodes": [{"$ref": "/B2/"}]}}]})",
         "the root \"A\" Probe.nodes: the reference \"B2\" names more than one node"},
        {"a path naming nothing", probe + R"({"node": {"$ref": "B/C"}}}]})",
         "the root \"A\" Probe.node: no node \"B/C\" for the reference"},
        {"a component not a text", probe + R"({"peer": {"$ref": "B", "component": 1}}}]})",
         "the root \"A\" Probe.peer: \"component\" is not a text"},
        {"a component not there", probe + R"({"peer": {"$ref": "B", "component": "Probe"}}}]})",
         "the root \"A\" Probe.peer: node \"B\" has no Probe for the reference"},
    };
    // The trace adds the case's name to a failure, as the loop would otherwise report the same two
    // lines for whichever text went wrong.
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting from a text that is not empty shows that Parse replaces what the caller's
        // string held; a message left unwritten or added to the end would differ.
        std::string error = "stale";
        EXPECT_EQ(ObjectTemplate::Parse(c.json, "Prefab/Bad", &error), nullptr);
        EXPECT_EQ(error, "ObjectTemplate Prefab/Bad: " + c.error);
    }
    // A refusal is told through the error argument alone. The log is for templates that are
    // accepted but hold a property of the wrong kind.
    EXPECT_TRUE(log.Lines().empty());
}

// Two templates with the same ten properties: the first gives each a fitting value and must log
// nothing, the second gives each an unfitting one and must still parse, with one log line for each
// member left at its default.
TEST_F(TemplateTextTest, ValuesReadAsTheirKindAndWrongKindsAreReported) {
    // The values sit at the edges of what is accepted: the least 32-bit int, a whole number for a
    // float, the greatest unsigned and the least signed 64-bit numbers in a vector, an empty text
    // in a list, and a path with extra slashes in front.
    const Probe* probe = probe_of(R"({"flag": true, "whole": -2147483648, "real": 3, "text": "t\u00e9\n",
        "pair": [1, -0.5], "triple": [18446744073709551615, -9223372036854775808, 1e-3],
        "words": ["a", ""], "node": {"$ref": "C"}, "nodes": [{"$ref": ""}, {"$ref": "//C"}],
        "peer": {"$ref": "", "component": "Probe"}})");
    ASSERT_NE(probe, nullptr);
    EXPECT_TRUE(probe->flag);
    // 2147483648 does not fit an int, so the literal has a wider type and the comparison is made
    // in that type, without changing either value.
    EXPECT_EQ(probe->whole, -2147483648);
    EXPECT_EQ(probe->real, 3.f);
    EXPECT_EQ(probe->text, "t\xc3\xa9\n");
    EXPECT_EQ(probe->pair, (Vector2{1.f, -0.5f}));
    // Floats cannot hold these 64-bit numbers to the last digit: 18446744073709551615 becomes the
    // nearest float, which is 2 to the 64th, while the least signed number is a power of two and
    // stays exact.
    EXPECT_EQ(probe->triple, (Vector3{1.8446744e19f, -9.223372e18f, 0.001f}));
    EXPECT_EQ(probe->words, (std::vector<std::string>{"a", ""}));
    const Object& root = probe->GetObject();
    EXPECT_EQ(probe->node, root.Find("C"));
    // An empty path names the root itself, and "//C" finds the same node as "C". The cast only
    // gives the root the list's element type, since the probe is held as const; nothing is written
    // through it.
    EXPECT_EQ(probe->nodes, (std::vector<Object*>{const_cast<Object*>(&root), root.Find("C")}));
    // The reference names the root's own Probe, so the component ends up pointing at itself.
    EXPECT_EQ(probe->peer, probe);
    // By the time a component sees the text, the reference has been replaced by its resolved form:
    // the root is node 0 and its only component is component 0. The names stand in name order, as
    // GetJson writes them. This is also why a template may not write these two keys itself.
    EXPECT_EQ(probe->other, R"({"$component":0,"$node":0})");
    EXPECT_FALSE(probe->has_data);
    EXPECT_EQ(probe->data, "");
    // "data" was left out of this template, so the empty log also shows that a missing property is
    // not reported.
    EXPECT_TRUE(log.Lines().empty());

    // Each value misses by a little: 2147483648 is one past the greatest int, the pair has three
    // numbers, the triple has a flag among its numbers, a bare "C" is a text and not a reference,
    // and peer's reference names a node but no component.
    const Probe* wrong = probe_of(R"({"flag": null, "whole": 2147483648, "real": [1], "text": {},
        "pair": [1, 2, 3], "triple": [1, true, 3], "words": "a", "node": "C", "nodes": [{"$ref": "C"}, 1],
        "peer": {"$ref": "C"}})");
    ASSERT_NE(wrong, nullptr);
    // False is both the default and what a wrongly accepted null might give, so for this member
    // the log line below is the real evidence.
    EXPECT_FALSE(wrong->flag);
    EXPECT_EQ(wrong->whole, -1);
    EXPECT_EQ(wrong->real, -1.f);
    EXPECT_EQ(wrong->text, "unset");
    EXPECT_EQ(wrong->pair, (Vector2{-1, -1}));
    EXPECT_EQ(wrong->triple, (Vector3{-1, -1, -1}));
    EXPECT_TRUE(wrong->words.empty());
    EXPECT_EQ(wrong->node, nullptr);
    // The first element is a good reference, yet the list stays empty: one unfitting element
    // refuses the whole list and no part of it is kept.
    EXPECT_TRUE(wrong->nodes.empty());
    EXPECT_EQ(wrong->peer, nullptr);
    std::vector<std::string> lines;
    for (const auto& line : log.Lines()) lines.push_back(line.text);
    const std::string at = "ObjectTemplate Prefab/T: the root \"R\" Probe.";
    // Comparing the whole list pins the wording, the count and the order. The lines follow the
    // order of the fields in VisitFields, which the text shares, and not name order, in which node
    // would come before whole.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         at + "flag is not true or false; the default is used",
                         at + "whole is not a 32-bit whole number; the default is used",
                         at + "real is not a number; the default is used",
                         at + "text is not a text; the default is used",
                         at + "pair is not a list of 2 numbers; the default is used",
                         at + "triple is not a list of 3 numbers; the default is used",
                         at + "words is not a list of texts; the default is used",
                         at + "node is not a node reference; the default is used",
                         at + "nodes is not a list of node references; the default is used",
                         at + "peer is not a component reference; the default is used",
                     }));
}

// One value as a template writes it, beside the text a component gets back for it.
struct JsonCase {
    const char* name;
    const char* data;  // the value of "data" in the template
    const char* json;  // what GetJson answers for it
};

// GetJson answers the value written again in one canonical form, whatever the spacing, order of
// names and escapes of the template's text.
TEST_F(TemplateTextTest, GetJsonAnswersTheCanonicalText) {
    const JsonCase cases[] = {
        {"names in order", R"({"b": 1, "a": [true, false, null], "A": {}})",
         R"({"A":{},"a":[true,false,null],"b":1})"},
        {"numbers", R"([0, -0, 1.5, -0.0, 1e2, 1E-2, 100000000000000000000, -9223372036854775808, 0.1])",
         R"([0,0,1.5,-0.0,100.0,0.01,1e+20,-9223372036854775808,0.1])"},
        {"escapes", R"(["a\"b\\c\/d\n\t\u0001\u00e9\ud83d\ude00", "\u001f"])",
         "[\"a\\\"b\\\\c/d\\n\\t\\u0001\xc3\xa9\xf0\x9f\x98\x80\",\"\\u001f\"]"},
        {"a reference inside a record stays as written", R"({"x": {"$ref": "C"}})", R"({"x":{"$ref":"C"}})"},
        {"a text", R"("plain")", R"("plain")"},
        {"empty containers", R"([[], {}])", R"([[],{}])"},
    };
    for (const JsonCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The value becomes the whole of the "data" property. One of the cases holds a "$ref" one
        // level further in, and there it is left as written instead of being resolved.
        const Probe* probe = probe_of(std::string(R"({"data": )") + c.data + "}");
        ASSERT_NE(probe, nullptr);
        // Tells a value that was read from a property that went missing, for which GetJson would
        // answer an empty text.
        EXPECT_TRUE(probe->has_data);
        EXPECT_EQ(probe->data, c.json);
    }
}

// Texts whose reading turns on the JSON parser's rules, read the same way whichever parser takes them.
TEST_F(TemplateTextTest, TheParsersOwnRulesHold) {
    // A repeated name: the last one stands.
    std::string error;
    auto twice = ObjectTemplate::Parse(R"({"name": "First", "name": "Second"})", "Prefab/T", &error);
    ASSERT_TRUE(twice) << error;
    // The general parser gives this answer: the fast reader declines a text with a repeated name,
    // as a later test pins.
    EXPECT_EQ(twice->RootName(), "Second");
    const Probe* repeated = probe_of(R"({"whole": 1, "text": "x", "whole": 2})");
    ASSERT_NE(repeated, nullptr);
    // The same rule holds inside a component's properties, here with another name between the two.
    EXPECT_EQ(repeated->whole, 2);

    // Beyond 64 bits a whole number is a fraction: no int, but a float.
    const Probe* huge = probe_of(R"({"whole": 18446744073709551616, "real": 18446744073709551616})");
    ASSERT_NE(huge, nullptr);
    // The number is 2 to the 64th, one more than the largest unsigned 64-bit value, so the int
    // keeps its default while the float below takes the same text.
    EXPECT_EQ(huge->whole, -1);
    EXPECT_EQ(huge->real, 1.8446744e19f);
    EXPECT_TRUE(log.Contains("Probe.whole is not a 32-bit whole number"));

    // A float is the double's value rounded again: this one lies just above the middle of two floats,
    // and its double is the middle itself, which rounds to the even one below.
    const Probe* rounded = probe_of(R"({"real": 1.000000059604644775390625000001})");
    ASSERT_NE(rounded, nullptr);
    EXPECT_EQ(rounded->real, 1.f);

    // A byte-order mark before the text is passed over; blanks around it are too.
    auto marked = ObjectTemplate::Parse("\xef\xbb\xbf {\"name\": \"M\"} \n", "Prefab/T", &error);
    ASSERT_TRUE(marked) << error;
    // The name comes out without the three bytes of the mark, which belong to the text and not to
    // a value.
    EXPECT_EQ(marked->RootName(), "M");

    // Escapes in names and texts.
    auto escaped = ObjectTemplate::Parse(R"({"n\u0061me": "A\u0042", "children": [{"name": "\u00e9"}]})",
                                         "Prefab/T", &error);
    ASSERT_TRUE(escaped) << error;
    // The key "name" is itself written with an escape, so names must be decoded before they are
    // matched against the known keys.
    EXPECT_EQ(escaped->RootName(), "AB");
    // HasNode is asked with the UTF-8 bytes, the form in which an escaped name is kept.
    EXPECT_TRUE(escaped->HasNode("\xc3\xa9"));
}

// The texts above are read by one of two parsers; this pins which, so that each answer above is
// known to come from the one it should.
TEST_F(TemplateTextTest, TheFastReaderTakesOnlyWhatItReadsAsTheGeneralParserDoes) {
    struct Case {
        const char* name;
        std::string json;
        bool fast;
    };
    // Members written against name order, many and few, the many with one name twice.
    std::string many = R"({"name": "A")", many_twice;
    // Written from k60 down to k1, so the members have to be sorted.
    for (int i = 60; i > 0; --i) many += ", \"k" + std::to_string(i) + "\": " + std::to_string(i);
    // Taken while the object is still open, so the second k30 is one more member of the same
    // object, far from the first. The plain text gets its closing brace only afterwards.
    many_twice = many + R"(, "k30": 0})";
    many += "}";
    // Many small objects of the same few names in many orders, and subsets of them: each sorts as
    // the general parser orders it.
    const char* const orders[] = {
        R"("e": 1, "b": 2, "d": 3, "a": 4, "c": 5)", R"("a": 1, "b": 2, "c": 3, "d": 4, "e": 5)",
        R"("c": 1, "e": 2, "a": 3, "d": 4, "b": 5)", R"("e": 1, "b": 2, "d": 3)",
        R"("b": 1, "e": 2, "d": 3, "a": 4, "c": 5)", R"("d": 1, "b": 2)"};
    // Sixty small objects go round the six orders, so each order turns up ten times. The second
    // text adds two objects that both give b twice, after the same sixty.
    std::string shapes = R"({"name": "A", "x": [)", shapes_twice;
    for (int i = 0; i < 60; ++i) shapes += std::string(i ? ", {" : "{") + orders[i % 6] + "}";
    shapes_twice = shapes + R"(, {"b": 1, "e": 2, "b": 3}, {"b": 1, "e": 2, "b": 3}]})";
    shapes += "]}";
    // The declined texts are of two sorts: those that are no JSON at all, such as the truncated
    // one, and those that the general parser does read but by rules of its own, such as a repeated
    // name or a whole number beyond 64 bits.
    const Case cases[] = {
        {"many members out of order", many, true},
        {"objects of a few shapes in many orders", shapes, true},
        {"a shape with one name twice, met twice", shapes_twice, false},
        {"many members, one name twice", many_twice, false},
        {"a plain template",
         R"({"name": "A", "children": [{"name": "B"}], "transform": {"scale": [1, 2, 3]}})", true},
        {"escapes and every kind of value",
         R"({"n\u0061me": "\u00e9\n", "x": [true, false, null, -1, 2, 0.5, 1e-3, {}, []]})", true},
        {"a scalar root", "5", false},
        {"a repeated name", R"({"name": "A", "name": "B"})", false},
        {"a repeated name deep inside", R"({"name": "A", "x": [{"k": 1, "k": 2}]})", false},
        {"a whole number beyond 64 bits", R"({"name": "A", "x": 18446744073709551616})", false},
        {"a number beyond a double", R"({"name": "A", "x": 1e400})", false},
        {"a number below a double's least", R"({"name": "A", "x": 1e-400})", false},
        {"half a surrogate pair", R"({"name": "\ud800"})", false},
        {"text after the root", R"({"name": "A"} x)", false},
        {"truncated", R"({"name": "A", )", false},
        {"deeper than the limit", std::string(500, '[') + std::string(500, ']'), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(engine::detail::IsReadFast(c.json), c.fast);
        // Agreement can only be found where the fast reader takes the text, so for a declined text
        // this check answers false as well and the same flag serves both.
        EXPECT_EQ(engine::detail::ReadersAgree(c.json), c.fast);
    }
}

// The fast way has two readers: the document parser first, then the stream reader for the forms the
// document cannot tell apart. Whichever takes a text, it reads as the general parser does.
TEST_F(TemplateTextTest, TheDocumentParserTakesWhatItCanTellApart) {
    struct Case {
        const char* name;
        std::string json;
        bool by_document;
    };
    // A depth of 2 gives "[[]]": only the nesting is under test, with no values inside.
    const auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    // The loop stops by size and not by count, at 700000 bytes or just over. Every number is
    // followed by a comma, so a last text element is needed to end the list properly.
    std::string big = R"({"name": "A", "x": [)";
    for (int i = 0; big.size() < 700000; ++i) big += std::to_string(i % 97) + ", ";
    big += R"("end"]})";
    // The last two cases belong together and must keep their order, since the small text is meant
    // to be read after the large one. The long fraction has 309 zeros and then a 1, which makes it
    // 1e-310, the same value as the case before it and below the least normal double, about
    // 2.2e-308.
    const Case cases[] = {
        {"a plain template",
         R"({"name": "A", "children": [{"name": "B"}], "transform": {"scale": [1, 2, 3]}})", true},
        {"every kind of value",
         R"({"n\u0061me": "\u00e9\n", "x": [true, false, null, -1, 2, 0.5, 1e3, -0.25, -0.0, 18446744073709551615, {}, []]})",
         true},
        {"members against name order", R"({"z": 1, "name": "A", "b": {"y": [], "a": 2}})", true},
        // Names that share a start, differ only past it or in length, or hold bytes past ASCII (which
        // order after every ASCII byte), against name order: each object's members sort as the
        // general parser orders them.
        {"names ordered by their bytes",
         "{\"name\": \"A\", \"ab\": 1, \"a\": 2, \"abc\": 3, \"\xc3\xa9\": 4, \"z\": 5, \"\\u00e9a\": 6, "
         "\"x\": {\"children\": [], \"components\": [], \"child\": 0, \"\": 1}}",
         true},
        {"empty names and texts", R"({"name": "A", "": "", "x": ["", {"": ""}]})", true},
        {"an integer minus zero", R"({"name": "A", "x": -0})", false},
        {"minus zero at the end of a list", R"({"name": "A", "x": [1, -0]})", false},
        {"a negative exponent", R"({"name": "A", "x": 25e-1})", false},
        {"a number below a double's normal values", R"({"name": "A", "x": 1e-310})", false},
        {"the same written without an exponent", R"({"name": "A", "x": 0.)" + std::string(309, '0') + "1}",
         false},
        {"a byte-order mark", "\xef\xbb\xbf{\"name\": \"A\"}", false},
        {"a repeated name", R"({"name": "A", "x": {"k": 1, "k": 2}})", false},
        {"half a surrogate pair", R"({"name": "\ud800"})", false},
        {"the other half of a pair", R"({"name": "A", "x": ["\udc00"]})", false},
        {"a name with half a pair", R"({"name": "A", "\udbff": 1})", false},
        {"a scalar root", "5", false},
        {"nested to the limit", nested(432), true},
        {"nested one past the limit", nested(433), false},
        // A text far larger than any template, then a small one read with the grown buffers.
        {"a text of most of a megabyte", big, true},
        {"a small text after it", R"({"name": "A"})", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(engine::detail::IsReadByDocument(c.json), c.by_document);
        // Being read by the document parser implies being read fast. The other way round does not
        // hold, as the stream reader may still take the text, so nothing is claimed here for the
        // declined ones.
        if (c.by_document) {
            EXPECT_TRUE(engine::detail::IsReadFast(c.json));
        }
        // Compared with IsReadFast and not with the case's flag, because a text such as the one
        // with -0 is declined by the document parser and yet read fast.
        EXPECT_EQ(engine::detail::ReadersAgree(c.json), engine::detail::IsReadFast(c.json));
    }
    // The forms left to the stream reader still read as the general parser reads them.
    for (const char* json : {R"({"name": "A", "x": -0})", R"({"name": "A", "x": 25e-1})"}) {
        SCOPED_TRACE(json);
        EXPECT_TRUE(engine::detail::IsReadFast(json));
        EXPECT_TRUE(engine::detail::ReadersAgree(json));
    }
}

// A well-formed template is read in one pass from the document parser's tape, which checks the tree
// where it lies and copies only the properties; anything else is left to the whole read. Each text
// the pass takes reads as the whole read reads it, whatever order the text writes members in.
TEST_F(TemplateTextTest, TheOnePassTakesWellFormedTemplatesAndReadsThemAlike) {
    struct Case {
        const char* name;
        std::string json;
        bool from_tape;
    };
    const auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    // Properties at the root's first component: inside them, the containers the root, its list of
    // components and the component stand around.
    const auto root_properties = [](const std::string& properties) {
        // The limit of 432 containers covers the whole text. Three stand around the properties and
        // the properties object is the fourth, so a value nested 428 deep reaches 3 + 1 + 428 =
        // 432, and 429 is one too many.
        return R"({"name": "R", "components": [{"type": "Mark", "properties": )" + properties + "}]}";
    };
    // Forty properties that Mark does not declare, from p40 down to p1, and after them the one it
    // does. Only the first is written without a comma in front.
    std::string many = "{";
    for (int i = 40; i > 0; --i) many += (i < 40 ? ", \"p" : "\"p") + std::to_string(i) + "\": " + std::to_string(i);
    many += R"(, "value": 7})";
    // The same nesting as in the test of the refusals: 101 levels below the root, one past what is
    // allowed.
    std::string deep = R"({"name": "n")";
    for (int i = 0; i < 101; ++i) deep += R"(, "children": [{"name": "n")";
    for (int i = 0; i < 101; ++i) deep += "}]";
    deep += "}";
    // In the case of the references, B and C are written after the component that names them, so
    // paths can only be settled once the nodes are known. The "$ref" inside "data" names no node
    // and is still accepted, because only a reference that is the property's value, or stands in a
    // list there, is resolved.
    const Case cases[] = {
        {"a plain template",
         R"({"name": "A", "children": [{"name": "B"}], "transform": {"scale": [1, 2, 3]}})", true},
        // A node's components come before its children's, whichever the text writes first.
        {"children written before components",
         R"({"children": [{"components": [{"type": "Mark", "properties": {"value": 2}}], "name": "B"},
            {"name": "C", "children": [{"name": "D", "components": [{"type": "Probe"}]}]}],
            "components": [{"properties": {"value": 1}, "type": "Mark"}, {"enabled": false, "type": "Probe"}],
            "name": "A", "active": false})",
         true},
        {"every transform, numbers of each kind",
         R"({"name": "A", "transform": {"scale": [1, -2, 18446744073709551615],
            "rotation": [0.5, -0.25, 0, 1], "position": [-9223372036854775808, 1e300, 3]}})",
         true},
        {"nested properties out of order",
         root_properties(R"({"value": 1, "z": {"b": [1, {"y": 2, "x": null}], "a": "t\u00e9"}, "b": [], "a": {}})"),
         true},
        {"many properties", root_properties(many), true},
        {"references forward, to a component, in a list",
         R"({"name": "A", "components": [{"type": "Probe", "properties": {"node": {"$ref": "B/C"},
            "peer": {"component": "Probe", "$ref": "B"}, "nodes": [{"$ref": ""}, {"$ref": "/B/C/"}],
            "data": {"inner": {"$ref": "no such node"}}}}],
            "children": [{"name": "B", "components": [{"type": "Probe"}], "children": [{"name": "C"}]}]})",
         true},
        {"empty lists and properties",
         R"({"name": "A", "children": [], "components": [{"type": "Mark", "properties": {}}]})", true},
        {"properties nested to the limit", root_properties(R"({"value": )" + nested(428) + "}"), true},
        {"properties nested one past the limit", root_properties(R"({"value": )" + nested(429) + "}"), false},
        {"an integer minus zero", root_properties(R"({"value": -0})"), false},
        {"a negative exponent in a transform", R"({"name": "A", "transform": {"scale": [1, 25e-1, 1]}})", false},
        {"a number below a double's normal values in a transform",
         R"({"name": "A", "transform": {"scale": [1, 1e-310, 1]}})", false},
        {"a node's name twice", R"({"name": "A", "name": "B"})", false},
        {"a transform's key twice", R"({"name": "A", "transform": {"scale": [1, 1, 1], "scale": [2, 2, 2]}})",
         false},
        {"a component's key twice", R"({"name": "A", "components": [{"type": "Mark", "type": "Mark"}]})", false},
        {"a property twice", root_properties(R"({"value": 1, "value": 2})"), false},
        {"a name twice deep in the properties", root_properties(R"({"value": [{"k": 1, "k": 2}]})"), false},
        {"an unknown node key", R"({"name": "A", "children": [{"name": "B", "kids": 1}]})", false},
        {"a child not an object", R"({"name": "A", "children": [3]})", false},
        {"an unknown type", R"({"name": "A", "components": [{"type": "Nope"}]})", false},
        {"enabled on a type without the flag", R"({"name": "A", "components": [{"type": "Mark", "enabled": true}]})",
         false},
        {"a rotation of three", R"({"name": "A", "transform": {"rotation": [0, 0, 0]}})", false},
        {"a reference to no node",
         R"({"name": "A", "components": [{"type": "Probe", "properties": {"node": {"$ref": "X"}}}]})", false},
        {"the resolved form written out",
         R"({"name": "A", "components": [{"type": "Probe", "properties": {"nodes": [{"$node": 0}]}}]})", false},
        {"nodes too deep", deep, false},
        {"a list root", R"([{"name": "A"}])", false},
        {"not JSON", R"({"name": "A", )", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(engine::detail::IsReadFromTape(c.json), c.from_tape);
        // Where the pass declines a text there is no reading to compare, so this is expected to be
        // false together with the check above it.
        EXPECT_EQ(engine::detail::TapeReadAgrees(c.json), c.from_tape);
    }
}

// Templates made up from a seeded draw, their members written in shuffled orders, every kind of
// value in their transforms and properties, and references between their nodes: the one pass
// takes each and reads it as the whole read does.
TEST_F(TemplateTextTest, TheOnePassReadsMadeUpTemplatesAsTheWholeReadDoes) {
    // A fixed seed gives the same numbers on every run, so a failure can be repeated. The texts
    // may still differ between builds, since the language leaves open how std::shuffle uses its
    // numbers and in which order the operands of + are evaluated.
    std::mt19937 draw(20241229);
    // Gives 0 up to count - 1, so count must be above zero. The lambdas share the one generator by
    // reference, and an added or moved call therefore changes everything drawn after it.
    const auto pick = [&](int count) { return static_cast<int>(draw() % static_cast<unsigned>(count)); };
    // The members come by value, so shuffling does not disturb the caller's list. With no members
    // the result is "{}".
    const auto object = [&](std::vector<std::string> members) {
        std::shuffle(members.begin(), members.end(), draw);
        std::string out = "{";
        for (std::size_t i = 0; i < members.size(); ++i) out += (i ? ", " : "") + members[i];
        return out + "}";
    };
    // Only forms that the document parser takes: an integer -0 or a negative exponent would send
    // the whole text to another reader, and the test expects the one pass to take each text.
    const char* const numbers[] = {"0", "7", "-3", "2.5", "-0.125", "1e3", "18446744073709551615", "-9223372036854775808"};
    const auto number = [&] { return std::string(numbers[pick(8)]); };
    const auto list = [&](int count) {
        std::string out = "[";
        for (int i = 0; i < count; ++i) out += (i ? ", " : "") + number();
        return out + "]";
    };
    std::vector<std::string> paths;  // of the nodes made so far, for references
    // Never set back between rounds, so no two nodes share a name and a path cannot fit more than
    // one node, which would refuse the template.
    int made = 0;
    // A lambda cannot name itself, so it is handed itself as the first argument in order to
    // recurse.
    const auto value = [&](auto& self, int depth) -> std::string {
        // The first five choices hold no further drawn values. From depth 3 on only those are
        // left, which bounds the recursion.
        switch (pick(depth > 2 ? 5 : 8)) {
            case 0: return number();
            case 1: return pick(2) ? "true" : "false";
            case 2: return "null";
            case 3: return "\"t" + std::to_string(pick(5)) + "\\u00e9\"";
            // Points at a node already made, the current one included. The test for an empty list
            // keeps pick from being called with zero.
            case 4: return paths.empty() ? "1" : object({"\"$ref\": \"" + paths[pick(static_cast<int>(paths.size()))] + "\""});
            case 5: return "[" + self(self, depth + 1) + ", " + self(self, depth + 1) + "]";
            // A list with one reference, to the root, which always exists; the empty path needs no
            // look into paths.
            case 6: return "[" + object({"\"$ref\": \"\""}) + "]";
            default: {
                std::vector<std::string> members;
                // The counter is part of the name, so up to three members are made and none
                // repeats; a repeated name would make the pass decline the text.
                for (int i = pick(4); i > 0; --i)
                    members.push_back("\"k" + std::to_string(i) + "\": " + self(self, depth + 1));
                return object(members);
            }
        }
    };
    const auto node = [&](auto& self, const std::string& path, int depth) -> std::string {
        std::vector<std::string> members{"\"name\": \"n" + std::to_string(made++) + "\""};
        // The name is cut back out of the member just written: the part before it takes 9
        // characters and a closing quote follows. For n12 the member has 13 characters, and 13 -
        // 10 leaves the 3 of the name.
        const std::string name = members[0].substr(9, members[0].size() - 10);
        // Paths leave out the root's own name: the root is the empty path, its child is just n1,
        // and a child of that is n1/n2. The depth has to be asked as well, because the parent path
        // is empty both for the root and for its children.
        const std::string own = depth == 0 ? "" : path.empty() ? name : path + "/" + name;
        // Recorded before the components are made, so that they can refer to their own node. The
        // children are made later, so these references never point further down the same branch.
        paths.push_back(own);
        if (pick(3) == 0) members.push_back(pick(2) ? "\"active\": true" : "\"active\": false");
        if (pick(2)) {
            // The keys are drawn one by one and may all be left out, so an empty transform object
            // is among the texts. The lists have the lengths the reader demands, 3 numbers or 4
            // for a rotation.
            std::vector<std::string> transform;
            if (pick(2)) transform.push_back("\"position\": " + list(3));
            if (pick(2)) transform.push_back("\"scale\": " + list(3));
            if (pick(2)) transform.push_back("\"rotation\": " + list(4));
            members.push_back("\"transform\": " + object(transform));
        }
        if (pick(3)) {
            std::string components = "[";
            // Counting down to zero inclusive gives one to three components.
            for (int i = pick(3); i >= 0; --i) {
                const bool probe = pick(2);
                std::vector<std::string> component{probe ? R"("type": "Probe")" : R"("type": "Mark")"};
                // Only a Probe may get the key, since a Mark with "enabled" is refused and the
                // pass would decline the whole template.
                if (probe && pick(2)) component.push_back(pick(2) ? "\"enabled\": true" : "\"enabled\": false");
                if (pick(4)) {
                    std::vector<std::string> properties;
                    const char* const keys[] = {"value", "whole", "data", "node", "nodes", "zeta", "a", "b1"};
                    // The counter is added to the drawn key, so the same key drawn twice still
                    // gives two names, such as data3 and data1. At most eight properties are made.
                    for (int k = pick(9); k > 0; --k)
                        properties.push_back("\"" + std::string(keys[pick(8)]) + std::to_string(k) + "\": " + value(value, 0));
                    component.push_back("\"properties\": " + object(properties));
                }
                // The text starts as a single bracket, so a size above 1 means that a component is
                // already there and a comma is due. The children below use the same test.
                components += (components.size() > 1 ? ", " : "") + object(component);
            }
            members.push_back("\"components\": " + components + "]");
        }
        // Nodes stop at depth 4, far from the limit of 100. A node that has children gets one to
        // four.
        if (depth < 4 && pick(2)) {
            std::string children = "[";
            for (int i = pick(4); i >= 0; --i)
                children += (children.size() > 1 ? ", " : "") + self(self, own, depth + 1);
            members.push_back("\"children\": " + children + "]");
        }
        // The shuffle also decides whether components or children are written first, so both
        // orders reach the pass.
        return object(members);
    };
    for (int round = 0; round < 200; ++round) {
        // Paths belong to one template; one left from the round before would name a node that the
        // new tree does not have.
        paths.clear();
        const std::string json = node(node, "", 0);
        // The whole text goes into the trace, so a failing template can be taken from the output
        // and tried alone.
        SCOPED_TRACE(json);
        EXPECT_TRUE(engine::detail::IsReadFromTape(json));
        EXPECT_TRUE(engine::detail::TapeReadAgrees(json));
    }
}

// A text read where it lies, with bytes after it that the parser may read ahead into, reads as a
// copy of it does: the same template, or the same refusal, whatever those bytes hold.
TEST_F(TemplateTextTest, ATextReadWhereItLiesReadsAsACopyOfIt) {
    // The cut texts are the ones that a reader could complete by mistake from the bytes that
    // follow: a 9 would turn 12 into 129, an e would finish "tru", and a quote would close the
    // name C.
    const std::string texts[] = {
        R"({"name": "R", "components": [{"type": "Probe", "properties": {"whole": 12, "text": "ab"}}]})",
        R"({"name": "R", "components": [{"type": "Probe", "properties": {"whole": 12)",  // cut in a number
        R"({"name": "R", "active": tru)",                                                // cut in a literal
        R"({"name": "R", "children": [{"name": "C)",                                     // cut in a text
        R"({"name": "R", "x": -0})",  // left to the stream reader
        "",
    };
    for (const std::string& text : texts)
        for (const char fill : {'\0', ' ', '9', '}', '"', 'e', ']'}) {
            SCOPED_TRACE(text + " | padded with '" + std::string(1, fill) + "'");
            // The text and its padding share one string, which has to outlive the call because
            // ParsePadded gets only a view into it.
            std::string held = text + std::string(ObjectTemplate::kReadPadding, fill);
            std::string copied_error, padded_error;
            auto copied = ObjectTemplate::Parse(text, "Prefab/T", &copied_error);
            // The view ends where the text ends. The padding may be read but is not part of what
            // is parsed.
            auto padded = ObjectTemplate::ParsePadded(std::string_view(held.data(), text.size()), "Prefab/T",
                                                      &padded_error);
            ASSERT_EQ(padded != nullptr, copied != nullptr) << padded_error << " / " << copied_error;
            // Messages of malformed texts carry the line, the column and the last characters read,
            // so equal messages also mean that both readings stopped at the same place. For an
            // accepted text both stay empty.
            EXPECT_EQ(padded_error, copied_error);
            // Of these texts only the first is a good template; the others have been compared in
            // full by their refusals and have nothing to instantiate.
            if (!copied) continue;
            EXPECT_EQ(padded->NodeCount(), copied->NodeCount());
            const Probe* a = engine::Instantiate(*copied, nullptr).GetComponent<Probe>();
            const Probe* b = engine::Instantiate(*padded, nullptr).GetComponent<Probe>();
            // Both or neither must have a Probe, so that the check of one pointer below covers the
            // other.
            ASSERT_EQ(a == nullptr, b == nullptr);
            if (a) {
                EXPECT_EQ(b->whole, a->whole);
                EXPECT_EQ(b->text, a->text);
            }
        }
}

// Every template the game ships is read by the fast reader, and both readers read it alike: a change
// to the data or to either reader that sends a shipped template down the slow way, or reads it
// otherwise, fails here.
TEST(ShippedTemplates, AreReadFastAndAlikeByBothReaders) {
    int count = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(QB_TEMPLATE_DATA_DIR)) {
        // Folders and files of other kinds are passed over, and subfolders are walked by the
        // iterator itself.
        if (!entry.is_regular_file() || entry.path().extension() != ".prefab") continue;
        SCOPED_TRACE(entry.path().string());
        const auto text = engine::files::ReadAllText(entry.path().string());
        // Stops the test at a file that cannot be read, as the lines below look into the result.
        ASSERT_TRUE(text);
        EXPECT_TRUE(engine::detail::IsReadFast(*text));
        EXPECT_TRUE(engine::detail::IsReadByDocument(*text));
        EXPECT_TRUE(engine::detail::ReadersAgree(*text));
        ++count;
    }
    // Guards against passing on nothing: with a wrong folder or a changed file extension the loop
    // would check no file and report no failure.
    EXPECT_GT(count, 100);
}

}  // namespace
