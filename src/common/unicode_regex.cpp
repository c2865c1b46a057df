#include "common/unicode_regex.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

namespace velmora {

struct UnicodeRegex::Code {
    pcre2_code* code = nullptr;
    bool jit = false;
    ~Code() { pcre2_code_free(code); }
};

namespace {

using MatchData = std::unique_ptr<pcre2_match_data, decltype(&pcre2_match_data_free)>;

// One search from `start`: the PCRE2 return code. When the JIT code runs out of
// its stack the interpreter, which keeps its backtracking on the heap, tries
// the same search again.
int search(const pcre2_code* code, bool jit, std::string_view subject, std::size_t start,
           pcre2_match_data* data) {
    // An empty view may carry no pointer at all, which PCRE2 refuses.
    const auto* bytes = reinterpret_cast<PCRE2_SPTR>(subject.empty() ? "" : subject.data());
    int rc = pcre2_match(code, bytes, subject.size(), start, 0, data, nullptr);
    if (jit && rc == PCRE2_ERROR_JIT_STACKLIMIT)
        rc = pcre2_match(code, bytes, subject.size(), start, PCRE2_NO_JIT, data, nullptr);
    return rc;
}

}  // namespace

std::string_view RegexMatch::group(std::size_t index) const {
    if (index >= group_count_) return {};
    const std::size_t begin = offsets_[2 * index];
    const std::size_t end = offsets_[2 * index + 1];
    if (begin == PCRE2_UNSET || end < begin) return {};
    return subject_.substr(begin, end - begin);
}

UnicodeRegex::UnicodeRegex(std::string_view pattern) {
    pcre2_compile_context* context = pcre2_compile_context_create(nullptr);
    if (context == nullptr) return;
    pcre2_set_newline(context, PCRE2_NEWLINE_LF);
    int error = 0;
    PCRE2_SIZE error_offset = 0;
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                                     PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_INVALID_UTF, &error,
                                     &error_offset, context);
    pcre2_compile_context_free(context);
    if (code == nullptr) return;
    code_ = std::make_unique<Code>();
    code_->code = code;
    // Without JIT support the interpreter serves every match.
    code_->jit = pcre2_jit_compile(code, PCRE2_JIT_COMPLETE) == 0;
}

UnicodeRegex::~UnicodeRegex() = default;

bool UnicodeRegex::matches(std::string_view subject) const {
    if (!code_) return false;
    MatchData data(pcre2_match_data_create_from_pattern(code_->code, nullptr),
                   &pcre2_match_data_free);
    if (!data) return false;
    return search(code_->code, code_->jit, subject, 0, data.get()) > 0;
}

bool UnicodeRegex::for_each_match(std::string_view subject,
                                  const std::function<void(const RegexMatch&)>& on_match) const {
    if (!code_) return false;
    MatchData data(pcre2_match_data_create_from_pattern(code_->code, nullptr),
                   &pcre2_match_data_free);
    if (!data) return false;
    const std::size_t group_count = pcre2_get_ovector_count(data.get());
    const PCRE2_SIZE* offsets = pcre2_get_ovector_pointer(data.get());
    std::size_t start = 0;
    while (start <= subject.size()) {
        const int rc = search(code_->code, code_->jit, subject, start, data.get());
        if (rc == PCRE2_ERROR_NOMATCH) return true;
        if (rc <= 0) return false;
        on_match(RegexMatch(subject, offsets, group_count));
        // An empty match would find itself again: step one byte past it.
        start = offsets[1] > offsets[0] ? offsets[1] : offsets[1] + 1;
    }
    return true;
}

}  // namespace velmora
