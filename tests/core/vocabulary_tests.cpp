// The tables of the core's vocabularies: problem kinds, value kinds, header
// forms and file statuses, each named once for JSON, files and the window.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

#include "definitions/problem.h"
#include "header/value_kind.h"
#include "state/file_status.h"
#include "state/header_form.h"

namespace velmora {
namespace {

TEST(ProblemKinds, EachHasItsOwnJsonNameAndItsTexts) {
    std::set<std::string_view> json_names, chinese_names;
    for (const auto& row : problem_kind_table) {
        // A string_view need not end in a null character, so the messages get a string of their
        // own.
        const std::string name(row.json_name);
        // `insert` reports false in `second` when the name is already there, which is how two
        // kinds sharing a name are caught.
        EXPECT_TRUE(json_names.insert(row.json_name).second) << name;
        EXPECT_EQ(problem_kind_named(row.json_name), row.kind) << name;
        EXPECT_EQ(problem_kind_name(row.kind), row.json_name) << name;
        EXPECT_EQ(make_problem(row.kind, "a/syscfg.yml", {}, {}).severity, row.severity) << name;
        EXPECT_FALSE(row.meaning.empty()) << name;
        // The window's filter tells kinds apart by these names.
        EXPECT_TRUE(chinese_names.insert(row.chinese_name).second) << name;
        EXPECT_FALSE(row.chinese_name.empty()) << name;
        EXPECT_FALSE(row.chinese_detail.empty()) << name;
    }
    // The lookup is exact: an enumerator's spelling that differs from its JSON name, a capital
    // letter, a trailing space and the empty text all find nothing.
    for (const char* other : {"empty_not_null", "Unreadable", "unreadable ", ""})
        EXPECT_EQ(problem_kind_named(other), std::nullopt) << other;
}

TEST(ProblemKinds, TheChineseDetailIsFilledFromTheProblemsFields) {
    // All fields but `shown` go into the problem; `shown` is the complete text expected back. The
    // kind decides which of them appear: misspelt_key uses detail and suggestion, duplicate_key
    // line and detail, empty_not_null none.
    struct Case {
        ProblemKind kind;
        const char* detail;
        const char* suggestion;
        std::size_t line;
        const char* shown;
    };
    // Some kinds do more than insert a field. For not_a_definition the English detail is
    // translated, so "a boolean" becomes 布尔值. For stale_override an empty detail selects a
    // sentence without a value, while "5" selects the one that ends in it.
    const Case cases[] = {
        {ProblemKind::misspelt_key, "descrition", "description", 0, "“descrition” 应为 “description”？"},
        {ProblemKind::duplicate_key, "syscfg.defs > A", "", 7, "第 7 行再次写了 syscfg.defs > A，后写的值覆盖了先写的"},
        {ProblemKind::not_a_definition, "a boolean", "", 0, "值是布尔值而不是映射，没有定义配置项"},
        {ProblemKind::not_a_definition, "pairs", "", 0, "值是键值对列表而不是映射，没有定义配置项"},
        {ProblemKind::stale_override, "", "", 0, "文件已不再定义此配置项，生成时忽略此标记"},
        {ProblemKind::stale_override, "5", "", 0, "文件已不再定义此配置项，生成时忽略修改值 5"},
        {ProblemKind::empty_not_null, "", "", 0, "值为空，但限制要求非空 ($notnull)"},
        // A field's own braces are its text, not placeholders.
        {ProblemKind::value_outside, "{suggestion}", "0..4 {line}", 3, "值 {suggestion}，允许: 0..4 {line}"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(problem_detail_chinese(make_problem(c.kind, "a/syscfg.yml", "A", c.detail, c.suggestion, c.line)),
                  c.shown)
            << problem_kind_name(c.kind) << " " << c.detail;
}

TEST(ValueKinds, NamesReadBackAsTheirKindsAndAnyOtherTextIsOther) {
    std::set<std::string_view> names;
    for (const auto kind :
         {ValueKind::integer, ValueKind::floating, ValueKind::boolean, ValueKind::text, ValueKind::other}) {
        EXPECT_TRUE(names.insert(value_kind_name(kind)).second) << value_kind_name(kind);
        EXPECT_EQ(value_kind_named(value_kind_name(kind)), kind) << value_kind_name(kind);
    }
    // Reading names back would also succeed with different spellings, so the exact set is fixed
    // here.
    EXPECT_EQ(names, (std::set<std::string_view>{"int", "float", "bool", "str", "other"}));
    // ValueKind::other is both a kind with its own name and the result for unknown text, so this
    // lookup has no empty result to test for.
    for (const char* other : {"Int", "NoneType", "list", ""})
        EXPECT_EQ(value_kind_named(other), ValueKind::other) << other;
}

TEST(HeaderForms, NamesReadBackAndNothingElseIsAForm) {
    for (const auto& row : header_form_table) {
        EXPECT_EQ(header_form_named(header_form_name(row.form)), row.form) << row.name;
        EXPECT_FALSE(row.label.empty()) << row.name;
    }
    // The loop above takes its names from the table and would follow a renaming there; these
    // literals would not.
    EXPECT_EQ(header_form_name(HeaderForm::classic), "classic");
    EXPECT_EQ(header_form_name(HeaderForm::firmware), "firmware");
    for (const char* other : {"Firmware", "classic ", ""}) EXPECT_EQ(header_form_named(other), std::nullopt) << other;
}

TEST(FileStatuses, TextsReadBackAndAnyOtherTextIsUnset) {
    // Every row must have a text of its own: if two shared one, the lookup could return only one
    // status for it and the other row would fail.
    for (const auto& row : file_status_table) EXPECT_EQ(file_status_named(file_status_name(row.status)), row.status);
    EXPECT_EQ(file_status_name(FileStatus::required), "必须");
    // Unknown text gives a status here, not an empty optional as for header forms. The
    // enumerator's English name is unknown text too, since only the Chinese one is read.
    for (const char* other : {"required", "必须 ", ""}) EXPECT_EQ(file_status_named(other), FileStatus::unset) << other;
}

}  // namespace
}  // namespace velmora
