#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "yaml/yaml_value.h"

namespace velmora {

// Collections nested deeper than this, aliases counted, fail the read: every
// walk over a loaded value (its text, its destruction) recurses once per level.
inline constexpr std::size_t yaml_max_nesting = 512;

// Aliases may add at most this many nodes to what the document writes out
// (see YamlExtent), so that a few lines of nested aliases cannot stand for
// billions of nodes whose text would never finish.
inline constexpr std::uint64_t yaml_max_alias_nodes = 1'000'000;

// Aliases may add at most this many bytes to the value texts of the document
// (counted by YamlExtent::text_bytes, an upper bound), so that a node count
// within the limit above cannot stand for hundreds of megabytes of text:
// a short text of control characters prints four times its size, and a
// million copies of it would take a `show` seconds and its output hundreds of
// megabytes. A real syscfg.yml is at most a few dozen kilobytes and repeats a
// block, if at all, a handful of times; 4 MiB is a hundred times that, while
// whatever prints the whole document stays within some tens of megabytes.
// As every node counts at least 8 bytes, this limit is reached before the
// node limit above, which stays as the bound of what a walk visits.
inline constexpr std::uint64_t yaml_max_alias_text_bytes = std::uint64_t{4} << 20;

// A key written a second time in one mapping, whose value replaced the first.
struct YamlRepeatedKey {
    // The value texts of the keys above the mapping, outermost first: one
    // list for all the repeats of a mapping, however long its keys.
    std::shared_ptr<const std::vector<std::string>> path;
    std::string key;       // the key's value text
    std::size_t line = 0;  // where it is written again, from 1
};

// The repeated keys a document lists; the rest are only counted. A real
// syscfg.yml repeats a key a handful of times, a hostile one tens of
// thousands, each of which a check would report.
inline constexpr std::size_t yaml_max_listed_repeated_keys = 50;

// A node whose local tag (`!NAME`) a tolerant read dropped.
struct YamlDroppedTag {
    std::string tag;       // as written, "!MCU_APP_CORE"
    std::size_t line = 0;  // from 1
};

// The dropped tags a document lists, as with repeated keys.
inline constexpr std::size_t yaml_max_listed_dropped_tags = 50;

// How a document is read.
struct YamlReadOptions {
    // A node with a local tag (`!NAME`, outside the YAML 1.1 repository) is
    // read as if it had no tag, and listed, instead of failing the read: the
    // firmware's build reads a tree so, and `restrictions: !NAME` (meant as a
    // restriction '!NAME') is common in real trees.
    bool drop_local_tags = false;
};

// How every reader of a tree reads its files: as the firmware's build does.
inline constexpr YamlReadOptions tree_read_options{.drop_local_tags = true};

// A loaded document: its root and the storage of everything the root holds.
struct YamlDocument {
    std::shared_ptr<YamlStorage> storage;
    YamlValue root;
    std::vector<YamlRepeatedKey> repeated_keys;  // the first listed, in the order their mappings end
    std::size_t unlisted_repeated_keys = 0;      // those past yaml_max_listed_repeated_keys
    std::size_t first_unlisted_line = 0;         // where the first of those is written, from 1
    std::vector<YamlDroppedTag> dropped_tags;    // with YamlReadOptions::drop_local_tags, in document order
};

// Loads `bytes` as one YAML 1.1 document into plain values: mappings in
// document order, sequences, and scalars typed as YAML 1.1 types them. The
// bytes must be UTF-8; CR LF and a lone CR read as LF and a leading byte-order
// mark is ignored. A text without a document loads as null.
//
// Fails, with a description that starts with where ("line 3, column 7: ..."),
// for invalid UTF-8, characters outside YAML's printable set, syntax errors,
// more than one document, a tag outside the YAML 1.1 type repository, a
// collection used as a key, an impossible date or time, an undefined alias, a
// bad merge, and the limits above. Never throws.
Result<YamlDocument> load_yaml_document(std::string_view bytes, const YamlReadOptions& options = {});

// The text libyaml is given for `bytes`: without a leading byte-order mark,
// with CR LF and lone CR as LF. `storage` holds the changed copy if one is
// needed. Any reader of a syscfg.yml starts from this.
std::string_view yaml_parser_input(std::string_view bytes, std::string& storage);

}  // namespace velmora
