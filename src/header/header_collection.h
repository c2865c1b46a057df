#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/path_beneath.h"
#include "header/header_text.h"
#include "model/build_model.h"
#include "state/app_state.h"

namespace velmora {

// The description of a warning for a stored path that was not read because it
// leads out of the scan directory.
inline constexpr std::string_view leaves_scan_directory = leads_out_of_scan_directory;

// A required file that gave nothing: it could not be read, its definitions
// were malformed, its stored overrides could not be taken, or its path leads
// out of the scan directory.
struct CollectionWarning {
    std::string rel_path;  // as stored in the file statuses
    std::string error;     // the failure's own description
};

enum class CollectionOutcome {
    collected,          // at least one setting: the header can be rendered
    no_required_file,   // no file is marked required; nothing was read
    nothing_collected,  // files were read, but no required setting was found
};

// An override written into the header although its definition does not allow it.
struct ValueOutsideRules {
    std::string rel_path;
    std::string name;
    std::string value;
    std::string allowed;  // the definition's choices or range, as a user reads them
};

// A choice stored in the settings that generation leaves out: a value typed
// for a setting not required (是), or a required setting in a file not marked 必须.
struct LeftOutChoice {
    enum class Reason { setting_not_required, file_not_required };
    std::string rel_path;
    std::string name;
    std::string value;  // the typed value; may be empty for a required setting
    Reason reason = Reason::setting_not_required;
};

struct HeaderCollection {
    CollectionOutcome outcome = CollectionOutcome::no_required_file;
    HeaderEntries entries;
    std::vector<CollectionWarning> warnings;  // in the order of the files
    std::vector<ValueOutsideRules> outside_rules;  // collected all the same, in the order of the files
    // Required settings a header cannot hold (see unwritable_reason): left out
    // of `entries`, in name order.
    std::vector<UnwritableSetting> unwritable;
    // What the user chose that the header will not hold, in the order of
    // the files: said before writing, so that nothing goes missing unseen.
    std::vector<LeftOutChoice> left_out;
    // Classic form: how many of the settings the firmware's build would write
    // with another meaning (see firmware_reads_differently).
    std::size_t read_differently = 0;
};

// Which settings a header holds.
enum class HeaderScope {
    marked_settings,  // the settings marked 是 of the files marked 必须
    whole_build,      // every setting the build defines, with the value the build gives it
};

// Collects the settings of a header from the build of the files marked
// required, in their stored order. With HeaderScope::marked_settings: of each file,
// the definitions of its "syscfg.defs" whose record is required, with the override
// value when it is non-empty text and the default's value text otherwise,
// always of the default's kind; a later file replaces an earlier one's
// setting. With HeaderScope::whole_build: every setting of the build with
// its effective value (see BuildModel); `required` only decides which typed
// values take part. A missing file or one without definitions is passed
// over silently; every other failure of a file becomes its warning and the
// next file follows, keeping what was collected. A path that is absolute,
// has a ".." component or leads out of the scan directory through a link is
// not read at all: it gets a warning and is passed over. In the firmware form
// a value is its text as the YAML file gives it (a quoted '0' is 0, a null is
// empty, a boolean 1 or 0), and each entry carries its definition's choices.
// Settings marked 是 in files not marked 必须 are listed as left out from
// `every_choice` when given (a build's choices may hold the records of its
// own files only), else from the build's.
HeaderCollection collect_header_entries(const ChosenBuild& build, HeaderForm form = HeaderForm::classic,
                                        HeaderScope scope = HeaderScope::marked_settings,
                                        const UserChoices* every_choice = nullptr);

// The same, modelling the build of the stored choices below `scan_directory` first.
HeaderCollection collect_header_entries(const Json& file_status, const Json& configurations,
                                        const std::filesystem::path& scan_directory,
                                        HeaderForm form = HeaderForm::classic,
                                        HeaderScope scope = HeaderScope::marked_settings,
                                        const BuildIdentity& identity = {});

}  // namespace velmora
