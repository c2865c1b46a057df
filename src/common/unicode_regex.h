#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>

namespace velmora {

// One match found by UnicodeRegex: its groups as views into the subject.
class RegexMatch {
public:
    RegexMatch(std::string_view subject, const std::size_t* offsets, std::size_t group_count)
        : subject_(subject), offsets_(offsets), group_count_(group_count) {}

    // Group 0 is the whole match; a group that took no part is empty.
    std::string_view group(std::size_t index) const;

private:
    std::string_view subject_;
    const std::size_t* offsets_;
    std::size_t group_count_;
};

// A PCRE2 pattern compiled once with UTF and UCP (`\s`, `\w`, `\d` in the
// Unicode sense) and LF as the only newline, so the dot matches all but LF.
// Subjects need not be valid UTF-8: a byte sequence that is not well formed
// never matches anything. Const members are safe to call from several threads;
// each call brings its own match data.
class UnicodeRegex {
public:
    explicit UnicodeRegex(std::string_view pattern);
    ~UnicodeRegex();
    UnicodeRegex(const UnicodeRegex&) = delete;
    UnicodeRegex& operator=(const UnicodeRegex&) = delete;

    // Whether the pattern compiled; patterns are constants checked by tests.
    bool ok() const { return code_ != nullptr; }

    // True when the pattern matches somewhere in `subject`.
    bool matches(std::string_view subject) const;

    // Calls `on_match` for every non-overlapping match from left to right, each
    // search starting where the previous match ended. Returns false when the
    // engine gave up on a match limit before the end, having reported the
    // matches found up to there.
    bool for_each_match(std::string_view subject,
                        const std::function<void(const RegexMatch&)>& on_match) const;

private:
    struct Code;
    std::unique_ptr<Code> code_;
};

}  // namespace velmora
