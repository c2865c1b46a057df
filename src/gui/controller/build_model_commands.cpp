// The model of the build the marks and values in memory describe: computed on
// a worker whenever they change, and shown by the views that read it.
#include <algorithm>
#include <exception>
#include <memory>
#include <system_error>
#include <thread>
#include <utility>

#include "gui/controller/change_notifier.h"
#include "gui/controller/velmora_manager.h"
#include "gui/widgets/post_box.h"
#include "model/build_model.h"
#include "model/package_graph.h"

namespace velmora {
namespace {

// The model of the choices, or nothing when it cannot be made (memory ran
// out). Nothing may leave it: it runs on a worker, where an exception would
// end the program.
std::shared_ptr<const ChosenBuild> model_choices(const std::filesystem::path& scan_directory, const Json& file_status,
                                                 const Json& configurations,
                                                 const std::optional<BuildTarget>& build_target) {
    try {
        const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
        auto built = model_chosen_build(scan_directory, file_status, configurations, threads,
                                        build_identity(scan_directory, build_target));
        if (!built) return nullptr;
        return std::make_shared<const ChosenBuild>(std::move(*built));
    } catch (const std::exception&) {
        return nullptr;
    }
}

// The records of the build's files, the only ones the model reads: a
// settings file may hold megabytes of others, which the event loop would
// copy for nothing.
Json build_records(const Json& file_status, const Json& configurations) {
    if (!file_status.is_object() || !configurations.is_object()) return configurations;
    Json records = Json::object();
    for (const auto& [rel_path, status] : file_status.items()) {
        if (!is_required_status(status)) continue;
        if (const auto found = configurations.find(rel_path); found != configurations.end()) records[rel_path] = *found;
    }
    return records;
}

}  // namespace

void free_build_model(std::shared_ptr<const ChosenBuild> model) {
    if (!model) return;
    try {
        std::thread([model = std::move(model)]() mutable { model.reset(); }).detach();
    } catch (const std::system_error&) {  // no thread to be had: it is freed here
    }
}

void VelmoraManager::remodel_build() {
    ++build_choices;
    // A computation under way gives a model of older choices: when it ends,
    // the next one starts with the choices as they are then, so that marking
    // many times in a row computes a few models, not one per mark.
    if (!build_computing) start_build_model();
}

void VelmoraManager::start_build_model() {
    build_computing = true;
    // The worker gets copies of what it reads and reaches the window only
    // through the post box; detached, so that closing the window never waits
    // for it. It is silent work: no busy dialog, the window goes on.
    const auto work = [scan_directory = state.scan_directory, file_status = state.file_status,
                       configurations = build_records(state.file_status, state.configurations), choices = build_choices,
                       build_target = state.build_target, post_box = post_box, this] {
        auto built = model_choices(scan_directory, file_status, configurations, build_target);
        // Moved on, so that the call keeps no share of a model it may drop.
        post_box->post(
            [this, choices, built = std::move(built)]() mutable { take_build_model(choices, std::move(built)); });
    };
    try {
        std::thread(work).detach();
    } catch (const std::system_error&) {  // no thread to be had: model it here, as it is still wanted
        take_build_model(build_choices, model_choices(state.scan_directory, state.file_status, state.configurations,
                                                      state.build_target));
    }
}

std::shared_ptr<const ChosenBuild> VelmoraManager::current_build() const {
    return build_computing ? nullptr : build;
}

std::shared_ptr<const ChosenBuild> VelmoraManager::current_or_new_build() const {
    if (auto current = current_build()) return current;
    return model_choices(state.scan_directory, state.file_status, state.configurations, state.build_target);
}

void VelmoraManager::take_build_model(std::uint64_t choices, std::shared_ptr<const ChosenBuild> built) {
    build_computing = false;
    if (choices != build_choices) {  // the choices changed meanwhile: only a model of the newest counts
        free_build_model(std::move(built));
        start_build_model();
        return;
    }
    auto replaced = std::exchange(build, std::move(built));
    emit changes->build_changed();  // the views let go of the replaced model
    free_build_model(std::move(replaced));
}

}  // namespace velmora
