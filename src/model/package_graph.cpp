/*
 * Finds the packages of a build together with the setting values that decide its conditional
 * dependencies, since either can change the other. The public functions turn a target, or an app
 * and a board, into root folders and give them to a GraphComputation. Its run walks the
 * dependencies from the roots, models the build of the packages reached, and walks again with the
 * new values until the package set repeats or the round limit is met. Manifests, resolved names
 * and real folders are cached for the life of one computation, so later rounds work from what was
 * first read.
 */
#include "model/package_graph.h"

#include <optional>
#include <system_error>
#include <unordered_map>
#include <unordered_set>

#include "common/keyed_hash.h"
#include "common/path_beneath.h"
#include "definitions/definition_rules.h"
#include "model/package_manifest.h"
#include "model/package_names.h"
#include "model/package_tree.h"
#include "scan/path_order.h"
#include "scan/syscfg_search.h"
#include "state/user_choices.h"

namespace velmora {
namespace {

// Gives an empty object, not null, for no files; a file listed twice still makes one key.
Json required_statuses(const std::vector<std::string>& files) {
    Json file_status = Json::object();
    for (const std::string& file : files) file_status[file] = file_status_text::required;
    return file_status;
}

using TextSet = std::unordered_set<std::string, KeyedTextHash, std::equal_to<>>;
// The functions below that return references into these maps rely on unordered_map leaving its
// elements in place as it grows: a rehash invalidates iterators, not references.
template <class Value>
using TextMap = std::unordered_map<std::string, Value, KeyedTextHash, std::equal_to<>>;

// The folders in one of two sets of packages but not in both, in path order.
std::vector<std::string> packages_in_one(const std::vector<std::string>& one, const std::vector<std::string>& other) {
    // With {a, b} and {b, c} the result is a and c: b is in both sets and is skipped by both
    // loops.
    const TextSet in_one(one.begin(), one.end()), in_other(other.begin(), other.end());
    std::vector<std::filesystem::path> changing;
    for (const std::string& folder : one)
        if (!in_other.contains(folder)) changing.emplace_back(folder);
    for (const std::string& folder : other)
        if (!in_one.contains(folder)) changing.emplace_back(folder);
    sort_paths(changing);
    std::vector<std::string> folders;
    for (const auto& folder : changing) folders.push_back(relative_path_text(folder));
    return folders;
}

// The lookup of the first round returns a pointer to this text, so it needs static storage; a
// local string would be gone before the condition reads it.
const std::string& empty_text() {
    static const std::string empty;
    return empty;
}

// The packages one set of values reaches from the roots.
struct Closure {
    std::vector<std::string> packages;  // in path order
    std::vector<UnresolvedDependency> unresolved;
    std::vector<PackageAlias> aliases;  // in the order they were met
};

// Finds the packages and the values together: each package's files are read
// once, each name resolved once, and the build of the packages reached is
// modelled again until the packages no longer change.
class GraphComputation {
public:
    // The options are held by reference and must outlive the computation; the directory is copied.
    GraphComputation(const std::filesystem::path& scan_directory, const PackageGraphOptions& options)
        : scan_directory_(scan_directory), options_(options) {}

    // Reads the package's files on the first request and answers from the cache afterwards. The
    // reference stays valid while other manifests are added, so callers may keep pointers into it.
    const PackageManifest& manifest(const std::string& folder) {
        auto found = manifests_.find(folder);
        if (found == manifests_.end())
            found = manifests_.emplace(folder, read_package_folder(scan_directory_, folder)).first;
        return found->second;
    }

    // What a build from these roots knows of itself: its target, app and
    // board as far as they resolve, and the board's architecture.
    BuildIdentity identity(const std::optional<std::string>& target, std::string_view app, std::string_view board) {
        // Names are resolved as the target's package would write them, or from an empty folder
        // when there is no target. A name that leads nowhere leaves its part empty instead of
        // failing, and the architecture is read only once the board has resolved.
        BuildIdentity identity;
        const std::string naming = target.value_or(std::string());
        if (target) identity.target = *target;
        if (!app.empty()) identity.app = resolve(naming, std::string(app)).value_or(std::string());
        if (!board.empty()) identity.bsp = resolve(naming, std::string(board)).value_or(std::string());
        if (!identity.bsp.empty()) identity.arch = manifest(identity.bsp).board_arch.value_or(std::string());
        return identity;
    }

    // Suppose root A depends on B when X is set, and A's own values set X to 1. The first walk
    // sees X empty and reaches {A}; the model of {A} gives X = 1, so the second walk reaches {A,
    // B}. That set is modelled, the third walk finds it again, and the loop ends with rounds at 2.
    Result<PackageGraph> run(const std::vector<std::string>& roots, const BuildIdentity& identity) {
        PackageGraph graph;
        std::optional<BuildModel> model;
        const SettingValueLookup nothing_set = [](std::string_view) { return &empty_text(); };
        for (;;) {
            Closure closure = reach(roots, model ? model->value_lookup() : nothing_set);
            // The values are the model's of the packages, so the same packages
            // bring the same values: an unchanged set has settled. Its
            // dependencies are those of the settled values, which may name
            // no package where the last round's did.
            if (model && closure.packages == graph.packages) {
                // The packages, their syscfg files and the model already belong to this set, so
                // these two lists are all that is taken from the last walk.
                graph.unresolved = std::move(closure.unresolved);
                graph.aliases = std::move(closure.aliases);
                break;
            }
            // Tested after the comparison, so a set that repeats on the walk following the last
            // permitted model still counts as settled. On giving up, the graph keeps the packages
            // its model was made from, and the newer walk serves just to name the differences.
            if (graph.rounds == build_max_rounds) {
                graph.settled = false;
                graph.changing_packages = packages_in_one(graph.packages, closure.packages);
                break;
            }
            graph.packages = std::move(closure.packages);
            graph.unresolved = std::move(closure.unresolved);
            graph.aliases = std::move(closure.aliases);
            graph.syscfg_files = syscfg_files(graph.packages);
            auto built = model_build(scan_directory_, choices_of(graph.syscfg_files), options_.threads, identity);
            if (!built) return built.failure();
            model = std::move(*built);
            ++graph.rounds;
        }
        // A model exists here: without one the first exit is barred, and the second needs
        // build_max_rounds models to have been made.
        graph.model = std::move(*model);
        // Packages that come and go stop the build as values that never settle do.
        if (!graph.settled) graph.model.add_problem(unsettled_packages_problem(graph));
        // Collected after the loop, so a package that was reached in an earlier round and then
        // dropped reports nothing.
        for (const std::string& folder : graph.packages)
            for (const std::string& error : manifest(folder).failures) graph.read_failures.push_back({folder, error});
        auto unprovided = unprovided_apis(graph.packages);
        if (!unprovided) return unprovided.failure();
        graph.unprovided_apis = std::move(*unprovided);
        return graph;
    }

private:
    // Walks breadth first: pending is both the queue and the record of what was queued, with the
    // index moving on while names are appended. Cycles end because a real folder is queued once.
    Closure reach(const std::vector<std::string>& roots, const SettingValueLookup& values) {
        Closure closure;
        std::vector<std::string> pending;
        // A package is its real folder, reached once under the first name
        // that led to it: an app that is also the board, a link in the tree.
        TextMap<std::string> names_of_folders;  // real folder -> the name the build holds it under
        TextSet aliases_seen;
        const auto reach_package = [&](const std::string& name) {
            // If libs/alias links to libs/real and is met first, the package is held as
            // libs/alias, and a later libs/real is recorded as its alias. try_emplace keeps the
            // first name, and aliases_seen keeps a repeated alias from being listed again.
            const auto [held, first] = names_of_folders.try_emplace(real_folder(name), name);
            if (first)
                pending.push_back(name);
            else if (held->second != name && aliases_seen.insert(name).second)
                closure.aliases.push_back({held->second, name});
        };
        // The roots come before any dependency, so a root keeps its own name even when a
        // dependency reaches it through a link.
        for (const std::string& root : roots) reach_package(root);
        // Each dependency that leads nowhere is named once, however many name it.
        TextSet unresolved_seen;
        std::vector<std::filesystem::path> reached;
        for (std::size_t at = 0; at < pending.size(); ++at) {
            // A copy, because reach_package may append to pending and move its strings while this
            // folder is still in use.
            const std::string folder = pending[at];
            reached.emplace_back(folder);
            const PackageManifest& files = manifest(folder);
            // These point into the cached manifest, which stays unchanged during the walk.
            std::vector<const std::string*> names;
            // A target leads to its app and board, and a board to its compiler, by the same path
            // as ordinary dependencies; a member without a value is skipped.
            for (const auto* member : {&files.target_app, &files.target_board, &files.board_compiler})
                if (*member) names.push_back(&**member);
            for (const std::string& name : files.dependencies) names.push_back(&name);
            // A condition that could not be parsed, or whose truth has no value, counts as false,
            // so its names are left out of this walk.
            for (const ConditionalDependencies& conditional : files.conditional_dependencies)
                if (conditional.parsed && conditional.parsed->truth(values).value_or(false))
                    for (const std::string& name : conditional.names) names.push_back(&name);
            for (const std::string* name : names) {
                const std::optional<std::string>& resolved = resolve(folder, *name);
                if (!resolved) {
                    // A folder holds no NUL: the first one parts the two.
                    if (unresolved_seen.insert(folder + '\0' + *name).second)
                        closure.unresolved.push_back({folder, *name});
                } else {
                    reach_package(*resolved);
                }
            }
        }
        // Sorting makes the result independent of the order of the walk, which run needs to
        // compare two sets with a plain ==.
        sort_paths(reached);
        for (const auto& folder : reached) closure.packages.push_back(relative_path_text(folder));
        return closure;
    }

    // The folder a package's name leads to once links are followed, which
    // tells two names of one package apart from two packages.
    const std::string& real_folder(const std::string& folder) {
        auto found = real_folders_.find(folder);
        if (found == real_folders_.end()) {
            const PathBeneath location = resolve_beneath(scan_directory_, folder);
            const bool reached = location.kind == PathBeneath::Kind::inside;
            // A folder that does not resolve inside the scan directory stands for itself, so it
            // still has a key to be held under.
            found = real_folders_.emplace(folder, reached ? relative_path_text(location.real) : folder).first;
        }
        return found->second;
    }

    // Names resolve alike within one repository, so the repository and the name are the key.
    const std::optional<std::string>& resolve(const std::string& naming_folder, const std::string& name) {
        // The line break parts repository from name. Names that lead nowhere are cached too, as an
        // empty optional, so they are not searched for again in later rounds.
        std::string key = repository_of(naming_folder);
        key += '\n';
        key += name;
        auto found = resolved_.find(key);
        if (found == resolved_.end())
            found = resolved_.emplace(std::move(key), resolve_package_name(scan_directory_, naming_folder, name)).first;
        return found->second;
    }

    // Keeps the order of the packages and passes over those whose syscfg.yml does not resolve
    // inside the scan directory.
    std::vector<std::string> syscfg_files(const std::vector<std::string>& packages) {
        std::vector<std::string> files;
        for (const std::string& folder : packages) {
            const auto relative = std::filesystem::path(folder) / syscfg_file_name;
            if (resolve_beneath(scan_directory_, relative).kind == PathBeneath::Kind::inside)
                files.push_back(relative_path_text(relative));
        }
        return files;
    }

    UserChoices choices_of(const std::vector<std::string>& files) const {
        // Without configurations the records are an empty object, so no typed value takes part.
        return UserChoices(required_statuses(files), options_.configurations ? *options_.configurations : Json::object());
    }

    Result<std::vector<UnprovidedApi>> unprovided_apis(const std::vector<std::string>& packages) {
        // Gathered from all the packages before any requirement is tested, because a provider may
        // come later in path order than the package requiring it.
        TextSet provided;
        for (const std::string& folder : packages)
            for (const std::string& api : manifest(folder).apis) provided.insert(api);
        std::vector<UnprovidedApi> missing;
        TextMap<std::size_t> positions;
        for (const std::string& folder : packages)
            for (const std::string& api : manifest(folder).required_apis) {
                if (provided.contains(api)) continue;
                // The position offered is the next free place in missing: the first API gets 0,
                // the second 1, and a repeated one finds its earlier place. Indexes stay right
                // when the vector grows, where pointers would not.
                auto [at, added] = positions.try_emplace(api, missing.size());
                if (added) missing.push_back({api, {}, {}});
                auto& required_by = missing[at->second].required_by;
                // Comparing with the last entry is enough to avoid duplicates, since one folder's
                // requirements are handled together.
                if (required_by.empty() || required_by.back() != folder) required_by.push_back(folder);
            }
        // Only a missing API is worth reading the whole tree for.
        if (missing.empty() || !options_.find_api_providers) return missing;
        auto tree = read_tree_packages(scan_directory_, options_.threads);
        if (!tree) return tree.failure();
        for (const TreePackage& package : *tree)
            for (const std::string& api : package.manifest.apis)
                if (const auto at = positions.find(api); at != positions.end()) {
                    auto& providers = missing[at->second].providers;
                    if (providers.empty() || providers.back() != package.folder) providers.push_back(package.folder);
                }
        return missing;
    }

    std::filesystem::path scan_directory_;
    const PackageGraphOptions& options_;
    TextMap<PackageManifest> manifests_;
    TextMap<std::optional<std::string>> resolved_;
    TextMap<std::string> real_folders_;
};

}  // namespace

// The target is the single root; the walk finds the app, board and compiler through its manifest.
// Exceptions thrown on the way come back as a Failure.
Result<PackageGraph> target_package_graph(const std::filesystem::path& scan_directory, std::string_view target,
                                          const PackageGraphOptions& options) {
    try {
        if (const Status usable = require_scan_directory(scan_directory); !usable) return usable.failure();
        const auto folder = package_folder(scan_directory, target);
        if (!folder) return Failure{"'" + std::string(target) + "' is no package of the tree (no pkg.yml there)"};
        GraphComputation computation(scan_directory, options);
        const PackageManifest files = computation.manifest(*folder);
        // A unit-test target names a board and a compiler, no app; no build is without a board.
        if (!files.target_board)
            return Failure{"'" + *folder + "' has no target.yml naming target.app and target.bsp"};
        // The text made by value_or is passed as a view and lives until this whole statement ends,
        // which covers the call to identity.
        auto graph = computation.run(
            {*folder}, computation.identity(*folder, files.target_app.value_or(""), *files.target_board));
        if (graph && !files.target_app) graph->missing_parts.emplace_back("target.app");
        return graph;
    } catch (const std::exception& error) {
        return failure_of(error);
    }
}

// Needs rounds and changing_packages filled in first, as run does before calling it.
DefinitionProblem unsettled_packages_problem(const PackageGraph& graph) {
    return make_problem(ProblemKind::unsettled_build, {}, {}, std::to_string(graph.rounds),
                        comma_joined(graph.changing_packages));
}

// An empty target text selects the build from app and board.
Result<PackageGraph> build_target_graph(const std::filesystem::path& scan_directory, const BuildTarget& marked,
                                        const PackageGraphOptions& options) {
    return marked.target.empty() ? app_package_graph(scan_directory, marked.app, marked.bsp, options)
                                 : target_package_graph(scan_directory, marked.target, options);
}

// Moves the model out, so graph.model must not be relied on afterwards; the file list is just
// read. Configurations that are not an object, such as null, count as no records.
ChosenBuild chosen_build_of(PackageGraph& graph, const Json& configurations) {
    return ChosenBuild{UserChoices(required_statuses(graph.syscfg_files),
                                   configurations.is_object() ? configurations : Json::object()),
                       std::move(graph.model)};
}

BuildIdentity build_identity(const std::filesystem::path& scan_directory, const std::optional<BuildTarget>& marked) {
    if (!marked) return {};
    try {
        // Declared before the computation, which keeps a reference to it.
        const PackageGraphOptions reading_only;
        GraphComputation computation(scan_directory, reading_only);
        if (marked->target.empty()) {
            const auto app = resolve_package_name(scan_directory, {}, marked->app);
            const auto board = resolve_package_name(scan_directory, {}, marked->bsp);
            return computation.identity(std::nullopt, app.value_or(""), board.value_or(""));
        }
        const auto folder = package_folder(scan_directory, marked->target);
        // A target that is no package gives an empty identity here, where target_package_graph
        // reports a failure.
        if (!folder) return {};
        const PackageManifest files = computation.manifest(*folder);
        return computation.identity(*folder, files.target_app.value_or(""), files.target_board.value_or(""));
    } catch (const std::exception&) {
        return {};
    }
}

Result<PackageGraph> app_package_graph(const std::filesystem::path& scan_directory, std::string_view app,
                                       std::string_view board, const PackageGraphOptions& options) {
    try {
        if (const Status usable = require_scan_directory(scan_directory); !usable) return usable.failure();
        std::vector<std::string> roots;
        // The order matters: roots[0] is passed on as the app and roots[1] as the board. If both
        // name one folder, the walk holds it once while the identity still gets both parts.
        for (const std::string_view name : {app, board}) {
            auto folder = resolve_package_name(scan_directory, {}, name);
            if (!folder) return Failure{"'" + std::string(name) + "' is no package of the tree (no pkg.yml there)"};
            roots.push_back(std::move(*folder));
        }
        GraphComputation computation(scan_directory, options);
        return computation.run(roots, computation.identity(std::nullopt, roots[0], roots[1]));
    } catch (const std::exception& error) {
        return failure_of(error);
    }
}

}  // namespace velmora
