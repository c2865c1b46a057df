/*
 * Keeps the settings and values of the scanned files as packed texts and answers searches and name
 * lookups over them. Files come in through add, in scan order; finish then turns their name hashes
 * into two tables sorted by hash, one of definitions and one of set values. find walks the packed
 * texts themselves and uses the definitions table only to fill in each hit, while the other
 * lookups start from the tables, so they need finish to have run. File numbers in the tables are
 * positions in files_.
 */
#include "scan/setting_index.h"

#include <algorithm>
#include <array>

#include "common/ascii_case.h"
#include "common/keyed_hash.h"

namespace velmora {
namespace {

// Sorts records by their hashes' bytes from the lowest up, a stable pass per
// byte: a few linear passes instead of a comparison sort, as this runs while
// the scan's user waits. Records of equal hashes keep their order.
template <class Record>
void radix_sort(std::vector<Record>& records) {
    std::vector<Record> scratch(records.size());
    for (int shift = 0; shift < 64; shift += 8) {
        std::array<std::size_t, 257> starts{};
        // Counts go one slot up, so that after the running sums starts[d] is the first slot for
        // byte d. Bytes 2, 0, 2 give starts[1] = 1 and starts[3] = 2, then the sums 0, 1, 1, 3:
        // the 0 goes to slot 0 and the 2s to slots 1 and 2, in their old order.
        for (const Record& record : records) ++starts[((record.hash >> shift) & 0xFF) + 1];
        for (std::size_t digit = 1; digit < starts.size(); ++digit) starts[digit] += starts[digit - 1];
        for (const Record& record : records) scratch[starts[(record.hash >> shift) & 0xFF]++] = record;
        records.swap(scratch);
    }
}

// Characters kept on either side of a description's match.
constexpr std::size_t excerpt_context = 40;
constexpr std::string_view ellipsis = "…";

// In UTF-8 every byte of a character after its first has the form 10xxxxxx, so skipping these
// keeps a cut from splitting a character.
bool is_continuation_byte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The start of the character `count` characters before `at`.
std::size_t characters_back(std::string_view text, std::size_t at, std::size_t count) {
    while (at > 0 && count > 0) {
        --at;
        if (!is_continuation_byte(text[at])) --count;
    }
    while (at > 0 && is_continuation_byte(text[at])) --at;
    return at;
}

// The end of the character `count` characters after `at`.
std::size_t characters_forward(std::string_view text, std::size_t at, std::size_t count) {
    while (at < text.size() && count > 0) {
        ++at;
        while (at < text.size() && is_continuation_byte(text[at])) ++at;
        --count;
    }
    return at;
}

}  // namespace

// Cuts up to excerpt_context characters of context around the first match, pulls both cuts in to a
// space where there is one, and marks a shortened side with an ellipsis. An empty pattern or no
// match gives an empty text.
std::string description_excerpt(std::string_view description, std::string_view pattern) {
    if (pattern.empty()) return {};
    const std::size_t match = AsciiCaselessSearcher(pattern).find_in(description);
    if (match == std::string_view::npos) return {};
    const std::size_t match_end = match + pattern.size();
    std::size_t start = characters_back(description, match, excerpt_context);
    std::size_t end = characters_forward(description, match_end, excerpt_context);
    // A cut falls between words where one ends inside the context.
    if (start > 0) {
        // The search covers only the context before the match, so moving `start` past the first
        // space can reach the match but not enter it. Without a space the cut stays inside the
        // word.
        const std::size_t space = description.substr(start, match - start).find(' ');
        if (space != std::string_view::npos) start += space + 1;
    }
    if (end < description.size()) {
        // The last space in the context after the match becomes the end and is itself left out;
        // `end` cannot fall before match_end.
        const std::size_t space = description.substr(match_end, end - match_end).rfind(' ');
        if (space != std::string_view::npos) end = match_end + space;
    }
    std::string excerpt;
    if (start > 0) excerpt += ellipsis;
    excerpt += description.substr(start, end - start);
    if (end < description.size()) excerpt += ellipsis;
    return excerpt;
}

// A pattern of exactly find_pattern_max_bytes still passes. find calls this too and returns no
// hits for a longer one, so a caller that wants to say why must ask here.
std::optional<std::string> find_pattern_problem(std::string_view pattern) {
    if (pattern.size() <= find_pattern_max_bytes) return std::nullopt;
    return "the pattern is " + std::to_string(pattern.size()) + " bytes long; at most " +
           std::to_string(find_pattern_max_bytes) + " are searched for";
}

// The order is a contract with finish, which tells the kinds apart by position alone: the file's
// own settings, then those of its other blocks, then the values.
std::vector<std::uint64_t> SettingIndex::hash_names(const FileSettings& read) {
    std::vector<std::uint64_t> hashes;
    hashes.reserve(read.settings.size() + read.other.settings.size() + read.other.values.size());
    const auto add_hash = [&](std::string_view name, std::string_view, std::string_view) {
        hashes.push_back(keyed_hash(name));
    };
    read.settings.for_each(add_hash);
    read.other.settings.for_each(add_hash);
    for (std::size_t at = 0; at < read.other.values.size(); ++at)
        hashes.push_back(keyed_hash(read.other.values.name(at)));
    return hashes;
}

namespace {

// The same settings with their names only.
PackedSettings names_of(const PackedSettings& settings) {
    // Keeps the number and order of the settings, so the name hashes and setting_conditions, which
    // go by position, still fit.
    PackedSettings names;
    settings.for_each([&](std::string_view name, std::string_view, std::string_view) { names.add(name, {}, {}); });
    return names;
}

}  // namespace

// Stores a file whole while the texts fit the budget, otherwise its names only. With a budget of
// 100 and 90 used, a file of 20 whose names take 5 is stripped and brings the sum to 95; a later
// file of 5 is again kept whole. Names are stored even when they pass the budget.
void SettingIndex::add(const std::string& rel_path, FileSettings&& read, std::vector<std::uint64_t>&& name_hashes) {
    setting_count_ += read.settings.size() + read.other.settings.size();
    const std::size_t bytes =
        read.settings.texts.size() + read.other.settings.texts.size() + read.other.values.text_bytes();
    if (text_bytes_ + bytes > text_budget_) {
        // Names stay, as the finder and the tables of definers and setters need them.
        kept_every_text_ = false;
        read.settings = names_of(read.settings);
        read.other.settings = names_of(read.other.settings);
        PackedValues names;
        for (std::size_t at = 0; at < read.other.values.size(); ++at)
            names.add(read.other.values.name(at), {}, read.other.values.condition(at));
        read.other.values = std::move(names);
    }
    // Measured again, as the texts may have been cut down to names since `bytes` was taken.
    text_bytes_ += read.settings.texts.size() + read.other.settings.texts.size() + read.other.values.text_bytes();
    files_.push_back({rel_path, std::move(read.settings), std::move(read.other), std::move(name_hashes)});
}

// Packs loose strings into one FileSettings as the file's own settings, with no condition and no
// values.
void SettingIndex::add(const std::string& rel_path, const std::vector<SettingSummary>& settings) {
    FileSettings read;
    for (const auto& setting : settings) read.settings.add(setting.name, setting.description, setting.default_text);
    add(rel_path, std::move(read));
}

// Builds both name tables from the hashes gathered by add. Run it once, after the last add: it
// frees those hashes, so a second run would drop the names of the files already handled.
void SettingIndex::finish() {
    files_.shrink_to_fit();
    definers_.clear();
    setters_.clear();
    for (std::uint32_t number = 0; number < files_.size(); ++number) {
        File& file = files_[number];
        const std::size_t defined = file.settings.size();
        const std::size_t conditional = file.other.settings.size();
        // With 2 own settings, 1 conditional one and 3 values, positions 0 and 1 become definers
        // with detail 1, position 2 a definer with detail 0, and positions 3 to 5 setters whose
        // detail is the value's index, 0 to 2.
        for (std::size_t at = 0; at < file.name_hashes.size(); ++at) {
            const std::uint64_t hash = file.name_hashes[at];
            if (at < defined)
                definers_.push_back({hash, number, 1});
            else if (at < defined + conditional)
                definers_.push_back({hash, number, 0});
            else
                setters_.push_back({hash, number, static_cast<std::uint32_t>(at - defined - conditional)});
        }
        // Swapping with an empty vector gives the memory back, which clear() need not do.
        std::vector<std::uint64_t>().swap(file.name_hashes);
    }
    // Equal names have equal hashes, so a name's run of records in sorted
    // order lists the files that define it, in the scan's order as the sort
    // is stable. A file that defines a name in several blocks counts once.
    radix_sort(definers_);
    // Merges in place: `kept` does not overtake the record being read. Comparing with the last
    // kept record is enough, as the stable sort leaves a file's records of one hash side by side.
    // The OR keeps detail at 1 when one of them is the file's own setting.
    std::size_t kept = 0;
    for (const NameRecord& record : definers_) {
        if (kept > 0 && definers_[kept - 1].hash == record.hash && definers_[kept - 1].file == record.file) {
            definers_[kept - 1].detail |= record.detail;
            continue;
        }
        definers_[kept++] = record;
    }
    definers_.resize(kept);
    definers_.shrink_to_fit();
    // Not merged like the definers: each value stays a record of its own, as its detail points at
    // that one value.
    radix_sort(setters_);
}

// Visits the settings file by file, a file's own before its conditional ones, until `visit`
// returns false, which ends the whole walk. The candidates hold views into files_, so they last
// only while files_ is unchanged.
template <class Visit>
void SettingIndex::visit_settings(const Visit& visit) const {
    const auto visit_packed = [&](std::uint32_t file, const PackedSettings& settings,
                                  const std::vector<std::uint32_t>* conditions) {
        std::string_view rest(settings.texts);
        std::size_t at = 0;
        for (const auto& [name, description, default_text] : settings.sizes) {
            // `conditions` runs parallel to the sizes, so `at` must advance with each setting; a
            // null pointer marks the file's own settings.
            const Candidate candidate{file, conditions ? (*conditions)[at] : no_condition,
                                      SettingTexts{rest.substr(0, name), rest.substr(name, description),
                                                   rest.substr(std::size_t{name} + description, default_text)}};
            if (!visit(candidate)) return false;
            rest.remove_prefix(std::size_t{name} + description + default_text);
            ++at;
        }
        return true;
    };
    for (std::uint32_t number = 0; number < files_.size(); ++number) {
        const File& file = files_[number];
        if (!visit_packed(number, file.settings, nullptr)) return;
        if (!visit_packed(number, file.other.settings, &file.other.setting_conditions)) return;
    }
}

// Copies a candidate's texts into strings, so the hit no longer depends on the index. Done only
// for candidates that are returned, as it also looks up every defining file.
SettingHit SettingIndex::hit(const Candidate& candidate, bool by_description, std::string_view pattern) const {
    const File& file = files_[candidate.file];
    SettingHit hit{std::string(candidate.texts.name),
                   file.rel_path,
                   std::string(candidate.texts.default_text),
                   std::string(candidate.texts.description),
                   candidate.condition == no_condition ? std::string() : file.other.conditions[candidate.condition],
                   by_description ? description_excerpt(candidate.texts.description, pattern) : std::string(),
                   by_description,
                   0,
                   defined_in_files(candidate.texts.name)};
    hit.defined_in = hit.defined_in_files.size();
    return hit;
}

// Searches names first and descriptions only if the names leave room below `limit`. Hits come back
// by group, and within a group in scan order.
std::vector<SettingHit> SettingIndex::find(std::string_view pattern, std::size_t limit,
                                           const std::stop_token& stop) const {
    if (pattern.empty() || limit == 0 || stop.stop_requested() || find_pattern_problem(pattern)) return {};
    const AsciiCaselessSearcher searcher(pattern);
    // The groups in rank order; each keeps at most `limit`, and a later
    // exact name still goes before every other hit.
    std::array<std::vector<Candidate>, 4> groups;
    auto& exact = groups[0];
    auto& by_start = groups[1];
    auto& by_part = groups[2];
    auto& by_description = groups[3];
    visit_settings([&](const Candidate& candidate) {
        const std::string_view name = candidate.texts.name;
        if (equal_ignoring_ascii_case(name, pattern))
            exact.push_back(candidate);
        else if (starts_with_ignoring_ascii_case(name, pattern)) {
            if (by_start.size() < limit) by_start.push_back(candidate);
        } else if (searcher.occurs_in(name)) {
            if (by_part.size() < limit) by_part.push_back(candidate);
        }
        // Only a full exact group ends the walk early, as nothing found later could rank before
        // it.
        return exact.size() < limit && !stop.stop_requested();
    });
    // The groups together can hold more than `limit`, so this test also keeps the unsigned
    // subtraction below from wrapping. With a limit of 10 and 2, 3 and 1 name hits, 4 description
    // hits are wanted.
    if (exact.size() + by_start.size() + by_part.size() < limit) {
        const std::size_t wanted = limit - exact.size() - by_start.size() - by_part.size();
        visit_settings([&](const Candidate& candidate) {
            // Settings whose name matches are already in an earlier group and would otherwise
            // appear twice.
            if (!searcher.occurs_in(candidate.texts.name) && searcher.occurs_in(candidate.texts.description))
                by_description.push_back(candidate);
            return by_description.size() < wanted && !stop.stop_requested();
        });
    }
    std::vector<SettingHit> hits;
    for (std::size_t group = 0; group < groups.size(); ++group)
        for (const Candidate& candidate : groups[group]) {
            // Cuts groups that together exceed the limit. A stop request returns the hits made so
            // far.
            if (hits.size() == limit || stop.stop_requested()) return hits;
            hits.push_back(hit(candidate, group == 3, pattern));
        }
    return hits;
}

std::pair<const SettingIndex::NameRecord*, const SettingIndex::NameRecord*> SettingIndex::records_of(
    const std::vector<NameRecord>& table, std::string_view name) const {
    // Only the hash is compared, so the zeros in the probe do not matter. The pointers lead into
    // `table` and are equal when nothing matches.
    const std::uint64_t hash = keyed_hash(name);
    const auto [first, last] =
        std::equal_range(table.begin(), table.end(), NameRecord{hash, 0, 0},
                         [](const NameRecord& a, const NameRecord& b) { return a.hash < b.hash; });
    return {table.data() + (first - table.begin()), table.data() + (last - table.begin())};
}

// The number of records is the number of files because finish left one record per file and hash.
std::size_t SettingIndex::files_defining(std::string_view name) const {
    const auto [first, last] = records_of(definers_, name);
    return static_cast<std::size_t>(last - first);
}

std::vector<std::string> SettingIndex::defined_in_files(std::string_view name) const {
    std::vector<std::string> files;
    const auto [first, last] = records_of(definers_, name);
    for (const NameRecord* record = first; record != last; ++record) files.push_back(files_[record->file].rel_path);
    return files;
}

// Gives one entry per value, so a file that sets the name in two blocks appears twice, each time
// with that block's condition.
std::vector<SettingSetter> SettingIndex::setters(std::string_view name) const {
    std::vector<SettingSetter> found;
    const auto [first, last] = records_of(setters_, name);
    for (const NameRecord* record = first; record != last; ++record) {
        const File& file = files_[record->file];
        const PackedValues& values = file.other.values;
        if (values.name(record->detail) != name) continue;  // another name of the same hash
        found.push_back({file.rel_path, std::string(values.value(record->detail)),
                         file.other.conditions[values.condition(record->detail)]});
    }
    return found;
}

}  // namespace velmora
