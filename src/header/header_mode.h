#pragma once

#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "common/result.h"
#include "header/header_rows.h"
#include "header/header_text.h"
#include "scan/description_lookup.h"

// Header mode from end to end, the same for the window and for `resave`:
// loading a syscfg.h into rows, and turning edited rows into a header again.
namespace velmora {

// A loaded header: its settings as rows, in its order (its choice macros
// within their settings' rows, see take_choice_macros), and the descriptions
// the lookup found for them, with their definitions' rules. No rows when the
// header holds no setting.
struct LoadedHeader {
    std::vector<HeaderRow> rows;
    ConfigDescriptions descriptions;
};

// Called once the header has been read and holds settings, when the lookup of
// their descriptions starts (on the loading thread).
using HeaderLookupStarted = std::function<void()>;

// Where header mode looks descriptions up, in order: the process working
// directory, then `scan_directory` when it is given (not empty). Fails when
// the working directory cannot be told.
Result<std::vector<std::filesystem::path>> header_lookup_roots(const std::filesystem::path& scan_directory = {});

// Reads the header at `header_path` and looks its settings up below each of
// `roots` in turn (see header_lookup_roots): the first root is searched
// always, a later one only while some setting is still undescribed and when it
// does not lie within an earlier root. The first description of a
// name wins. Fails, with the failure's own description, when the header
// cannot be read or the lookup below the first root fails; a later root whose
// lookup fails leaves its names undescribed.
Result<LoadedHeader> load_header_rows(const std::filesystem::path& header_path,
                                      std::span<const std::filesystem::path> roots,
                                      const HeaderLookupStarted& lookup_started = {});

// Edited rows as a header: its text in `form` (lines joined by LF, for
// write_text_file, the writer of every output) and the settings left out of it,
// for the caller to name in a warning.
struct RenderedHeader {
    std::string text;
    std::vector<UnwritableSetting> unwritable;
};

// What saving `rows` writes (see header_entries_from_rows for each value's
// form and for the choice macros `build`, the model of the files marked 必须,
// gives in the firmware form).
RenderedHeader render_header_rows(std::span<const HeaderRow> rows, HeaderForm form, const BuildModel* build = nullptr);

// The same for rows that are no longer needed: they are freed before the
// text is made, so that a big header's rows, entries and text are never all
// held at once.
RenderedHeader render_header_rows(std::vector<HeaderRow>&& rows, HeaderForm form, const BuildModel* build = nullptr);

// What saving `entries` writes.
RenderedHeader render_header_entries(HeaderEntries entries, HeaderForm form);

}  // namespace velmora
