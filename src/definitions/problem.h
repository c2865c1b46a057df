#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

namespace velmora {

// The kinds of problem a check finds, in the order a user reads about them.
enum class ProblemKind : std::uint8_t {
    // Of the tree: wrong in any build.
    unreadable,
    misspelt_key,
    duplicate_key,
    unlisted_duplicate_keys,
    not_a_definition,
    unparsable_restriction,
    unknown_restriction,
    default_outside,
    dropped_tag,
    // Of the build of the files marked required.
    duplicate_name,
    value_outside,
    empty_not_null,
    stale_override,
    restriction_false,
    ambiguous_value,
    priority_violation,
    undefined_override,
    unsettled_build,
    unreadable_package,
    task_priority_too_high,
    task_priority_taken,
    deprecated_set,
    defunct_set,
    experimental_on,
};

// An error stops the firmware's build or makes it wrong; a warning is likely a
// mistake that a build may survive.
enum class Severity { error, warning };

struct SeverityRow {
    Severity severity;
    std::string_view json_name;  // "error", "warning"
    std::string_view chinese;    // the window's word: "错误", "警告"
};

// One row per severity, in the order of Severity.
inline constexpr SeverityRow severity_table[] = {
    {Severity::error, "error", "错误"},
    {Severity::warning, "warning", "警告"},
};

constexpr const SeverityRow& severity_row(Severity severity) {
    return severity_table[static_cast<std::size_t>(severity)];
}
static_assert(std::size(severity_table) == 2 && severity_row(Severity::warning).severity == Severity::warning,
              "severity_table has one row per Severity, in its order");

// Whether a kind is wrong in any build of the tree or only in the build a
// settings file describes.
enum class ProblemScope { tree, build };

// Everything said about one kind. The Chinese detail is a template filled
// from the problem's own fields: {detail}, {suggestion}, {line}, and {held},
// the Chinese phrase of what a not-a-definition entry holds (its detail).
struct ProblemKindRow {
    ProblemKind kind;
    std::string_view json_name;  // the file format of the CLI's JSON: never changed
    Severity severity;
    ProblemScope scope;
    std::string_view meaning;         // for the CLI's help: "a key written twice in one mapping"
    std::string_view chinese_name;    // 检查's kind column and filter
    std::string_view chinese_detail;  // 检查's detail column
    // Used instead of chinese_detail for a problem without detail, where given.
    std::string_view chinese_detail_without_detail = {};
    // Used instead of chinese_detail for a problem without suggestion, where given.
    std::string_view chinese_detail_without_suggestion = {};
};

// One row per kind, in the order of ProblemKind.
inline constexpr ProblemKindRow problem_kind_table[] = {
    {ProblemKind::unreadable, "unreadable", Severity::error, ProblemScope::tree,
     "a file that cannot be read, with the reason", "文件无法读取", "无法读取: {detail}"},
    {ProblemKind::misspelt_key, "misspelt_key", Severity::warning, ProblemScope::tree,
     "a definition key that looks like a misspelt known one", "疑似拼错的键", "“{detail}” 应为 “{suggestion}”？"},
    {ProblemKind::duplicate_key, "duplicate_key", Severity::warning, ProblemScope::tree,
     "a key written twice in one mapping", "键写了两次", "第 {line} 行再次写了 {detail}，后写的值覆盖了先写的"},
    {ProblemKind::unlisted_duplicate_keys, "unlisted_duplicate_keys", Severity::warning, ProblemScope::tree,
     "the keys written twice past those a file lists, counted (detail) from the line of the first",
     "更多键写了两次", "自第 {line} 行起另有 {detail} 个键写了两次，未逐一列出"},
    {ProblemKind::not_a_definition, "not_a_definition", Severity::warning, ProblemScope::tree,
     "an entry of a definitions block that is not a mapping", "条目不是定义", "值是{held}而不是映射，没有定义配置项"},
    {ProblemKind::unparsable_restriction, "unparsable_restriction", Severity::warning, ProblemScope::tree,
     "a restriction that cannot be read", "限制无法解析", "无法解析的限制: {detail}"},
    {ProblemKind::unknown_restriction, "unknown_restriction", Severity::warning, ProblemScope::tree,
     "a restriction naming a setting defined nowhere, conditional blocks included", "限制引用了未定义的配置项",
     "目录树中没有定义: {detail}"},
    {ProblemKind::default_outside, "default_outside", Severity::warning, ProblemScope::tree,
     "a default outside its own choices or range", "默认值不在允许范围", "默认值 {detail}，允许: {suggestion}"},
    {ProblemKind::dropped_tag, "dropped_tag", Severity::warning, ProblemScope::tree,
     "an unquoted !NAME (detail) that YAML reads as a tag: the node is read without it, as the firmware's build "
     "reads it; the suggestion says how to write what was likely meant",
     "未加引号的标签", "第 {line} 行的 {detail} 被 YAML 当作标签，读取时去掉了它；若本意是限制，请加引号"},
    {ProblemKind::duplicate_name, "duplicate_name", Severity::error, ProblemScope::build,
     "a name two files of the build define", "名称重复定义", "也定义于必须文件: {suggestion}"},
    {ProblemKind::value_outside, "value_outside", Severity::error, ProblemScope::build,
     "a typed value outside its choices or range", "修改值不在允许范围", "值 {detail}，允许: {suggestion}"},
    {ProblemKind::empty_not_null, "empty_notnull", Severity::error, ProblemScope::build,
     "a $notnull setting whose value is empty", "必填值为空", "值为空，但限制要求非空 ($notnull)"},
    {ProblemKind::stale_override, "stale_override", Severity::warning, ProblemScope::build,
     "an override of a setting its file no longer defines", "过时的修改值",
     "文件已不再定义此配置项，生成时忽略修改值 {detail}", "文件已不再定义此配置项，生成时忽略此标记"},
    {ProblemKind::restriction_false, "restriction_false", Severity::warning, ProblemScope::build,
     "a restriction that does not hold", "限制不成立", "按构建生效的值，限制不成立: {detail}"},
    {ProblemKind::ambiguous_value, "ambiguous_value", Severity::error, ProblemScope::build,
     "packages of the top priority set different values", "同一优先级的值冲突",
     "此包设为 {detail}，同一优先级的 {suggestion}，且没有更高优先级的值决定"},
    {ProblemKind::priority_violation, "priority_violation", Severity::error, ProblemScope::build,
     "a package sets a setting of a package of higher priority", "覆盖了更高优先级包的配置项",
     "设为 {detail}，但此配置项由优先级更高的 {suggestion} 定义"},
    {ProblemKind::undefined_override, "undefined_override", Severity::warning, ProblemScope::build,
     "a value for a name the build does not define", "设置了构建中未定义的配置项",
     "设为 {detail}，但构建中没有文件定义此配置项，此值被忽略"},
    {ProblemKind::unsettled_build, "unsettled_build", Severity::error, ProblemScope::build,
     "the build's conditions and values, or its packages (suggestion: those that come and go), never settle",
     "构建的条件无法稳定", "计算 {detail} 轮后，软件包仍在变化: {suggestion}", {},
     "计算 {detail} 轮后，条件和值仍在变化"},
    {ProblemKind::unreadable_package, "unreadable_package", Severity::warning, ProblemScope::build,
     "a pkg.yml that cannot be read", "pkg.yml 无法读取", "旁边的 pkg.yml 无法读取，按 lib 优先级计算: {detail}"},
    {ProblemKind::task_priority_too_high, "task_priority_too_high", Severity::error, ProblemScope::build,
     "a task priority (type: task_priority) over 239", "任务优先级过高", "优先级 {detail} 大于 239"},
    {ProblemKind::task_priority_taken, "task_priority_taken", Severity::error, ProblemScope::build,
     "a task priority another setting of the build has too (suggestion: that setting and its file)",
     "任务优先级重复", "优先级 {detail} 也分给了 {suggestion}"},
    {ProblemKind::deprecated_set, "deprecated_set", Severity::warning, ProblemScope::build,
     "a value set for a deprecated setting", "设置了已弃用的配置项", "设为 {detail}，但此配置项已弃用"},
    {ProblemKind::defunct_set, "defunct_set", Severity::error, ProblemScope::build,
     "a value set for a defunct setting (suggestion: its replacement)", "设置了已废止的配置项",
     "设为 {detail}，但此配置项已废止，应改用 {suggestion}", {}, "设为 {detail}，但此配置项已废止"},
    {ProblemKind::experimental_on, "experimental_on", Severity::warning, ProblemScope::build,
     "an experimental setting the build turns on", "启用了实验性配置项", "值为 {detail}，此配置项是实验性的"},
};

// The row of `kind`.
const ProblemKindRow& problem_kind_row(ProblemKind kind);

// "misspelt_key", as the CLI's JSON names the kind.
std::string_view problem_kind_name(ProblemKind kind);

// The kind whose JSON name is `name`; nothing for another text.
std::optional<ProblemKind> problem_kind_named(std::string_view name);

Severity severity_of(ProblemKind kind);
constexpr std::string_view severity_name(Severity severity) { return severity_row(severity).json_name; }

// One problem of a tree's definitions or of the build a settings file describes.
struct DefinitionProblem {
    ProblemKind kind = ProblemKind::unreadable;
    Severity severity = Severity::warning;
    std::string rel_path;    // the file; for a duplicate name, the first that defines it
    std::string setting;     // empty for a problem of a whole file or package
    std::string detail;      // the key, the value, the restriction, the unknown name, the error
    std::string suggestion;  // the known key, the allowed values, the other files, what is wrong
    std::size_t line = 0;    // from 1, where known
};

DefinitionProblem make_problem(ProblemKind kind, const std::string& rel_path, std::string setting, std::string detail,
                               std::string suggestion = {}, std::size_t line = 0);

// A problem's details in Chinese, as 检查 shows them: its kind's template
// filled from its fields (UTF-8).
std::string problem_detail_chinese(const DefinitionProblem& problem);

}  // namespace velmora
