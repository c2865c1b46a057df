// Reading syscfg.yml files: composition of documents, the four outcomes,
// description texts and default values, and hostile input.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "common/position_index.h"
#include "common/utf8.h"
#include "definitions/config_definitions.h"
#include "definitions/config_summary.h"
#include "definitions/set_values.h"
#include "definitions/syscfg_blocks.h"
#include "temp_dir.h"
#include "yaml/yaml_composer.h"
#include "yaml/yaml_value.h"

namespace velmora {
namespace {

std::string document_text(const std::string& yaml) {
    const auto document = load_yaml_document(yaml);
    return document.ok() ? value_text(document->root) : "failure: " + document.error();
}

std::string failure_of(const std::string& yaml) {
    const auto document = load_yaml_document(yaml);
    return document.ok() ? "no failure" : document.error();
}

// ---- composition

TEST(YamlComposer, AKeyWrittenTwiceStaysAtItsFirstPlaceWithItsLastValue) {
    EXPECT_EQ(document_text("b: 1\na: 2\nb: 3\n"), "{'b': 3, 'a': 2}");
    // Keys are compared as loaded: 0x10 and 16 are one key, '16' another.
    EXPECT_EQ(document_text("16: a\n'16': b\n0x10: c\n"), "{16: 'c', '16': 'b'}");
    // Large mappings find their keys through an index; the rule is the same.
    std::string yaml;
    for (int i = 0; i < 100; ++i) yaml += "k" + std::to_string(i) + ": " + std::to_string(i) + "\n";
    yaml += "k5: again\nk99: last\n";
    const auto document = load_yaml_document(yaml);
    ASSERT_TRUE(document.ok());
    const auto entries = document->root.as_mapping()->entries();
    ASSERT_EQ(entries.size(), 100u);
    EXPECT_EQ(value_text(entries[5].value), "again");
    EXPECT_EQ(value_text(entries[99].value), "last");
    EXPECT_EQ(value_text(entries[6].key), "k6");
}

// The repeats of a document are listed up to a limit with the keys above
// them, one list for a mapping's repeats; the rest are counted.
TEST(YamlComposer, RepeatedKeysAreListedUpToALimitAndCounted) {
    std::string yaml = "top:\n  inner:\n";
    for (std::size_t repeat = 0; repeat <= yaml_max_listed_repeated_keys + 2; ++repeat) yaml += "    x: 1\n";
    yaml += "top: 2\n";
    const auto document = load_yaml_document(yaml);
    ASSERT_TRUE(document.ok());
    const auto& listed = document->repeated_keys;
    ASSERT_EQ(listed.size(), yaml_max_listed_repeated_keys);
    EXPECT_EQ(*listed.front().path, (std::vector<std::string>{"top", "inner"}));
    EXPECT_EQ(listed.front().path, listed.back().path);
    EXPECT_EQ(listed.front().line, 4u);
    EXPECT_EQ(listed.back().key, "x");
    // Two more repeats of x, and top's, which ends after them.
    EXPECT_EQ(document->unlisted_repeated_keys, 3u);
    EXPECT_EQ(document->first_unlisted_line, 4 + yaml_max_listed_repeated_keys);
}

TEST(YamlComposer, AnchorsAndAliases) {
    EXPECT_EQ(document_text("a: &x 1\nb: *x\n"), "{'a': 1, 'b': 1}");
    EXPECT_EQ(document_text("a: &x [1, {b: 2}]\nc: *x\n"), "{'a': [1, {'b': 2}], 'c': [1, {'b': 2}]}");
    // A name anchored again means its latest node from there on.
    EXPECT_EQ(document_text("a: &x 1\nb: *x\nc: &x 2\nd: *x\n"), "{'a': 1, 'b': 1, 'c': 2, 'd': 2}");
    EXPECT_EQ(document_text("a: &x [&x 1, *x]\nb: *x\n"), "{'a': [1, 1], 'b': 1}");
    // An alias as a key stands for its scalar.
    EXPECT_EQ(document_text("a: &k name\n*k : v\n"), "{'a': 'name', 'name': 'v'}");
    EXPECT_EQ(failure_of("a: *nowhere\n"), "line 1, column 4: found undefined alias 'nowhere'");
}

TEST(YamlComposer, AnAliasInsideItsOwnAnchorShowsTheRecursionWithoutLooping) {
    EXPECT_EQ(document_text("&r [1, *r]"), "[1, [...]]");
    EXPECT_EQ(document_text("&m {a: *m, b: [*m]}"), "{'a': {...}, 'b': [{...}]}");
    EXPECT_EQ(document_text("a: &r [*r]\nb: *r\n"), "{'a': [[...]], 'b': [[...]]}");
    EXPECT_EQ(document_text("!!set &s {a}"), "{'a'}");
    EXPECT_EQ(document_text("&o !!omap [a: *o]"), "[('a', [...])]");
    // The recursion point still reaches the enclosing collection.
    const auto document = load_yaml_document("&r [1, *r]");
    ASSERT_TRUE(document.ok());
    const YamlValue& inner = document->root.as_sequence()->items[1];
    EXPECT_TRUE(inner.is_reference());
    EXPECT_EQ(inner.as_sequence(), document->root.as_sequence());
    EXPECT_TRUE(is_truthy(inner));
    EXPECT_EQ(failure_of("&m {? *m : 1}"), "line 1, column 7: a mapping cannot be a mapping key");
}

TEST(YamlComposer, MergeKeys) {
    const std::pair<std::string, std::string> cases[] = {
        // The mapping's own keys win; merged keys stand first, as if written there.
        {"base: &b {x: 1, y: 2}\nm:\n  z: 0\n  <<: *b\n  x: 5\n",
         "{'base': {'x': 1, 'y': 2}, 'm': {'x': 5, 'y': 2, 'z': 0}}"},
        // Earlier mappings of a merge sequence win over later ones.
        {"a: &a {k: a, p: 1}\nb: &b {k: b, q: 2}\nm: {<<: [*a, *b], r: 3}\n",
         "{'a': {'k': 'a', 'p': 1}, 'b': {'k': 'b', 'q': 2}, 'm': {'k': 'a', 'q': 2, 'p': 1, 'r': 3}}"},
        // Merges written inline, and merged mappings that merge themselves.
        {"m: {<<: {a: 1}, b: 2}", "{'m': {'a': 1, 'b': 2}}"},
        {"a: &a {x: 1}\nb: &b {<<: *a, y: 2}\nc: {<<: *b, z: 3}\n",
         "{'a': {'x': 1}, 'b': {'x': 1, 'y': 2}, 'c': {'x': 1, 'y': 2, 'z': 3}}"},
        // A later merge key wins over an earlier one.
        {"m: {<<: {k: 1}, <<: {k: 2}}", "{'m': {'k': 2}}"},
        // A quoted << is an ordinary key, a << value an ordinary text.
        {"m: {'<<': {a: 1}, b: <<}", "{'m': {'<<': {'a': 1}, 'b': '<<'}}"},
    };
    for (const auto& [yaml, text] : cases) EXPECT_EQ(document_text(yaml), text) << yaml;

    EXPECT_EQ(failure_of("m: {<<: 5}"),
              "line 1, column 9: a merge key needs a mapping or a sequence of mappings, not int");
    EXPECT_EQ(failure_of("m: {<<: [{a: 1}, [2]]}"),
              "line 1, column 9: a merge key needs a mapping or a sequence of mappings, but the sequence holds "
              "sequence");
    EXPECT_EQ(failure_of("&m {<<: *m}"), "line 1, column 9: a mapping cannot merge a mapping that contains it");
}

TEST(YamlComposer, FailuresSayWhere) {
    const std::pair<std::string, std::string> cases[] = {
        {"a: b: c\n", "line 1, column 5: mapping values are not allowed in this context"},
        {"x: [1, 2\n", "line 2, column 1: did not find expected ',' or ']' (while parsing a flow sequence at line 1, "
                       "column 4)"},
        {"a: 1\n---\nb: 2\n", "line 2, column 1: expected a single document, but found another document"},
        {"--- 1\n--- 2\n", "line 2, column 1: expected a single document, but found another document"},
        {"? [1, 2]\n: x\n", "line 1, column 3: a sequence cannot be a mapping key"},
        {"{{a: 1}: x}", "line 1, column 2: a mapping cannot be a mapping key"},
        {"a:\n  b: 2002-02-30\n", "line 2, column 6: impossible date or time '2002-02-30': day out of range for "
                                  "the month"},
        {"a: 1\n\tb: 2\n", "line 2, column 1: found a tab character that violates indentation (while scanning a "
                           "plain scalar at line 1, column 4)"},
        {"ok: 1\nbad: \xFF\n", "line 2, column 6: invalid UTF-8 byte 0xFF"},
        {"a: 1 # caf\xE9\n", "line 1, column 11: invalid UTF-8 byte 0xE9"},
        {"a: 1\n\xE4\xB8", "line 2, column 1: invalid UTF-8 byte 0xE4"},
        {"a: \xED\xA0\x80\n", "line 1, column 4: invalid UTF-8 byte 0xED"},
        {"\xEF\xBB\xBF" "a: \xC3\x28", "line 1, column 4: invalid UTF-8 byte 0xC3"},
        {"a: b\x07", "line 1, column 5: character U+0007 is not allowed in YAML text"},
        {"a: b\x07\xFF", "line 1, column 5: character U+0007 is not allowed in YAML text"},
        {std::string("a: \"x\0\"", 7), "line 1, column 6: character U+0000 is not allowed in YAML text"},
        {"a: 1\r\nb: \x1B\r\n", "line 2, column 4: character U+001B is not allowed in YAML text"},
    };
    for (const auto& [yaml, description] : cases) EXPECT_EQ(failure_of(yaml), description) << yaml;
}

// A number keeps the text it was written in beside its value: the firmware
// writes 0xc0ffeeee, whose decimal text is another C type. The value, its
// value text and its key are those of the number.
TEST(YamlComposer, NumbersKeepTheFormTheyWereWrittenIn) {
    const std::tuple<const char*, const char*, std::optional<const char*>> cases[] = {
        // scalar, value text, written text when it differs
        {"0xc0ffeeee", "3237998318", "0xc0ffeeee"},
        {"0x20000000", "536870912", "0x20000000"},
        {"010", "8", "010"},
        {"+5", "5", "+5"},
        {"1_000", "1000", "1_000"},
        {"0x1FFFFFFFFFFFFFFFF", "36893488147419103231", "0x1FFFFFFFFFFFFFFFF"},
        {"1.0e+3", "1000.0", "1.0e+3"},
        {"!!int 0x10", "16", "0x10"},
        {"16", "16", std::nullopt},
        {"-3", "-3", std::nullopt},
        {"1.5", "1.5", std::nullopt},
        {"yes", "True", std::nullopt},
        {"'0x10'", "0x10", std::nullopt},
    };
    for (const auto& [scalar, text, written] : cases) {
        const auto document = load_yaml_document(std::string("a: ") + scalar + "\n0x10: key\n");
        ASSERT_TRUE(document.ok()) << scalar;
        const YamlValue& value = *document->root.as_mapping()->find("a");
        EXPECT_EQ(value_text(value), text) << scalar;
        EXPECT_EQ(value.written_text(), written ? std::optional<std::string_view>(*written) : std::nullopt) << scalar;
        // 0x10 and 16 are one key, however written.
        EXPECT_TRUE(document->root.as_mapping()->find(YamlValue::integer(16))) << scalar;
    }
}

// An unquoted !NAME is a local tag: the strict reader refuses it, a tree's
// readers read the node without it and list where it stood.
TEST(YamlComposer, ATreesReadersDropLocalTagsAndListThem) {
    const std::string yaml = "a:\n  restrictions: !MCU_APP_CORE\n  value: !num 12\nb: !seq [1, '!x']\n";
    EXPECT_EQ(failure_of(yaml), "line 2, column 17: the tag !MCU_APP_CORE is not allowed");
    const auto document = load_yaml_document(yaml, tree_read_options);
    ASSERT_TRUE(document.ok()) << document.error();
    EXPECT_EQ(value_text(document->root), "{'a': {'restrictions': None, 'value': 12}, 'b': [1, '!x']}");
    ASSERT_EQ(document->dropped_tags.size(), 3u);
    EXPECT_EQ(document->dropped_tags[0].tag, "!MCU_APP_CORE");
    EXPECT_EQ(document->dropped_tags[0].line, 2u);
    EXPECT_EQ(document->dropped_tags[2].tag, "!seq");
    EXPECT_EQ(document->dropped_tags[2].line, 4u);
    // The repository's own tags are judged as ever.
    EXPECT_FALSE(load_yaml_document("a: !!int x\n", tree_read_options).ok());
}

TEST(YamlComposer, TextWithoutADocumentIsNull) {
    for (const char* yaml : {"", "# only a comment\n", "\n\n", "---\n", "--- # empty\n...\n"}) {
        const auto document = load_yaml_document(yaml);
        ASSERT_TRUE(document.ok()) << yaml;
        EXPECT_EQ(document->root.kind(), YamlKind::null) << yaml;
    }
    // An empty view without a buffer behind it, as the fuzzer handed one.
    const auto nothing = load_yaml_document(std::string_view());
    ASSERT_TRUE(nothing.ok());
    EXPECT_EQ(nothing->root.kind(), YamlKind::null);
}

// ---- the four outcomes

std::string outcome_of(const DefinitionsReading& reading) {
    if (const auto* definitions = std::get_if<ConfigDefinitions>(&reading)) {
        std::string out = "definitions:";
        for (const auto& entry : *definitions) (out += " ") += entry.name;
        return out;
    }
    if (std::holds_alternative<NoDefinitions>(reading)) return "no definitions";
    if (const auto* malformed = std::get_if<MalformedDefinitions>(&reading)) return "malformed: " + malformed->description;
    return "failure: " + std::get<Failure>(reading).description;
}

TEST(ConfigDefinitions, EachFileHasExactlyOneOutcome) {
    const std::pair<std::string, std::string> cases[] = {
        {"", "no definitions"},
        {"# nothing here\n", "no definitions"},
        {"false", "no definitions"},
        {"0", "no definitions"},
        {"{}", "no definitions"},
        {"[]", "no definitions"},
        {"other: 1\n", "no definitions"},
        {"'syscfg.defs '", "no definitions"},
        // A top level neither false nor a mapping has no definitions.
        {"[syscfg.defs]", "no definitions"},
        {"syscfg.defs", "no definitions"},
        {"2002-12-14", "no definitions"},
        {"syscfg.defs: {}\n", "definitions:"},
        {"syscfg.defs:\n  B: {value: 1}\n  A: 5\nsyscfg.vals: {A: 2}\n", "definitions: B A"},
        {"'syscfg.defs': {A: {}}\n", "definitions: A"},
        {"syscfg.defs:\n", "malformed: \"syscfg.defs\" holds nothing, not a mapping of settings"},
        {"syscfg.defs: [A, B]\n", "malformed: \"syscfg.defs\" holds a sequence, not a mapping of settings"},
        {"syscfg.defs: 5\n", "malformed: \"syscfg.defs\" holds an integer, not a mapping of settings"},
        {"syscfg.defs: text\n", "malformed: \"syscfg.defs\" holds a text, not a mapping of settings"},
        {"syscfg.defs: !!omap [A: 1]\n", "malformed: \"syscfg.defs\" holds an ordered map, not a mapping of settings"},
        {"syscfg.defs: {A: 1}\n---\n", "failure: line 2, column 1: expected a single document, but found another "
                                       "document"},
        {"syscfg.defs: !!object/apply:os.system [ls]\n",
         "failure: line 1, column 14: the tag !!object/apply:os.system is not allowed"},
    };
    for (const auto& [yaml, outcome] : cases)
        EXPECT_EQ(outcome_of(read_config_definitions_from_bytes(yaml)), outcome) << yaml;
}

TEST(ConfigDefinitions, NamesAreTheValueTextsOfTheKeys) {
    // Keys typed as another kind than text are known by their value text;
    // keys that share one value text are one setting. 123 and 0x7B are one
    // key already, which '123' then joins as its last value.
    const auto reading = read_config_definitions_from_bytes(
        "syscfg.defs:\n  ON: {value: 1}\n  123: {value: 2}\n  ~: {value: 3}\n  '123': {value: 4}\n  0x7B: {value: 5}\n");
    ASSERT_EQ(outcome_of(reading), "definitions: True 123 None");
    const auto& definitions = std::get<ConfigDefinitions>(reading);
    EXPECT_EQ(value_text(default_value(*definitions.find("123"))), "4");
    EXPECT_EQ(value_text(default_value(*definitions.find("True"))), "1");
    EXPECT_EQ(definitions.find("ON"), nullptr);
}

TEST(ConfigDefinitions, KeepTheirNamesAndValuesWhenTheReadingIsGone) {
    // Names and values live in the loaded document's storage, which the
    // definitions share: a copy outlives the reading it came from.
    std::optional<ConfigDefinitions> kept;
    {
        const auto reading = read_config_definitions_from_bytes(
            "syscfg.defs:\n  123: {description: 'A description longer than any short text', value: [x, 2002-12-14]}\n"
            "  A_NAME_OF_MORE_THAN_SIXTEEN_BYTES: {value: 0x7FFFFFFFFFFFFFFFFFFF}\n");
        kept = std::get<ConfigDefinitions>(reading);
    }
    const std::string noise(1 << 16, 'z');  // takes the freed memory, were it freed
    ASSERT_EQ(kept->size(), 2u);
    EXPECT_EQ(kept->entries()[0].name, "123");
    EXPECT_EQ(description_text(kept->entries()[0].value), "A description longer than any short text");
    EXPECT_EQ(value_text(default_value(kept->entries()[0].value)), "['x', 2002-12-14]");
    EXPECT_EQ(value_text(default_value(*kept->find("A_NAME_OF_MORE_THAN_SIXTEEN_BYTES"))), "604462909807314587353087");
    EXPECT_EQ(noise.size(), std::size_t{1} << 16);
}

TEST(ConfigDefinitions, ASettingDefinedTwiceIsOneEntryAtTheFirstPlace) {
    const auto reading = read_config_definitions_from_bytes(
        "syscfg.defs:\n  A: {value: first}\n  B: {value: b}\n  A: {value: second}\n");
    ASSERT_EQ(outcome_of(reading), "definitions: A B");
    EXPECT_EQ(value_text(default_value(*std::get<ConfigDefinitions>(reading).find("A"))), "second");
}

TEST(ConfigDefinitions, EntriesThatAreNoMappingStillCount) {
    testing::TempDir dir;
    const auto path = dir / "syscfg.yml";
    std::ofstream(path) << "syscfg.defs:\n  A:\n    value: 1\n  B: 5\n  C:\n";
    const auto reading = read_config_definitions(path);
    ASSERT_EQ(outcome_of(reading), "definitions: A B C");
    const auto& definitions = std::get<ConfigDefinitions>(reading);
    EXPECT_TRUE(is_definition(definitions.entries()[0].value));
    EXPECT_FALSE(is_definition(definitions.entries()[1].value));
    EXPECT_FALSE(is_definition(definitions.entries()[2].value));
    EXPECT_EQ(count_config_items(path), 3u);
}

TEST(ConfigDefinitions, CountIsZeroForEveryOtherOutcome) {
    testing::TempDir dir;
    const std::pair<const char*, const char*> files[] = {
        {"empty.yml", ""},
        {"malformed.yml", "syscfg.defs: [A, B, C]\n"},
        {"broken.yml", "syscfg.defs: {A: [}\n"},
        {"none.yml", "syscfg.vals: {A: 1}\n"},
    };
    for (const auto& [name, content] : files) {
        std::ofstream(dir / name) << content;
        EXPECT_EQ(count_config_items(dir / name), 0u) << name;
    }
    EXPECT_EQ(count_config_items(dir / "missing.yml"), 0u);
    const auto missing = read_config_definitions(dir / "missing.yml");
    ASSERT_TRUE(std::holds_alternative<Failure>(missing));
    EXPECT_NE(std::get<Failure>(missing).description.find("missing.yml"), std::string::npos);
}

// The walk over events reads the usual forms itself and leaves the others to
// the full reader; both kinds must come out as the full reader says.
TEST(ConfigSummary, CountsAndSummariesAgreeWithTheFullReader) {
    const char* const documents[] = {
        "",
        "[1, 2]\n",
        "{}\n",
        "plain text\n",
        "syscfg.vals: {A: 1}\n",
        "syscfg.defs: {}\n",
        "syscfg.defs:\n",
        "syscfg.defs: [A]\n",
        "syscfg.defs: {A: [}\n",
        "a: 1\n---\nb: 2\n",
        // repeated names and fields: first place, last value
        "syscfg.defs:\n  A: {description: one, value: 1}\n  B: 2\n  A: {value: 0x10}\n  C: [x]\n",
        "syscfg.defs: {A: {value: 1}}\nsyscfg.defs: {B: {value: 2}, C: 3}\n",
        "syscfg.defs:\n  A:\n    description: |\n      two\n      lines\n    value: '012'\n    description: >\n      folded\n      text\n",
        "syscfg.defs:\n  A: {description: 0, value: ~}\n  B: {description: yes, value: 1.50}\n  C: {description: '', value: 2001-12-14}\n",
        // failures anywhere fail the whole read
        "syscfg.defs: {A: {value: 1}}\nwhen: 2001-02-30\n",
        "syscfg.defs: {A: !!int x}\n",
        // a local tag, which a tree's readers drop
        "syscfg.defs: {A: !custom 1}\n",
        "syscfg.defs:\n  A:\n    value: 1\n    restrictions: !MCU_APP_CORE\nsyscfg.vals: !x {B: 2}\n",
        "syscfg.defs: {[A]: 1}\n",
        "syscfg.defs: {A: *missing}\n",
        // names that typing turns into other kinds collapse by their value text
        "syscfg.defs: {123: {value: 1}, '123': {value: 2}, ON: 3, 'True': 4}\n",
        // anchors, aliases and merges
        "base: &b {A: {value: 1}, B: 2}\nsyscfg.defs:\n  <<: *b\n  C: {value: *b}\n",
        "syscfg.defs: &d {A: {value: 1}}\n",
        "syscfg.defs: {A: {value: [1, 2], description: {x: 1}}}\n",
        "\xEF\xBB\xBFsyscfg.defs:\r\n  A:\r\n    value: 1\r\n",
        "syscfg.defs: {A: \x01}\n",
        // conditional definitions and values, beside "syscfg.defs" or without it
        ("syscfg.defs:\n  A: {value: 1}\nsyscfg.defs.BLE_ROLE: {B: {description: b, value: 0x10}, C: 3}\n"
         "syscfg.vals: {A: 2, D: ~, E: 'x'}\nsyscfg.vals.!BOOT_LOADER: {A: 3}\nsyscfg.defs.!BOOT_LOADER:\n  F: {}\n"),
        "syscfg.defs:\nsyscfg.vals:\n  A: 0x20\n",
        "syscfg.defs: [A]\nsyscfg.vals: {A: 1}\n",
        "syscfg.defs: {A: 1}\nsyscfg.defs: x\nsyscfg.defs.X: {B: {value: 1}}\n",
        "syscfg.vals: x\nsyscfg.vals.X: [1]\nsyscfg.defs.: {A: {}}\nsyscfg.valsX: {A: 1}\n",
        "syscfg.defs.X:\n  A:\n    description: |\n      two\n      lines\n    value: yes\n",
        // packages without settings of their own that set values: a board
        // setting its MCU's pins, an app with "syscfg.defs:" empty, a target
        // with a conditional block
        "# Pins of the board.\nsyscfg.vals:\n    UART_0_PIN_TX: 6\n    UART_0_PIN_RX: 8\n    SPI_0_MASTER: 1\n",
        "syscfg.defs:\n\nsyscfg.vals:\n    SHELL_TASK: 1\n    LOG_LEVEL: 0\n",
        "syscfg.vals.BLE_ROLE_CENTRAL:\n    BLE_MAX_CONNECTIONS: 4\n    BLE_GATT_CLIENT: 1\n",
        "syscfg.defs: ~\nsyscfg.vals.'X == 1': {A: 1}\nsyscfg.vals: {B: 2}\n",
        "syscfg.defs: ''\nsyscfg.vals: {A: 1}\n",
        "syscfg.defs: {}\nsyscfg.vals: {A: 1, B: 2}\n",
        "syscfg.vals:\nsyscfg.vals.X:\n",
        // and one that defines settings under a condition only
        "syscfg.defs.OS_DEBUG:\n    DEBUG_LEVEL: {value: [1, 2], description: {x: 1}}\n    NOTE: 2\n",
        "syscfg.restrictions:\n    - '!A'\n",
        "# only a comment\n",
        // forms the walk leaves to the reader: repeated block keys and names,
        // names of other kinds, values that are collections (when summarizing)
        "syscfg.vals: {A: 1}\nsyscfg.vals: {B: 2}\n",
        "syscfg.defs.X: {A: {value: 1}}\n'syscfg.defs.X': {B: {value: 2}}\n",
        "syscfg.defs.X: {A: {value: 1}, B: 2, A: {value: 3}}\n",
        "syscfg.vals.X: {A: 1, A: 2}\n",
        "syscfg.vals: {1: a, '1': b}\nsyscfg.defs.X: {ON: {value: 1}}\n",
        "syscfg.vals: {A: [1, 2], B: {c: 1}}\n",
        "syscfg.vals: {A: 1}\nwhen: 2001-02-30\n",
    };
    // A file with many names, repeated ones among them, is looked up otherwise.
    std::string many = "syscfg.defs:\n";
    for (int i = 0; i < 300; ++i)
        many += "  S" + std::to_string(i * 7 % 113) + ": {description: d" + std::to_string(i) + ", value: " + std::to_string(i) + "}\n";
    std::vector<std::string> all(std::begin(documents), std::end(documents));
    all.push_back(many);
    // Long blocks, with and without a repeated name, are checked otherwise.
    for (const int repeat : {0, 1}) {
        std::string values = "syscfg.vals:\n";
        for (int i = 0; i < 40; ++i)
            values += "  V" + std::to_string(i % (40 - repeat)) + ": " + std::to_string(i) + "\n";
        all.push_back(values);
    }
    for (const std::string& document : all) {
        const DefinitionsReading reading = read_config_definitions_from_bytes(document, tree_read_options);
        const ConfigCounting counting = count_config_definitions_from_bytes(document);
        ASSERT_EQ(counting.definitions.index(), reading.index()) << document;
        if (const auto* failure = std::get_if<Failure>(&counting.definitions)) {
            EXPECT_EQ(failure->description, std::get<Failure>(reading).description) << document;
        }
        if (const auto* counted = std::get_if<CountedDefinitions>(&counting.definitions)) {
            EXPECT_EQ(counted->entries, std::get<ConfigDefinitions>(reading).size()) << document;
        }
        if (const auto* malformed = std::get_if<MalformedDefinitions>(&counting.definitions)) {
            EXPECT_EQ(malformed->description, std::get<MalformedDefinitions>(reading).description) << document;
            EXPECT_EQ(malformed->empty, std::get<MalformedDefinitions>(reading).empty) << document;
        }
        const auto blocks = read_syscfg_blocks(document, tree_read_options);
        EXPECT_EQ(counting.values, blocks ? set_value_count(*blocks) : 0u) << document;
        EXPECT_EQ(counting.conditional_entries, blocks ? conditional_entry_count(*blocks) : 0u) << document;

        const FileSettings walked = summarize_config_bytes(document);
        const FileSettings read = summarize_with_full_reader(document);
        // A file is listed with its values unless its definitions are refused.
        EXPECT_EQ(read.value_count, is_refused(reading) ? 0u : counting.values) << document;
        EXPECT_EQ(read.conditional_count, is_refused(reading) ? 0u : counting.conditional_entries) << document;
        for (const FileSettings& file : {walked, counted_file(counting)}) {
            EXPECT_EQ(file.count, read.count) << document;
            EXPECT_EQ(file.value_count, read.value_count) << document;
            EXPECT_EQ(file.conditional_count, read.conditional_count) << document;
        }
        EXPECT_EQ(read.count, summary_of(reading).count) << document;
        EXPECT_EQ(read.settings, summary_of(reading).settings) << document;
        EXPECT_EQ(walked.count, read.count) << document;
        EXPECT_EQ(walked.settings.texts, read.settings.texts) << document;
        EXPECT_EQ(walked.settings.sizes, read.settings.sizes) << document;
        EXPECT_EQ(walked.other, read.other) << document;
    }
}

// What a package sets is listed as the firmware reads it, as the build's
// values are: a number as written, a boolean 1 or 0, a text without its quotes.
TEST(ConfigSummary, SetValuesAreListedAsTheFirmwareReadsThem) {
    const std::string yaml = "syscfg.vals:\n    A: 0xff\n    B: true\n    C: '\"x\"'\n    D: 12\n    E:\n";
    const std::vector<std::string> expected{"A=0xff", "B=1", "C=\"x\"", "D=12", "E="};
    const auto blocks = read_syscfg_blocks(yaml, tree_read_options);
    ASSERT_TRUE(blocks.ok());
    std::vector<std::string> listed;
    for (const SetValue& value : set_values(*blocks)) listed.push_back(value.name + "=" + value.value);
    EXPECT_EQ(listed, expected);
    // The scan's fast walk and the full reader list them alike.
    EXPECT_EQ(summarize_config_bytes(yaml).other, summarize_with_full_reader(yaml).other);
}

TEST(ConfigSummary, LongTextsAreKeptCutOnACharacterBoundary) {
    const std::string at_limit(summary_text_limit, 'a');
    const std::string ascii(summary_text_limit + 1, 'd');
    std::string accented;  // "é" is two bytes: the cut falls inside one
    while (accented.size() < 2 * summary_text_limit) accented += "\xC3\xA9";
    struct Case {
        std::string document;
        std::string whole;  // the text before it is cut
    };
    const Case cases[] = {
        {"syscfg.defs: {A: {description: " + at_limit + "}}\n", at_limit},
        {"syscfg.defs: {A: {description: " + ascii + "}}\n", ascii},
        {"syscfg.defs: {A: {value: '" + accented + "'}}\n", accented},
        {"syscfg.defs.X: {A: {description: '" + accented + "'}}\n", accented},
        {"syscfg.vals: {A: " + ascii + "}\n", ascii},
        // through an alias, which the walk leaves to the full reader
        {"t: &t " + ascii + "\nsyscfg.defs: {A: {description: *t}}\n", ascii},
    };
    for (const Case& row : cases) {
        const FileSettings walked = summarize_config_bytes(row.document);
        const FileSettings read = summarize_with_full_reader(row.document);
        EXPECT_EQ(walked.settings, read.settings) << row.document;
        EXPECT_EQ(walked.other, read.other) << row.document;
        std::vector<std::string> kept;
        const auto take = [&](std::string_view, std::string_view description, std::string_view default_text) {
            kept.emplace_back(description.empty() ? default_text : description);
        };
        read.settings.for_each(take);
        read.other.settings.for_each(take);
        if (!read.other.values.empty()) kept.emplace_back(read.other.values.value(0));
        ASSERT_EQ(kept.size(), 1u) << row.document;
        const std::string& text = kept.front();
        if (row.whole.size() <= summary_text_limit) {
            EXPECT_EQ(text, row.whole);
            continue;
        }
        EXPECT_LE(text.size(), summary_text_limit);
        EXPECT_GE(text.size(), summary_text_limit - 4);
        ASSERT_TRUE(text.ends_with("…")) << text.substr(text.size() - 8);
        EXPECT_TRUE(row.whole.starts_with(text.substr(0, text.size() - std::string_view("…").size())));
        EXPECT_TRUE(is_valid_utf8(text));
    }
}

TEST(ConfigDefinitions, LineEndsAndAByteOrderMarkChangeNothing) {
    const std::string lf =
        "syscfg.defs:\n  A:\n    description: |\n      one\n      two\n    value: 'x'\n"
        "  B:\n    description: >\n      folded\n      line\n    value: 0x10\n";
    std::string crlf, cr;
    for (const char c : lf) {
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
        cr += c == '\n' ? '\r' : c;
    }
    const auto summary = [](const DefinitionsReading& reading) {
        std::string out = outcome_of(reading);
        if (const auto* definitions = std::get_if<ConfigDefinitions>(&reading))
            for (const auto& entry : *definitions)
                out += "|" + description_text(entry.value) + "|" + value_text(default_value(entry.value));
        return out;
    };
    const std::string expected = "definitions: A B|one two |x|folded line |16";
    EXPECT_EQ(summary(read_config_definitions_from_bytes(lf)), expected);
    EXPECT_EQ(summary(read_config_definitions_from_bytes(crlf)), expected);
    EXPECT_EQ(summary(read_config_definitions_from_bytes(cr)), expected);
    EXPECT_EQ(summary(read_config_definitions_from_bytes("\xEF\xBB\xBF" + crlf)), expected);
}

// ---- entries: description text and default value

struct EntryCase {
    std::string entry;  // the entry's mapping, as written under a setting name
    std::string description;
    std::string default_text;
    std::string default_kind;
};

TEST(ConfigDefinitions, DescriptionTextsAndDefaultValues) {
    const EntryCase cases[] = {
        {"{}", "", "", "str"},
        {"{description: Pool size., value: 0x10}", "Pool size.", "16", "int"},
        {"{value: 010}", "", "8", "int"},
        {"{value: 08}", "", "08", "str"},
        {"{value: 1e5}", "", "1e5", "str"},
        {"{value: 1.0e+5}", "", "100000.0", "float"},
        {"{value: on}", "", "True", "bool"},
        {"{value: '1'}", "", "1", "str"},
        {"{value: 1:30}", "", "90", "int"},
        {"{value: }", "", "None", "null"},
        {"{value: ''}", "", "", "str"},
        {"{value: 2001-12-14 21:59:43.10 -5}", "", "2001-12-14 21:59:43.100000-05:00", "datetime"},
        {"{value: [1, a]}", "", "[1, 'a']", "sequence"},
        // False descriptions give the empty text; true ones their value text.
        {"{description: yes}", "True", "", "str"},
        {"{description: no}", "", "", "str"},
        {"{description: 0}", "", "", "str"},
        {"{description: 0.0}", "", "", "str"},
        {"{description: ~}", "", "", "str"},
        {"{description: ''}", "", "", "str"},
        {"{description: []}", "", "", "str"},
        {"{description: {}}", "", "", "str"},
        {"{description: 0x0A}", "10", "", "str"},
        {"{description: [a, b]}", "['a', 'b']", "", "str"},
        {"{description: \"tab\\there\\rcr\\nlf\\u2028ls\"}", "tab\there\rcr lf\u2028ls", "", "str"},
        // Blocks end with their final LF, which becomes one trailing space.
        {"\n    description: >\n        One line.\n", "One line. ", "", "str"},
        {"\n    description: |\n        First.\n        Second.\n", "First. Second. ", "", "str"},
        {"\n    description: |+\n        Kept.\n", "Kept.  ", "", "str"},  // with the LF after it
        {"\n    description: >-\n        Stripped.\n", "Stripped.", "", "str"},
    };
    for (const auto& c : cases) {
        const std::string yaml = "syscfg.defs:\n  S: " + c.entry + "\n";
        const auto reading = read_config_definitions_from_bytes(yaml);
        const auto* definitions = std::get_if<ConfigDefinitions>(&reading);
        ASSERT_TRUE(definitions) << yaml << outcome_of(reading);
        const YamlValue& entry = definitions->entries().front().value;
        EXPECT_EQ(description_text(entry), c.description) << yaml;
        const YamlValue fallback = default_value(entry);
        EXPECT_EQ(value_text(fallback), c.default_text) << yaml;
        EXPECT_EQ(kind_name(fallback), c.default_kind) << yaml;
    }
}

// ---- hostile input

TEST(YamlHostileInput, DeepNestingFailsInsteadOfExhaustingTheStack) {
    const auto nested = [](std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    EXPECT_EQ(failure_of(nested(yaml_max_nesting)), "no failure");
    EXPECT_EQ(failure_of(nested(yaml_max_nesting + 1)), "line 1, column 513: collections nested deeper than 512 levels");
    EXPECT_EQ(failure_of(std::string(5'000'000, '[')), "line 1, column 513: collections nested deeper than 512 levels");

    std::string block;
    for (std::size_t level = 0; level < 600; ++level) block += std::string(level, ' ') + "k:\n";
    EXPECT_NE(failure_of(block).find("nested deeper than 512 levels"), std::string::npos);

    // Aliases can stack nesting without writing it out.
    std::string chain = "a0: &a0 " + nested(300) + "\n";
    chain += "a1: &a1 " + std::string(300, '[') + "*a0" + std::string(300, ']') + "\n";
    EXPECT_EQ(failure_of(chain), "line 2, column 96: collections nested deeper than 512 levels through aliases");
}

TEST(YamlHostileInput, AnAliasBombFailsWithoutExpanding) {
    std::string yaml = "a0: &a0 [lol, lol, lol, lol, lol, lol, lol, lol, lol, lol]\n";
    for (int level = 1; level < 10; ++level) {
        const std::string previous = "*a" + std::to_string(level - 1);
        yaml += "a" + std::to_string(level) + ": &a" + std::to_string(level) + " [";
        for (int i = 0; i < 10; ++i) yaml += previous + (i < 9 ? ", " : "]\n");
    }
    // Each node counts at least 8 bytes of text, so the text limit comes
    // before the node limit.
    const auto description = failure_of(yaml);
    EXPECT_NE(description.find("aliases expand the document's text past 4194304 bytes"), std::string::npos)
        << description;
    EXPECT_TRUE(description.starts_with("line 5, column ")) << description;

    // Long texts count by their length: a few hundred copies of one
    // megabyte would already be hundreds of megabytes.
    const std::string big = "text: &t '" + std::string(1 << 20, 'x') + "'\ncopies: [";
    std::string copies = big;
    for (int i = 0; i < 200; ++i) copies += "*t, ";
    copies += "*t]\n";
    EXPECT_NE(failure_of(copies).find("aliases expand the document"), std::string::npos);

    // Merges of merges grow by copying; they count as aliases do.
    std::string merges = "m0: &m0 {k0: 0}\n";
    for (int level = 1; level < 3000; ++level)
        merges += "m" + std::to_string(level) + ": &m" + std::to_string(level) + " {<<: *m" +
                  std::to_string(level - 1) + ", k" + std::to_string(level) + ": 0}\n";
    EXPECT_NE(failure_of(merges).find("aliases expand the document"), std::string::npos);
}

// Three levels of 98 aliases over a text of control characters: under a
// million nodes, yet its value text would be hundreds of megabytes, as each
// byte prints as "\x01".
std::string text_amplifier(std::size_t top_copies) {
    std::string yaml = "s: &s \"";
    for (int i = 0; i < 63; ++i) yaml += "\\x01";
    yaml += "\"\n";
    const auto list = [](const std::string& alias, std::size_t copies) {
        std::string out = "[";
        for (std::size_t i = 0; i < copies; ++i) out += alias + (i + 1 < copies ? ", " : "]\n");
        return out;
    };
    yaml += "l1: &l1 " + list("*s", 98);
    yaml += "l2: &l2 " + list("*l1", top_copies);
    if (top_copies == 98) yaml += "l3: " + list("*l2", 98);
    return yaml;
}

TEST(YamlHostileInput, AliasesCannotMultiplyTextPastTheLimit) {
    EXPECT_EQ(failure_of(text_amplifier(98)),
              "line 4, column 6: aliases expand the document's text past 4194304 bytes");

    // Just within the limit: it loads, and its text stays within the bound
    // the composer counted.
    const auto document = load_yaml_document(text_amplifier(160));
    ASSERT_TRUE(document.ok()) << document.error();
    const YamlValue* l2 = document->root.as_mapping()->find("l2");
    ASSERT_TRUE(l2);
    const std::size_t text_size = value_text(*l2).size();
    EXPECT_GT(text_size, std::size_t{3} << 20);
    EXPECT_LE(text_size, l2->as_sequence()->extent.text_bytes);
    EXPECT_LE(value_text(document->root).size(), document->root.as_mapping()->extent.text_bytes);
}

// Entries shaped like those of real files, named by `prefix` and a number.
std::string realistic_entries(const std::string& prefix, std::size_t count) {
    std::string out;
    for (std::size_t i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        out += "    " + prefix + n + ":\n";
        out += "        description: >\n            Number of buffers in pool " + n +
               ", used by the example driver\n            when it has to queue outgoing packets.\n";
        out += "        value: " + std::string(i % 3 == 0 ? "0x" + n : i % 3 == 1 ? n : "'label_" + n + "'") + "\n";
        if (i % 5 == 0) out += "        restrictions:\n            - '!EXAMPLE_OTHER'\n";
    }
    return out;
}

TEST(YamlHostileInput, AHugeFileIsReadWhole) {
    testing::TempDir dir;
    const auto path = dir / "syscfg.yml";
    std::size_t blocks = 0;
    {
        std::ofstream out(path, std::ios::binary);
        out << "syscfg.defs:\n";
        for (std::size_t written = 0; written < 50u << 20; ++blocks) {
            const std::string entries = realistic_entries("B" + std::to_string(blocks) + "_SETTING_", 1000);
            out << entries;
            written += entries.size();
        }
    }
    const auto reading = read_config_definitions(path);
    ASSERT_TRUE(std::holds_alternative<ConfigDefinitions>(reading)) << outcome_of(reading);
    const auto& definitions = std::get<ConfigDefinitions>(reading);
    EXPECT_EQ(definitions.size(), blocks * 1000);
    EXPECT_EQ(definitions.entries().back().name, "B" + std::to_string(blocks - 1) + "_SETTING_999");
    const YamlValue* entry = definitions.find("B7_SETTING_30");
    ASSERT_TRUE(entry);
    EXPECT_EQ(value_text(default_value(*entry)), "48");
    EXPECT_EQ(description_text(*entry),
              "Number of buffers in pool 30, used by the example driver when it has to queue outgoing packets. ");
}

// Integer keys that differ only in their high bits once made every key of a
// large mapping start its probe in one slot of the key index.
TEST(YamlHostileInput, CraftedIntegerKeysSpreadOverTheIndexLikeAnyOthers) {
    constexpr std::size_t keys = 65'536;
    constexpr std::size_t slots = 2 * keys;  // the index's size once it holds them all
    const auto distinct_home_slots = [&](const auto& key_of) {
        std::vector<bool> used(slots);
        std::size_t distinct = 0;
        for (std::size_t i = 0; i < keys; ++i) {
            const std::size_t slot = PositionIndex::home_slot(yaml_key_hash(key_of(i)), slots);
            if (!used[slot]) ++distinct;
            used[slot] = true;
        }
        return distinct;
    };
    const auto crafted = [](std::size_t i) {
        // Multiples of 2^47 around zero: all of them fit into 64 bits.
        return YamlValue::integer((static_cast<std::int64_t>(i) - std::int64_t{keys / 2}) * (std::int64_t{1} << 47));
    };
    std::vector<std::string> names;
    for (std::size_t i = 0; i < keys; ++i) names.push_back("SETTING_" + std::to_string(i));
    const auto texts = [&](std::size_t i) { return YamlValue::text(names[i]); };
    // Random keys fill about 1 - e^-0.5 = 79 % as many slots as there are keys.
    EXPECT_GT(distinct_home_slots(crafted), keys * 7 / 10);
    EXPECT_GT(distinct_home_slots(texts), keys * 7 / 10);

    std::string yaml = "syscfg.defs:\n";
    for (std::size_t i = 0; i < keys; ++i) yaml += "  " + value_text(crafted(i)) + ": {value: " + std::to_string(i) + "}\n";
    const auto reading = read_config_definitions_from_bytes(yaml);
    ASSERT_TRUE(std::holds_alternative<ConfigDefinitions>(reading)) << outcome_of(reading);
    const auto& definitions = std::get<ConfigDefinitions>(reading);
    EXPECT_EQ(definitions.size(), keys);
    const YamlValue* last = definitions.find(value_text(crafted(keys - 1)));
    ASSERT_TRUE(last);
    EXPECT_EQ(value_text(default_value(*last)), std::to_string(keys - 1));
}

}  // namespace
}  // namespace velmora
